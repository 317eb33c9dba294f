// UTF-8 validation, strict: no overlong forms, no surrogates, nothing past U+10FFFF; and
// the UTF-8 form of words of 8-bit text.
#include "TextEncoding.h"

#include "TextExtractor.h"
#include "Windows1252.h"

// Measures and checks multi-byte UTF-8 sequences, and builds on that to judge whole texts and to
// convert words. The length passed must be at least 1, since the first byte is read unchecked.
// Bytes below 0x80 also give 0, so both loops that call this step over them first and can take 0
// as invalid.
size_t Utf8SequenceLength(const unsigned char* text, size_t length) {
    unsigned char c = text[0];
    size_t n;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        // E0 9F BF would be U+07FF, which fits in two bytes, and ED A0 80 would be the surrogate
        // U+D800.
        low = c == 0xE0 ? 0xA0 : 0x80;
        high = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        low = c == 0xF0 ? 0x90 : 0x80;
        high = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length is tested first, so text[1] is not read past the end.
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

namespace {

// The start of a valid sequence whose end lies past the block.
bool CutByTheEnd(const unsigned char* text, size_t length) {
    unsigned char c = text[0];
    size_t needed = c > 0xF4 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    // With all its bytes present, a sequence was rejected for its content, not for being cut.
    if (needed == 0 || length >= needed) {
        return false;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80) {
            return false;
        }
    }
    return true;
}

} // namespace

bool StartShowsWindows1252(const char* firstBytes, size_t count) {
    if (GuessUtf8(firstBytes, count)) {
        return false;
    }
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(firstBytes);
    for (size_t i = 0; i < count;) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        size_t n = Utf8SequenceLength(bytes + i, count - i);
        if (n == 0) {
            // The first bad sequence decides. A block ending in E2 82 may continue in the next
            // one, so it shows nothing; E2 82 41 does show Windows-1252.
            return !CutByTheEnd(bytes + i, count - i);
        }
        i += n;
    }
    return false;
}

void AppendWordUtf8(std::string& out, const char* word, size_t length, bool windows1252) {
    // "caf" followed by the byte E9 is not valid UTF-8, so E9 is converted and comes out as C3 A9.
    if (!windows1252 && IsValidUtf8(word, length)) {
        out.append(word, length);
        return;
    }
    for (size_t i = 0; i < length; ++i) {
        unsigned char byte = (unsigned char)word[i];
        uint32_t code = Windows1252ToUnicode(byte);
        AppendUtf8(out, code == 0xFFFD ? byte : code);
    }
}
