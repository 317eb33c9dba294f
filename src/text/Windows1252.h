// Windows-1252, the 8-bit text the word rule reads one character a byte, in both directions,
// over the one table generated from the system's charmap.
#pragma once

#include "text/Windows1252Table.inc"

#include <cstdint>

// The five bytes the charmap leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) have two
// readings, each for one kind of use, and no third.
//
// Kept: where a byte of the document goes on in another form (the words hitview writes in
// UTF-8, the code point a check warning names), it is the C1 control of its own number, as
// browsers decode it, so nothing is lost and the byte can be had back.
constexpr uint32_t UnassignedKeptAs(unsigned char byte) {
    return byte;
}

// Shown: where text is put before a reader (the viewer's screen, hitview's show and page), it
// is no character, the replacement character; a control would draw nothing, or something
// else on each system. No code point is written back as such a byte, so an entity of a
// Windows-1252 page never becomes one.
inline constexpr uint32_t kUnassignedShownAs = 0xFFFD;

// To the word rule the two readings are one: neither a control nor the replacement character
// belongs to a word.

namespace windows_1252 {

struct Readings {
    uint16_t kept[256];
    uint16_t shown[256];
};

constexpr Readings MakeReadings() {
    Readings readings{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        const uint32_t code = kCharmap[byte];
        const bool unassigned = code == kUnassigned;
        const auto b = static_cast<unsigned char>(byte);
        readings.kept[byte] = static_cast<uint16_t>(unassigned ? UnassignedKeptAs(b) : code);
        readings.shown[byte] = static_cast<uint16_t>(unassigned ? kUnassignedShownAs : code);
    }
    return readings;
}

inline constexpr Readings kReadings = MakeReadings();

} // namespace windows_1252

// The code point a byte is kept as.
constexpr uint32_t Windows1252ToCodePoint(unsigned char byte) {
    return windows_1252::kReadings.kept[byte];
}

// The character a byte is shown as.
constexpr uint32_t Windows1252ToUnicode(unsigned char byte) {
    return windows_1252::kReadings.shown[byte];
}

// The byte that shows the character; -1 when the page has no such character.
int UnicodeToWindows1252(uint32_t code);
