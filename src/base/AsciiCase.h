// ASCII letters and case, the same whatever the locale: the names of the highlight-file format,
// URL schemes, HTML tag names, window class names. Bytes above 0x7F are never letters here.
#pragma once

#include <cstddef>

inline bool IsAsciiLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

inline bool IsAsciiDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// The value of a hexadecimal digit, either case; -1 for any other byte.
inline int AsciiHexValue(unsigned char c) {
    if (IsAsciiDigit(c)) {
        return c - '0';
    }
    const unsigned char lower =
        c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

inline unsigned char AsciiLower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

inline unsigned char AsciiUpper(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

inline bool EqualNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (AsciiLower(*a) != AsciiLower(*b)) {
            return false;
        }
        if (!*a) {
            return true;
        }
    }
}

// The first n bytes of each, zero bytes included.
inline bool EqualNoCase(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

// True when text begins with all of prefix.
inline bool BeginsWithNoCase(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix) {
        if (AsciiLower(*text) != AsciiLower(*prefix)) {
            return false;
        }
    }
    return true;
}
