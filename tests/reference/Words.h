// The word rule of the text scan, stated byte by byte: which bytes end a word, and the words
// of one chunk; and the rule by character, for text sent with its code page.
#pragma once

#include <cstddef>
#include <cstdint>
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

// How a chunk's text is read: byte by byte, or as the characters of UTF-8 or Windows-1252
// text, where letters, marks and numbers (general categories L, M, N) belong to words and
// every other character ends them; ASCII characters keep the byte rule, full stop included,
// and in UTF-8 a byte that begins no well-formed sequence is a character of a word.
enum class Rules { Bytes, Utf8, Windows1252 };

// The words of one chunk, left to right; the chunk's end ends a word.
std::vector<Word> SplitWords(const unsigned char* bytes, size_t length, Rules rules = Rules::Bytes);
std::vector<std::string> WordsOf(const std::string& chunk, Rules rules = Rules::Bytes);

// Runs of UTF-8 text in the scripts written without spaces between words (Han, Hiragana,
// Katakana, Thai, Lao, Khmer, Myanmar): the longest stretches of characters that are words'
// characters (L, M, N) of those scripts. A run may be part of a longer word (X東京 holds the
// run 東京) or be a whole word.
std::vector<Word> UnspacedRuns(const unsigned char* bytes, size_t length);

// A term that is one such run: in UTF-8 text it is found wherever it stands inside a run, each
// term's occurrences the leftmost that do not overlap each other; as a whole word never.
bool IsUnspacedTerm(const std::string& term);

// The length of the well-formed UTF-8 sequence at position, its value in *codePoint; 0 when
// none begins there.
size_t Utf8SequenceAt(const unsigned char* bytes, size_t length, size_t position,
                      uint32_t* codePoint);

// Empty when the character rules can be used: they need the Unicode Character Database and
// the Windows-1252 charmap of the system.
std::string CharacterRulesError();

} // namespace reference
