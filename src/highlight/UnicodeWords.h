// Word characters of Unicode text, and the decoding of UTF-8 and Windows-1252 into code points.
#pragma once

#include "highlight/UnicodeWordTable.inc"

#include <cstddef>
#include <cstdint>

// Letters, marks and numbers belong to words; every other code point separates them.
constexpr bool IsWordCodePoint(uint32_t cp) {
    using namespace unicode_words;
    if (cp >= kIndexedLimit)
        return false;
    uint32_t word = kBlockWords[kBlockIndex[cp >> kBlockBits] * kWordsPerBlock +
                                ((cp & ((1u << kBlockBits) - 1)) >> 5)];
    return ((word >> (cp & 31)) & 1) != 0;
}

// Length (1 to 4) of the well-formed UTF-8 sequence at p, with its code point in *cp; 0, and
// *cp left as it was, when the bytes at p begin none or it would run past `available`. Overlong
// forms, surrogates and values past U+10FFFF are not well formed. Reads only the bytes it needs.
constexpr int DecodeUtf8(const unsigned char* p, size_t available, uint32_t* cp) {
    if (available == 0)
        return 0;
    uint32_t lead = p[0];
    if (lead < 0x80) {
        *cp = lead;
        return 1;
    }
    // C0 and C1 could only begin overlong forms; F5 and above only values past U+10FFFF.
    if (lead < 0xC2 || lead > 0xF4)
        return 0;
    if (lead < 0xE0) {
        if (available < 2 || (p[1] & 0xC0) != 0x80)
            return 0;
        *cp = ((lead & 0x1F) << 6) | (p[1] & 0x3Fu);
        return 2;
    }
    // The second byte's range is narrowed where the lead alone would allow an overlong form
    // (E0, F0), a surrogate (ED) or a value past U+10FFFF (F4).
    uint32_t low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    uint32_t high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (lead < 0xF0) {
        if (available < 3 || p[1] < low || p[1] > high || (p[2] & 0xC0) != 0x80)
            return 0;
        *cp = ((lead & 0x0F) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
        return 3;
    }
    if (available < 4 || p[1] < low || p[1] > high || (p[2] & 0xC0) != 0x80 ||
        (p[3] & 0xC0) != 0x80)
        return 0;
    *cp = ((lead & 0x07) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
    return 4;
}

// The five bytes Windows-1252 leaves undefined decode to the C1 controls of the same value.
constexpr uint32_t Windows1252ToCodePoint(unsigned char b) {
    return unicode_words::kWindows1252CodePoint[b];
}

constexpr bool IsWindows1252WordByte(unsigned char b) {
    return ((unicode_words::kWindows1252WordBits[b >> 5] >> (b & 31)) & 1) != 0;
}
