// The characters of a chunk under each word rule: how long each is and whether it belongs to
// a word, and where a chunk may end without cutting a character or a word.
#pragma once

#include "highlight/UnicodeWords.h"
#include "highlight/WordClasses.h"
#include "highlight/WordRules.h"

#include <cstdint>

namespace word_rules {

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
    using namespace word_classes;
    const unsigned char lead = bytes[position];
    if (lead < 0x80 || rules == WordRules::Bytes) {
        const uint8_t byteClass = kByteClass.of[lead];
        if (byteClass & kFullStop)
            return {1, position + 1 < length && (kByteClass.of[bytes[position + 1]] & kAlnum)};
        return {1, (byteClass & kWordByte) != 0};
    }
    if (rules == WordRules::Windows1252)
        return {1, IsWindows1252WordByte(lead)};
    uint32_t codePoint = 0;
    const int sequence = DecodeUtf8(bytes + position, length - position, &codePoint);
    if (sequence == 0)
        return {1, true};
    return {static_cast<uint32_t>(sequence), IsWordCodePoint(codePoint)};
}

// Whether a chunk may end after the character at position: one that separates words
// whatever follows it. A full stop does not, since in the whole text a letter or digit after
// it would keep it in the word.
inline bool MayEndChunk(const unsigned char* bytes, uint32_t position, Character character) {
    return !character.word && bytes[position] != '.';
}

} // namespace word_rules
