// The word rule written as the characters it names, not as ranges of byte values.
#include "reference/Words.h"

#include "reference/Scripts.h"
#include "reference/UnicodeData.h"

#include <cstdint>
#include <cstring>

namespace reference {

namespace {

// Every ASCII punctuation mark but the full stop, and the space.
const char kPunctuation[] = " !\"#$%&'()*+,-/:;<=>?@[\\]^_`{|}~";

// Decides how many bytes the character at a position takes and whether it belongs to a word, then
// gathers words and unspaced runs from those answers. CharacterAt is where the rule sets part:
// ASCII goes by IsDelimiter under all of them, higher bytes by IsDelimiter, the charmap or UTF-8
// decoding. SplitWords and UnspacedRuns step by the lengths it returns. The system tables are read
// through at(), which throws on a table left empty, so CharacterRulesError belongs before any
// non-ASCII work.
bool IsAsciiLetterOrDigit(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool AlwaysDelimits(unsigned char c) {
    const bool control = c < 0x20;
    // strchr also finds the terminating zero, so 0 is kept out here; it delimits as a control all
    // the same.
    const bool punctuation = c != 0 && std::strchr(kPunctuation, c) != nullptr;
    const bool curlySingleQuote = c == 0x91 || c == 0x92; // Windows-1252
    return control || punctuation || curlySingleQuote;
}

// The well-formed UTF-8 sequence at position: its length, or 0. A lead byte says how many
// bytes follow, each of the form 10xxxxxx; the value must need that many bytes, and be no
// surrogate and no more than U+10FFFF.
size_t Utf8Sequence(const unsigned char* bytes, size_t length, size_t position,
                    uint32_t* codePoint) {
    // Read before any length check: position must be less than length.
    const unsigned char lead = bytes[position];
    size_t size;
    uint32_t value;
    if (lead >= 0xF0 && lead <= 0xF7) {
        size = 4;
        value = lead & 0x07;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xC0 && lead <= 0xDF) {
        size = 2;
        value = lead & 0x1F;
    } else {
        return 0;
    }
    // Subtracting cannot wrap, as position + size could. A sequence cut off by the end of the
    // buffer counts as ill-formed.
    if (length - position < size) {
        return 0;
    }
    for (size_t k = 1; k < size; ++k) {
        const unsigned char next = bytes[position + k];
        if ((next >> 6) != 2) {
            return 0;
        }
        // E3 81 82 goes from 0x3 to 0xC1 to 0x3042.
        value = value << 6 | (next & 0x3F);
    }
    // Indexed by size. C0 80 decodes to 0, below the 0x80 that two bytes require, and is refused.
    const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[size] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
        return 0;
    }
    *codePoint = value;
    return size;
}

bool IsWordCharacter(uint32_t codePoint) {
    return IsWordCategory(SystemCategories().of.at(codePoint));
}

struct Character {
    size_t length;
    bool word;
};

// The length returned is at least 1, which keeps the loops over a chunk moving.
Character CharacterAt(const unsigned char* bytes, size_t length, size_t position, Rules rules) {
    const unsigned char c = bytes[position];
    if (rules == Rules::Bytes || c < 0x80) {
        return {1, !IsDelimiter(bytes, length, position)};
    }
    if (rules == Rules::Windows1252) {
        // The five bytes the charmap leaves out are the C1 controls of the same value.
        const long mapped = SystemWindows1252().codePoints.at(c);
        return {1, IsWordCharacter(mapped < 0 ? c : static_cast<uint32_t>(mapped))};
    }
    uint32_t codePoint = 0;
    const size_t size = Utf8Sequence(bytes, length, position, &codePoint);
    // An ill-formed byte counts as a word character of its own, so it joins the word around it
    // instead of splitting it.
    if (size == 0) {
        return {1, true};
    }
    return {size, IsWordCharacter(codePoint)};
}

} // namespace

std::string CharacterRulesError() {
    if (!SystemCategories().error.empty()) {
        return SystemCategories().error;
    }
    if (!SystemUnspacedScripts().error.empty()) {
        return SystemUnspacedScripts().error;
    }
    return SystemWindows1252().error;
}

namespace {

// The length of the character at position when it is a word character of those scripts;
// else 0.
size_t UnspacedAt(const unsigned char* bytes, size_t length, size_t position) {
    uint32_t codePoint = 0;
    const size_t size = Utf8Sequence(bytes, length, position, &codePoint);
    // The script alone is not enough: a punctuation mark of such a script is no word character and
    // ends a run. The size test comes first because codePoint is set only on success.
    if (size == 0 || !IsWordCharacter(codePoint) || !SystemUnspacedScripts().of.at(codePoint)) {
        return 0;
    }
    return size;
}

} // namespace

std::vector<Word> UnspacedRuns(const unsigned char* bytes, size_t length) {
    std::vector<Word> runs;
    size_t j = 0;
    while (j < length) {
        // Its length carries the walk over a whole character that is not part of a run, never into
        // the middle of a sequence.
        const Character character = CharacterAt(bytes, length, j, Rules::Utf8);
        size_t size = UnspacedAt(bytes, length, j);
        if (size == 0) {
            j += character.length;
            continue;
        }
        const size_t start = j;
        while (size != 0) {
            j += size;
            // UnspacedAt reads the byte at j at once, hence the bound check first.
            size = j < length ? UnspacedAt(bytes, length, j) : 0;
        }
        runs.push_back({start, j - start});
    }
    return runs;
}

bool IsUnspacedTerm(const std::string& term) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(term.data());
    const std::vector<Word> runs = UnspacedRuns(bytes, term.size());
    // One run must cover everything: an empty term, or one mixed with Latin letters, fails.
    return runs.size() == 1 && runs[0].start == 0 && runs[0].length == term.size();
}

bool IsDelimiter(const unsigned char* bytes, size_t length, size_t position) {
    unsigned char c = bytes[position];
    if (c == '.') {
        // In "3.14" the full stop belongs to the word; in "end." it delimits. In "a..b" the first
        // one delimits and the second starts the word ".b".
        return position + 1 == length || !IsAsciiLetterOrDigit(bytes[position + 1]);
    }
    return AlwaysDelimits(c);
}

bool IsDelimiter(const std::string& chunk, size_t position) {
    return IsDelimiter(reinterpret_cast<const unsigned char*>(chunk.data()), chunk.size(),
                       position);
}

// Words are as long as possible, in ascending order, with start and length in bytes.
std::vector<Word> SplitWords(const unsigned char* bytes, size_t length, Rules rules) {
    std::vector<Word> words;
    size_t j = 0;
    while (j < length) {
        Character character = CharacterAt(bytes, length, j, rules);
        if (!character.word) {
            j += character.length;
            continue;
        }
        const size_t start = j;
        // The bound is tested before CharacterAt reads. The first pass repeats the answer for
        // start, so no word is empty.
        while (j < length && (character = CharacterAt(bytes, length, j, rules)).word) {
            j += character.length;
        }
        words.push_back({start, j - start});
    }
    return words;
}

std::vector<std::string> WordsOf(const std::string& chunk, Rules rules) {
    std::vector<std::string> words;
    for (const Word& word :
         SplitWords(reinterpret_cast<const unsigned char*>(chunk.data()), chunk.size(), rules)) {
        words.push_back(chunk.substr(word.start, word.length));
    }
    return words;
}

// Gives other files access to the decoder above; codePoint is left untouched when the result is 0.
size_t Utf8SequenceAt(const unsigned char* bytes, size_t length, size_t position,
                      uint32_t* codePoint) {
    return Utf8Sequence(bytes, length, position, codePoint);
}

} // namespace reference
