// The encoding of 8-bit document text, for the outputs that must name one or write UTF-8.
#pragma once

#include "viewer/DocumentStreamer.h"
#include "text/Utf8.h"
#include "text/WordRules.h"

#include <cstddef>
#include <string>

// Whether the start of a document (its first block, as the viewer reads it) shows that its
// text is Windows-1252: it declares no UTF-8 and holds bytes that are not UTF-8.
bool StartShowsWindows1252(const char* firstBytes, size_t count);

// A word of the document text in UTF-8: taken from Windows-1252 when the document is, else
// as it is when it is valid UTF-8 and from Windows-1252 when it is not. Each byte is written
// as the code point it is kept as (text/Windows1252.h), the unassigned ones too, so nothing
// is lost.
void AppendWordUtf8(std::string& out, const char* word, size_t length, bool windows1252);

// The first block of a document, as the viewer reads it to guess its encoding; empty when
// it cannot be read.
std::string DocumentStart(const std::string& path);

// The rules the engine splits the document's words by, as the viewer sends its text: by
// character in the encoding the first block shows (UTF-8 declared or seen, else
// Windows-1252), or by bytes.
WordRules DocumentWordRules(const std::string& start, bool byCharacter);

// How the viewer reads the document at path: its format, the encoding its bytes are read in
// and whether its text goes as UTF-8 (every encoding but Windows-1252, and a Windows-1252
// page that refers to a character Windows-1252 lacks). Windows-1252 plain text when the
// file cannot be read.
DocumentReading DocumentReadingOf(const std::string& path);
WordRules DocumentWordRules(const DocumentReading& reading, bool byCharacter);

// What check says of the encoding: "EUC-KR (declared), sent as UTF-8".
std::string DescribeEncoding(const DocumentReading& reading);

// The name hits --json gives each hit of a document whose text is neither its own UTF-8
// nor its own Windows-1252 bytes, so that a script knows what the offsets count; null for
// those two, whose lines stay as they were.
const char* DecodedEncodingName(const DocumentReading& reading);

// A term typed in UTF-8 as the engine must be given it for this document: in Windows-1252
// when the document's text goes as Windows-1252 and the term can be written in it, else as
// typed.
std::string TermForDocument(const std::string& utf8Term, const DocumentReading& reading);
