// The word rule, defined once: the class of every byte value and what it makes of a place in
// a chunk, and under the character rules the characters of UTF-8 and Windows-1252 text. The
// scanner, its block masks and the viewer's chunker all take it from here.
#pragma once

#include "text/UnicodeWords.h"
#include "text/Utf8.h"
#include "text/WordRules.h"

#include <cstdint>

namespace word_classes {

enum : uint8_t {
    kWordByte = 1, // always part of a word
    kFullStop = 2, // part of a word only when a digit or letter follows in the chunk
    kAlnum = 4,    // ASCII digit or letter (also kWordByte)
};

constexpr bool IsPlainDelimiter(unsigned byte) {
    return byte <= 0x2D || byte == 0x2F || (byte >= 0x3A && byte <= 0x40) ||
           (byte >= 0x5B && byte <= 0x60) || (byte >= 0x7B && byte <= 0x7E) || byte == 0x91 ||
           byte == 0x92;
}

constexpr bool IsAlnum(unsigned byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= 'a' && byte <= 'z');
}

struct ByteClassTable {
    uint8_t of[256];
};

constexpr ByteClassTable MakeByteClassTable() {
    ByteClassTable table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        if (byte == '.') {
            table.of[byte] = kFullStop;
        } else if (!IsPlainDelimiter(byte)) {
            table.of[byte] = kWordByte | (IsAlnum(byte) ? kAlnum : 0);
        }
    }
    return table;
}

inline constexpr ByteClassTable kByteClass = MakeByteClassTable();

// A byte that ends a word whatever follows it, so a chunk may end after it: a full stop
// may not, since in the whole text a letter or digit after it would keep it in the word.
constexpr bool SeparatesWords(unsigned char byte) {
    return kByteClass.of[byte] == 0;
}

// Places outside the chunk, and a null chunk, answer true.
constexpr bool IsDelimiterAt(const unsigned char* bytes, uint32_t length, uint32_t position) {
    if (!bytes || position >= length) {
        return true;
    }
    const uint8_t byteClass = kByteClass.of[bytes[position]];
    if (byteClass & kWordByte) {
        return false;
    }
    if (byteClass & kFullStop) {
        return position + 1 >= length || !(kByteClass.of[bytes[position + 1]] & kAlnum);
    }
    return true;
}

// A character of a chunk: how many bytes it takes and whether it belongs to a word.
struct Character {
    uint32_t length;
    bool word;
};

// ASCII keeps the byte rules, the full stop before an ASCII letter or digit included. A
// byte that begins no well-formed UTF-8 sequence is one character of a word, as every byte
// from 0x80 is under the byte rules.
inline Character CharacterAt(WordRules rules, const unsigned char* bytes, uint32_t length,
                             uint32_t position) {
    const unsigned char lead = bytes[position];
    if (lead < 0x80 || rules == WordRules::Bytes) {
        const uint8_t byteClass = kByteClass.of[lead];
        if (byteClass & kFullStop) {
            return {1, position + 1 < length && (kByteClass.of[bytes[position + 1]] & kAlnum)};
        }
        return {1, (byteClass & kWordByte) != 0};
    }
    if (rules == WordRules::Windows1252) {
        return {1, IsWindows1252WordByte(lead)};
    }
    uint32_t codePoint = 0;
    const int sequence = DecodeUtf8(bytes + position, length - position, &codePoint);
    if (sequence == 0) {
        return {1, true};
    }
    return {static_cast<uint32_t>(sequence), IsWordCodePoint(codePoint)};
}

// Whether a chunk may end after the character at position: one that separates words
// whatever follows it. A full stop does not, since in the whole text a letter or digit after
// it would keep it in the word.
inline bool MayEndChunk(const unsigned char* bytes, uint32_t position, Character character) {
    return !character.word && bytes[position] != '.';
}

} // namespace word_classes
