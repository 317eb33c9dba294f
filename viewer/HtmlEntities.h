// HTML character references (the text after "&") read as a browser reads them in text
// content: every named reference of HTML, and numeric ones with their repairs.
#pragma once

#include <cstddef>
#include <cstdint>

// No name is longer, counting its ';'.
constexpr size_t kLongestNamedReference = 32;

struct CharacterReference {
    uint32_t codes[2];
    int count; // 1 or 2
};

// How many bytes of text (the bytes after "&") form a reference, or 0 when none does and the
// "&" is text. A named reference is the longest name that text begins with; the legacy
// names need no ';', so "notit;" is "not" followed by "it;". A numeric one takes every
// digit and an optional ';'; zero, surrogates and numbers beyond Unicode become U+FFFD,
// and 0x80 to 0x9F the characters Windows-1252 gives those bytes (the five bytes it leaves
// out stay as they are).
// Give it all of the letters and digits after "&" and the ';' ending them: a shorter
// text may match a shorter reference.
size_t MatchCharacterReference(const char* text, size_t available, CharacterReference* found);
