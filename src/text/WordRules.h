// The rules that split a chunk into words: bytes as the plain notification has them, or the
// characters of UTF-8 or Windows-1252 text by their Unicode general category.
#pragma once

#include <cstdint>

enum class WordRules : uint8_t {
    Bytes,       // every byte from 0x80 on is part of a word, except 0x91 and 0x92
    Utf8,        // characters decoded from UTF-8
    Windows1252, // one character per byte
};
