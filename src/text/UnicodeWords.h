// Word characters of Unicode text, and Windows-1252 decoded into code points; UTF-8 is
// decoded by text/Utf8.h.
#pragma once

#include "text/Utf8.h"
#include "text/UnicodeWordTable.inc"

#include <cstddef>
#include <cstdint>

// Letters, marks and numbers belong to words; every other code point separates them.
constexpr bool IsWordCodePoint(uint32_t cp) {
    using namespace unicode_words;
    if (cp >= kIndexedLimit) {
        return false;
    }
    uint32_t word = kBlockWords[kBlockIndex[cp >> kBlockBits] * kWordsPerBlock +
                                ((cp & ((1u << kBlockBits) - 1)) >> 5)];
    return ((word >> (cp & 31)) & 1) != 0;
}

// The five bytes Windows-1252 leaves undefined decode to the C1 controls of the same value.
constexpr uint32_t Windows1252ToCodePoint(unsigned char b) {
    return unicode_words::kWindows1252CodePoint[b];
}

constexpr bool IsWindows1252WordByte(unsigned char b) {
    return ((unicode_words::kWindows1252WordBits[b >> 5] >> (b & 31)) & 1) != 0;
}
