// The road of the scan for few terms: the first two bytes of every term that can be a word,
// which the pair kernels look for many bytes at a step, and what the road needs to know of
// the terms to give the hits the word scan gives.
#pragma once

#include <cstdint>

namespace literal_terms {

// Distinct (first, second) pairs the table can hold; past this the road is not taken.
constexpr uint32_t kMaxPairs = 64;
constexpr uint8_t kNoGroup = 0xFF;

// The pairs grouped by first byte, in ascending order: group g holds the second bytes
// second[groupEnd[g - 1]] up to second[groupEnd[g]] (from 0 for the first group). A term of
// one byte lets its first byte pass whatever follows it.
struct PairTable {
    uint32_t groupCount;
    uint32_t pairCount;
    uint8_t groupFirst[kMaxPairs];
    uint8_t groupEnd[kMaxPairs];
    bool groupAnySecond[kMaxPairs];
    uint8_t second[kMaxPairs];
    uint8_t groupOf[256]; // the group of each first byte, or kNoGroup
};

struct Terms {
    bool stale = true;      // the dictionary's terms changed since the table was made
    bool fits = false;      // every pair found room in the table
    bool asciiOnly = false; // no term holds a byte from 0x80 on
    uint32_t longest = 0;   // bytes of the longest term that can be a word
    PairTable pairs{};
};

// Test seam: which road a scan takes. Chosen, the few-terms road runs where it gives the
// hits of the word scan and is the faster; Words keeps every chunk to the word scan;
// Literals takes the few-terms road wherever it gives the same hits, however many pairs.
enum class Road : uint8_t { Chosen, Words, Literals };

inline Road& RoadChoice() {
    static Road road = Road::Chosen;
    return road;
}

} // namespace literal_terms
