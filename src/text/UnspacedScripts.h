// The scripts written without spaces between words (Han, Hiragana, Katakana, Thai, Lao, Khmer,
// Myanmar): a run of their word characters holds many words that no separator marks, so a
// term of them is found anywhere inside such a run rather than only as the whole run.
#pragma once

#include "text/UnicodeWords.h"
#include "text/UnspacedScriptTable.inc"
#include "text/Utf8.h"

#include <cstdint>

constexpr bool IsUnspacedScriptCodePoint(uint32_t cp) {
    using namespace unspaced_scripts;
    if (cp >= kIndexedLimit) {
        return false;
    }
    uint32_t word = kBlockWords[kBlockIndex[cp >> kBlockBits] * kWordsPerBlock +
                                ((cp & ((1u << kBlockBits) - 1)) >> 5)];
    return ((word >> (cp & 31)) & 1) != 0;
}

// A character that runs of unspaced text are made of: a letter, mark or number of those
// scripts. Their punctuation (the ideographic comma and full stop among it) separates words
// as every other punctuation does.
constexpr bool IsUnspacedCodePoint(uint32_t cp) {
    return IsUnspacedScriptCodePoint(cp) && IsWordCodePoint(cp);
}

namespace unspaced_scripts {

// Every code point of these scripts takes three or four bytes in UTF-8 (none lies below
// U+0800), so only a byte from 0xE0 on can begin one: text without such bytes has no run.
constexpr bool MayBeginUnspaced(unsigned char byte) {
    return byte >= 0xE0;
}

// The length of the unspaced character at text (at most available bytes), or 0 when none
// begins there.
inline uint32_t UnspacedCharacterAt(const unsigned char* text, uint32_t available) {
    if (!MayBeginUnspaced(text[0])) {
        return 0;
    }
    uint32_t cp = 0;
    const int length = DecodeUtf8(text, available, &cp);
    return length > 0 && IsUnspacedCodePoint(cp) ? static_cast<uint32_t>(length) : 0;
}

// Whether every character of the text, which is not empty, is an unspaced one.
inline bool IsUnspacedText(const unsigned char* text, uint32_t length) {
    if (length == 0) {
        return false;
    }
    for (uint32_t at = 0; at < length;) {
        const uint32_t character = UnspacedCharacterAt(text + at, length - at);
        if (character == 0) {
            return false;
        }
        at += character;
    }
    return true;
}

} // namespace unspaced_scripts
