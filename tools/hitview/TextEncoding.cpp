// UTF-8 validation, strict: no overlong forms, no surrogates, nothing past U+10FFFF.
#include "TextEncoding.h"

size_t Utf8SequenceLength(const unsigned char* text, size_t length) {
    unsigned char c = text[0];
    size_t n;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        low = c == 0xE0 ? 0xA0 : 0x80;
        high = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        low = c == 0xF0 ? 0x90 : 0x80;
        high = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (n > length || text[1] < low || text[1] > high) {
        return 0;
    }
    for (size_t i = 2; i < n; ++i) {
        if ((text[i] & 0xC0) != 0x80) {
            return 0;
        }
    }
    return n;
}

bool IsValidUtf8(const char* text, size_t length) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < length;) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        size_t n = Utf8SequenceLength(bytes + i, length - i);
        if (n == 0) {
            return false;
        }
        i += n;
    }
    return true;
}
