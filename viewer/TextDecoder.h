// Turns a document's bytes, in any encoding the viewer reads, into UTF-8, piece by piece:
// a piece may end inside a character. A byte that starts no character the encoding holds
// becomes U+FFFD, as a browser shows it, and what follows it is read afresh.
#pragma once

#include "CharacterConverter.h"
#include "DocumentEncoding.h"

#include <cstddef>
#include <string>

class TextDecoder {
  public:
    explicit TextDecoder(Encoding encoding);

    // Whether this platform can decode the encoding.
    bool Ready() const;
    void Feed(const char* data, size_t length, std::string& out);
    // What a character cut off by the end of the file held back, as U+FFFD.
    void Finish(std::string& out);

  private:
    // Appends what [data, data + length) holds up to a character its end cuts off, and
    // answers the bytes taken.
    size_t Decode(const char* data, size_t length, std::string& out);

    Encoding encoding;
    CharacterConverter converter;
    std::string held; // the start of a character the last piece cut off
};
