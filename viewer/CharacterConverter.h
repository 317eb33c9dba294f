// The platform's converter from a document's encoding to UTF-8: iconv natively, the
// system's code pages on Windows.
#pragma once

#include "DocumentEncoding.h"

#include <cstddef>
#include <string>

class CharacterConverter {
  public:
    explicit CharacterConverter(Encoding encoding);
    ~CharacterConverter();
    CharacterConverter(const CharacterConverter&) = delete;
    CharacterConverter& operator=(const CharacterConverter&) = delete;

    // Whether the platform converts this encoding at all.
    bool Ready() const;
    // Appends the UTF-8 of the characters at in, a byte that starts none the encoding holds
    // as U+FFFD (a UTF-16 unit for UTF-16), and answers the bytes taken: fewer than length
    // when the last character is cut off by the end, which then needs the bytes that follow.
    size_t ToUtf8(const char* in, size_t length, std::string& out);

  private:
    Encoding encoding;
    void* handle = nullptr;
};

// What stands for a byte that starts no character.
inline constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";
