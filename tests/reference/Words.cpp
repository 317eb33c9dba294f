// The word rule written as the characters it names, not as ranges of byte values.
#include "reference/Words.h"

#include <cstring>

namespace reference {

namespace {

// Every ASCII punctuation mark but the full stop, and the space.
const char kPunctuation[] = " !\"#$%&'()*+,-/:;<=>?@[\\]^_`{|}~";

bool IsAsciiLetterOrDigit(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool AlwaysDelimits(unsigned char c) {
    const bool control = c < 0x20;
    const bool punctuation = c != 0 && std::strchr(kPunctuation, c) != nullptr;
    const bool curlySingleQuote = c == 0x91 || c == 0x92; // Windows-1252
    return control || punctuation || curlySingleQuote;
}

} // namespace

bool IsDelimiter(const unsigned char* bytes, size_t length, size_t position) {
    unsigned char c = bytes[position];
    if (c == '.')
        return position + 1 == length || !IsAsciiLetterOrDigit(bytes[position + 1]);
    return AlwaysDelimits(c);
}

bool IsDelimiter(const std::string& chunk, size_t position) {
    return IsDelimiter(reinterpret_cast<const unsigned char*>(chunk.data()), chunk.size(),
                       position);
}

std::vector<Word> SplitWords(const unsigned char* bytes, size_t length) {
    std::vector<Word> words;
    size_t j = 0;
    while (j < length) {
        if (IsDelimiter(bytes, length, j)) {
            ++j;
            continue;
        }
        const size_t start = j;
        while (j < length && !IsDelimiter(bytes, length, j))
            ++j;
        words.push_back({start, j - start});
    }
    return words;
}

std::vector<std::string> WordsOf(const std::string& chunk) {
    std::vector<std::string> words;
    for (const Word& word :
         SplitWords(reinterpret_cast<const unsigned char*>(chunk.data()), chunk.size()))
        words.push_back(chunk.substr(word.start, word.length));
    return words;
}

} // namespace reference
