// Whether 8-bit document text is UTF-8, for the outputs that must name an encoding.
#pragma once

#include <cstddef>

// Length of the valid UTF-8 sequence of two to four bytes at text, or 0.
size_t Utf8SequenceLength(const unsigned char* text, size_t length);
bool IsValidUtf8(const char* text, size_t length);
