// For each byte value, the positions of its set bits: the vector kernels turn a byte of a
// mask into eight slots of positions with one load from it.
#pragma once

#include <cstdint>

struct BitPositions {
    uint8_t of[256][8]; // lowest first
    uint8_t count[256];
};

constexpr BitPositions MakeBitPositions() {
    BitPositions table{};
    for (unsigned value = 0; value < 256; ++value) {
        for (unsigned bit = 0; bit < 8; ++bit) {
            if (value & (1u << bit)) {
                table.of[value][table.count[value]++] = static_cast<uint8_t>(bit);
            }
        }
    }
    return table;
}

inline constexpr BitPositions kBitPositions = MakeBitPositions();
