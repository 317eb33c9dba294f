// The road of the scan for few terms: the first two bytes of every term that can be a word,
// which the pair kernels look for many bytes at a step, and what the road needs to know of
// the terms to give the hits the word scan gives.
#pragma once

#include <cstdint>

namespace literal_terms {

// Distinct prefixes the table can hold; past this the road is not taken.
constexpr uint32_t kMaxPairs = 64;
// The vector kernel holds this many prefixes against the text at a step.
constexpr uint32_t kPairStep = 4;
// The longest prefix held against the text.
constexpr uint32_t kPrefixBytes = 3;

// The terms' first bytes: prefix list n - 1 holds the first n bytes of the terms of n bytes
// (n below kPrefixBytes) or more (n = kPrefixBytes), byte i of prefix k at bytes[n - 1][i][k];
// a term of one byte lets its byte pass whatever follows it. Each list is filled up to a whole
// step with copies of its last, which pass nothing new.
struct PairTable {
    uint32_t count[kPrefixBytes];
    uint8_t bytes[kPrefixBytes][kPrefixBytes][kMaxPairs + kPairStep];
    uint8_t begins[256]; // bit n - 1: a prefix of n bytes begins with the byte
    // For a kernel that looks bytes up by their halves: the prefixes in kBuckets buckets, and
    // for byte i of a place, the buckets whose prefixes may hold each value of its low half
    // (nibbles[i][0]) and of its high half (nibbles[i][1]); a prefix shorter than i + 1 bytes
    // takes every value there. A place passes when one bucket holds all its halves.
    uint8_t nibbles[kPrefixBytes][2][16];
};

constexpr uint32_t kBuckets = 8;

struct Terms {
    bool stale = true;        // the dictionary's terms changed since the table was made
    bool fits = false;        // every pair found room in the table
    bool asciiStarts = false; // every term begins with an ASCII byte
    uint32_t longest = 0;     // bytes of the longest term that can be a word
    uint64_t lengths = 0;     // bit n for a term of n bytes that can be a word (63: 63 and more)
    PairTable pairs{};
    // What the road met in the text lately: the places its kernel passed, over the bytes it
    // scanned; too many places a byte and the word scan is the faster, for a while.
    uint64_t places = 0;
    uint64_t scanned = 0;
    uint64_t byWords = 0; // bytes sent to the word scan since the places were too many
    bool dense = false;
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
