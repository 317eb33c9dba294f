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
    // What a decoding loop wrote: where the UTF-8 and the entries of FileOffsets end, and
    // the bytes it took.
    struct Decoded {
        char* text;
        uint8_t* entries;
        size_t taken;
    };
    // Each writes the UTF-8 at to and, when entries is set, each character's entry of
    // FileOffsets there; in locals, which no store of a byte can change.
    Decoded DecodeByTables(const unsigned char* data, size_t length, char* to, uint8_t* entries);
    Decoded DecodeUtf16(const unsigned char* data, size_t length, char* to, uint8_t* entries);
    Decoded DecodeUtf8Text(const unsigned char* data, size_t length, char* to, uint8_t* entries);
    template <CharacterForm kForm>
    Decoded DecodeForm(const unsigned char* data, size_t length, char* to, uint8_t* entries);
    template <CharacterForm kForm> size_t SizeOf(unsigned char lead) const;
    Decoded Unreadable(size_t length, char* to, uint8_t* entries);
    // One character, its size told from its bytes, the converter asked when no table
    // answers: nothing taken when the end cuts it off.
    Decoded Careful(const unsigned char* data, size_t available, char* to, uint8_t* entries);
    // The process's table of lead followed by each byte.
    const uint32_t* TrailsOf(unsigned char lead);

    Encoding encoding;
    CharacterForm form;
    CharacterConverter converter;
    const uint32_t* single = nullptr; // the entry of each one-byte character
    bool asciiSame = false;           // bytes below 0x80 are ASCII, as in most encodings
    // For each lead byte: the table its next byte is looked up in (a one-byte character's
    // own entry, its mask 0), and the bytes of its character.
    const uint32_t* lookup[256] = {};
    uint8_t trailMask[256] = {};
    uint8_t leadSize[256] = {};
    std::string held; // the start of a character the last piece cut off
};
