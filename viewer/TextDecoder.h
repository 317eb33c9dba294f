// Turns a document's bytes, in any encoding the viewer reads, into UTF-8, piece by piece:
// a piece may end inside a character. A byte that starts no character the encoding holds
// becomes U+FFFD, as a browser shows it, and what follows it is read afresh.
#pragma once

#include "CharacterConverter.h"
#include "DocumentEncoding.h"
#include "FileOffsets.h"

#include <cstddef>
#include <cstdint>
#include <string>

class TextDecoder {
  public:
    explicit TextDecoder(Encoding encoding);

    // Whether this platform can decode the encoding.
    bool Ready() const;
    // With offsets, each character's bytes in the text and in the file are added to it.
    void Feed(const char* data, size_t length, std::string& out, FileOffsets* offsets = nullptr);
    // What a character cut off by the end of the file held back, as U+FFFD.
    void Finish(std::string& out, FileOffsets* offsets = nullptr);

  private:
    // Appends what [data, data + length) holds up to a character its end cuts off, and
    // answers the bytes taken.
    size_t Decode(const unsigned char* data, size_t length, std::string& out, FileOffsets* offsets);
    // The code point of the character of length bytes at bytes, or kNoCharacter.
    uint32_t CodePointOf(const unsigned char* bytes, size_t length);
    const uint32_t* TrailsOf(unsigned char lead);

    Encoding encoding;
    CharacterForm form;
    CharacterConverter converter;
    const uint32_t* single = nullptr; // the code point of each one-byte character
    bool asciiSame = false;           // bytes below 0x80 are ASCII, as in most encodings
    std::string held;                 // the start of a character the last piece cut off
};
