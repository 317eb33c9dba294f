// UTF-8 validity, strict: no overlong forms, no surrogates, nothing past U+10FFFF.
#pragma once

#include <cstddef>

namespace utf8_detail {

// The bytes of the sequence a lead byte begins, with the range its second byte must fall in;
// 0 bytes for a byte that begins no sequence of two or more.
struct Lead {
    size_t bytes;
    unsigned char low, high;
};

inline Lead LeadOf(unsigned char c) {
    if (c >= 0xC2 && c <= 0xDF)
        return {2, 0x80, 0xBF};
    if (c >= 0xE0 && c <= 0xEF)
        return {3, static_cast<unsigned char>(c == 0xE0 ? 0xA0 : 0x80),
                static_cast<unsigned char>(c == 0xED ? 0x9F : 0xBF)};
    if (c >= 0xF0 && c <= 0xF4)
        return {4, static_cast<unsigned char>(c == 0xF0 ? 0x90 : 0x80),
                static_cast<unsigned char>(c == 0xF4 ? 0x8F : 0xBF)};
    return {0, 0, 0};
}

// How many of the first available bytes at text, the lead included, fit its sequence.
inline size_t FittingBytes(const unsigned char* text, size_t available, const Lead& lead) {
    size_t i = 1;
    for (; i < lead.bytes && i < available; ++i) {
        unsigned char low = i == 1 ? lead.low : 0x80;
        unsigned char high = i == 1 ? lead.high : 0xBF;
        if (text[i] < low || text[i] > high)
            break;
    }
    return i;
}

} // namespace utf8_detail

// Length of the valid sequence of two to four bytes at text, within length, or 0.
inline size_t Utf8SequenceLength(const unsigned char* text, size_t length) {
    const utf8_detail::Lead lead = utf8_detail::LeadOf(text[0]);
    if (lead.bytes == 0 || lead.bytes > length)
        return 0;
    return utf8_detail::FittingBytes(text, length, lead) == lead.bytes ? lead.bytes : 0;
}

// allowCutEnd: the text is the start of a longer one, so its last sequence may be cut short.
inline bool IsValidUtf8(const char* text, size_t length, bool allowCutEnd = false) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < length;) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        const utf8_detail::Lead lead = utf8_detail::LeadOf(bytes[i]);
        if (lead.bytes == 0)
            return false;
        const size_t available = length - i;
        const size_t fitting = utf8_detail::FittingBytes(bytes + i, available, lead);
        if (available < lead.bytes)
            return allowCutEnd && fitting == available;
        if (fitting != lead.bytes)
            return false;
        i += lead.bytes;
    }
    return true;
}
