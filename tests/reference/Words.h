// The word rule of the text scan, stated byte by byte: which bytes end a word, and the words
// of one chunk.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace reference {

// True when the byte at position (below length) is no part of a word. A full stop belongs to
// a word only when an ASCII letter or digit follows it in the same chunk.
bool IsDelimiter(const unsigned char* bytes, size_t length, size_t position);
bool IsDelimiter(const std::string& chunk, size_t position);

struct Word {
    size_t start;
    size_t length;
};

// The words of one chunk, left to right; the chunk's end ends a word.
std::vector<Word> SplitWords(const unsigned char* bytes, size_t length);
std::vector<std::string> WordsOf(const std::string& chunk);

} // namespace reference
