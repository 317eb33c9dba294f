// Word characters of Unicode text, and of Windows-1252 text by the code point each byte is
// kept as.
#pragma once

#include "text/UnicodeWordTable.inc"
#include "text/Windows1252.h"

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

namespace unicode_words {

// Bit (byte % 32) of word (byte / 32): set when the byte is a word character, worked out
// once while compiling so the scanner reads one bit a byte.
struct Windows1252WordBits {
    uint32_t of[8];
};

constexpr Windows1252WordBits MakeWindows1252WordBits() {
    Windows1252WordBits bits{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        if (IsWordCodePoint(Windows1252ToCodePoint(static_cast<unsigned char>(byte)))) {
            bits.of[byte >> 5] |= 1u << (byte & 31);
        }
    }
    return bits;
}

inline constexpr Windows1252WordBits kWindows1252WordBits = MakeWindows1252WordBits();

} // namespace unicode_words

constexpr bool IsWindows1252WordByte(unsigned char b) {
    return ((unicode_words::kWindows1252WordBits.of[b >> 5] >> (b & 31)) & 1) != 0;
}
