// UTF-8, strict: no overlong forms, no surrogates, nothing past U+10FFFF. One decoder, the
// validity checks built on it, and one encoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Length (1 to 4) of the well-formed UTF-8 sequence at p, with its code point in *cp; 0, and
// *cp left as it was, when the bytes at p begin none or it would run past `available`. Overlong
// forms, surrogates and values past U+10FFFF are not well formed. Reads only the bytes it needs.
constexpr int DecodeUtf8(const unsigned char* p, size_t available, uint32_t* cp) {
    if (available == 0) {
        return 0;
    }
    uint32_t lead = p[0];
    if (lead < 0x80) {
        *cp = lead;
        return 1;
    }
    // C0 and C1 could only begin overlong forms; F5 and above only values past U+10FFFF.
    if (lead < 0xC2 || lead > 0xF4) {
        return 0;
    }
    if (lead < 0xE0) {
        if (available < 2 || (p[1] & 0xC0) != 0x80) {
            return 0;
        }
        *cp = ((lead & 0x1F) << 6) | (p[1] & 0x3Fu);
        return 2;
    }
    // The second byte's range is narrowed where the lead alone would allow an overlong form
    // (E0, F0), a surrogate (ED) or a value past U+10FFFF (F4).
    uint32_t low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    uint32_t high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (lead < 0xF0) {
        if (available < 3 || p[1] < low || p[1] > high || (p[2] & 0xC0) != 0x80) {
            return 0;
        }
        *cp = ((lead & 0x0F) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
        return 3;
    }
    if (available < 4 || p[1] < low || p[1] > high || (p[2] & 0xC0) != 0x80 ||
        (p[3] & 0xC0) != 0x80) {
        return 0;
    }
    *cp = ((lead & 0x07) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
    return 4;
}

// Length of the well-formed sequence of two to four bytes at text, within length, or 0.
inline size_t Utf8SequenceLength(const unsigned char* text, size_t length) {
    uint32_t cp = 0;
    const int n = DecodeUtf8(text, length, &cp);
    return n >= 2 ? static_cast<size_t>(n) : 0;
}

// Whether the bytes, too few for a sequence, begin one: some continuation byte completes
// them. Every byte a sequence may hold after its lead lies in 0x80 to 0xBF.
inline bool BeginsUtf8Sequence(const unsigned char* text, size_t available) {
    if (available == 0 || available > 3) {
        return false;
    }
    for (unsigned next = 0x80; next <= 0xBF; ++next) {
        unsigned char completed[4];
        for (size_t i = 0; i < 4; ++i) {
            completed[i] = i < available ? text[i] : static_cast<unsigned char>(next);
        }
        uint32_t cp = 0;
        if (static_cast<size_t>(DecodeUtf8(completed, 4, &cp)) > available) {
            return true;
        }
    }
    return false;
}

// allowCutEnd: the text is the start of a longer one, so its last sequence may be cut short.
inline bool IsValidUtf8(const char* text, size_t length, bool allowCutEnd = false) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < length;) {
        uint32_t cp = 0;
        const int n = DecodeUtf8(bytes + i, length - i, &cp);
        if (n == 0) {
            return allowCutEnd && BeginsUtf8Sequence(bytes + i, length - i);
        }
        i += static_cast<size_t>(n);
    }
    return true;
}

// A surrogate or a value past U+10FFFF, which no well-formed text holds, is written as the
// replacement character.
void AppendUtf8(std::string& out, uint32_t code);
