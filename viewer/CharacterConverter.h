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
    // Appends the UTF-8 of whole characters; false, with out as it was, when any of them
    // cannot be converted.
    bool ToUtf8(const char* in, size_t length, std::string& out);

  private:
    Encoding encoding;
    void* handle = nullptr;
};
