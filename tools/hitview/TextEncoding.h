// Whether 8-bit document text is UTF-8, for the outputs that must name an encoding.
#pragma once

#include <cstddef>
#include <string>

// Length of the valid UTF-8 sequence of two to four bytes at text, or 0.
size_t Utf8SequenceLength(const unsigned char* text, size_t length);
bool IsValidUtf8(const char* text, size_t length);

// Whether the start of a document (its first block, as the viewer reads it) shows that its
// text is Windows-1252: it declares no UTF-8 and holds bytes that are not UTF-8.
bool StartShowsWindows1252(const char* firstBytes, size_t count);

// A word of the document text in UTF-8: taken from Windows-1252 when the document is, else
// as it is when it is valid UTF-8 and from Windows-1252 when it is not. The five bytes that
// Windows-1252 leaves unassigned become the C1 controls of the same number, as browsers
// decode them, so nothing is lost.
void AppendWordUtf8(std::string& out, const char* word, size_t length, bool windows1252);
