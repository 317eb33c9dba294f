// The platform's converter of one character of a document's encoding: iconv natively, the
// system's code pages on Windows. The decoder asks it once per byte, or per lead byte's
// trails, and keeps the answers in tables.
#pragma once

#include "DocumentEncoding.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CharacterConverter {
  public:
    explicit CharacterConverter(Encoding encoding);
    ~CharacterConverter();
    CharacterConverter(const CharacterConverter&) = delete;
    CharacterConverter& operator=(const CharacterConverter&) = delete;

    // Whether the platform converts this encoding at all.
    bool Ready() const;
    // The one code point that the length bytes at in stand for: false when they are no
    // character of the encoding, or more than one.
    bool Character(const unsigned char* in, size_t length, uint32_t* codePoint);

  private:
    Encoding encoding;
    void* handle = nullptr;
};

// What stands for a byte that starts no character.
inline constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";
inline constexpr uint32_t kReplacementCharacter = 0xFFFD;
