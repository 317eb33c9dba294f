// Keys and lookups of the term index, shared by the dictionary and the chunk scanner.
#pragma once

#include "highlight/TermDictionary.h"

#include <cstdint>
#include <cstring>

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "word keys read blocks of bytes as little-endian integers"
#endif

namespace term_lookup {

constexpr uint64_t kFirstMultiplier = 0x9E3779B97F4A7C15ull;
constexpr uint64_t kSecondMultiplier = 0xD6E8FEB86659FD93ull;

inline uint64_t LoadBlock(const unsigned char* bytes) {
    uint64_t block;
    std::memcpy(&block, bytes, sizeof block);
    return block;
}

constexpr uint64_t kLowBytes[9] = {
    0,
    0xFF,
    0xFFFF,
    0xFFFFFF,
    0xFFFFFFFF,
    0xFFFFFFFFFFull,
    0xFFFFFFFFFFFFull,
    0xFFFFFFFFFFFFFFull,
    ~0ull,
};

// The first 8 bytes of a word (fewer for a shorter word) and its length, mixed: cheap enough
// for every word of a chunk, and all the filter looks at. The length keeps longer words that
// share their first 8 bytes apart. For one length, like the key it becomes, it is a bijection
// of the bytes of a word of up to 8 bytes (an odd multiplier).
inline uint64_t HeadMix(uint64_t head, uint32_t length) {
    return (head ^ length) * kFirstMultiplier;
}

inline uint64_t FoldBlock(uint64_t mix, uint64_t block) {
    mix = (mix ^ block) * kSecondMultiplier;
    return mix ^ (mix >> 29);
}

// An odd multiplier and an xorshift: still a bijection, so for words of up to 8 bytes equal
// keys mean equal words of equal length.
inline uint64_t FinishKey(uint64_t mix) {
    mix *= kSecondMultiplier;
    return mix ^ (mix >> 32);
}

// For the words of a chunk being scanned, which may be read up to 16 bytes from their start
// whatever their length: blocks are read whole and masked.
inline uint64_t PaddedHeadMix(const unsigned char* word, uint32_t length) {
    return HeadMix(LoadBlock(word) & kLowBytes[length < 8 ? length : 8], length);
}

inline uint64_t PaddedWordKey(const unsigned char* word, uint32_t length, uint64_t headMix) {
    if (length > 8) {
        for (word += 8, length -= 8; length > 8; word += 8, length -= 8) {
            headMix = FoldBlock(headMix, LoadBlock(word));
        }
        headMix ^= LoadBlock(word) & kLowBytes[length];
    }
    return FinishKey(headMix);
}

// PaddedWordKey of the word, without a branch for the words of up to 16 bytes that make up
// most text: the length of every tenth word or so would be mispredicted.
inline uint64_t ScanWordKey(const unsigned char* word, uint32_t length) {
    uint64_t headMix = PaddedHeadMix(word, length);
    if (length > 16) {
        return PaddedWordKey(word, length, headMix);
    }
    uint64_t second = LoadBlock(word + 8) & kLowBytes[length > 8 ? length - 8 : 0];
    return FinishKey(headMix ^ second);
}

// The same values, reading no byte past the word.
inline uint64_t HeadMixOf(const unsigned char* word, uint32_t length) {
    uint64_t head = 0;
    std::memcpy(&head, word, length < 8 ? length : 8);
    return HeadMix(head, length);
}

inline uint64_t WordKey(const unsigned char* word, uint32_t length) {
    uint64_t mix = HeadMixOf(word, length);
    if (length > 8) {
        for (word += 8, length -= 8; length > 8; word += 8, length -= 8) {
            mix = FoldBlock(mix, LoadBlock(word));
        }
        uint64_t tail = 0;
        std::memcpy(&tail, word, length);
        mix ^= tail;
    }
    return FinishKey(mix);
}

inline uint32_t BucketOf(uint64_t key) {
    return static_cast<uint32_t>(key >> 32);
}

// One bit for each term, or for a dictionary large enough that one bit lets too many words
// pass, two bits in the same lane: a word of text still costs one load. Bits 32 and up of the
// head mix pick the lane (the low ones) and the bits (the top ones); fixed shifts.
struct Filter {
    const uint64_t* words;
    uint32_t wordMask; // number of 64-bit words - 1; below 2^20
    bool twoBits;

#if UINTPTR_MAX == UINT32_MAX
    // A 32-bit build reads the words as 32-bit lanes, twice as many, both bits of a term in
    // one: a word of text costs one load into one register, and no 64-bit shift, which there
    // is a branch on whether the count reaches 32, taken at random by every word.
    using Lane = uint32_t;
    static constexpr unsigned kBitShift = 27;
    static constexpr unsigned kSecondBitShift = 22;
    uint32_t LaneMask() const { return wordMask * 2 + 1; }
#else
    using Lane = uint64_t;
    static constexpr unsigned kBitShift = 26;
    static constexpr unsigned kSecondBitShift = 20;
    uint32_t LaneMask() const { return wordMask; }
#endif
    static constexpr uint32_t kBitMask = sizeof(Lane) * 8 - 1;

    static uint32_t High(uint64_t headMix) { return static_cast<uint32_t>(headMix >> 32); }
    uint32_t LaneOf(uint32_t high) const { return high & LaneMask(); }
    static uint32_t BitOf(uint32_t high) { return high >> kBitShift; }
    static uint32_t SecondBitOf(uint32_t high) { return (high >> kSecondBitShift) & kBitMask; }
    Lane LaneAt(uint32_t index) const {
        Lane lane;
        std::memcpy(&lane, reinterpret_cast<const unsigned char*>(words) + sizeof lane * index,
                    sizeof lane);
        return lane;
    }

    // Sets the term's bits into filter words of this one's size (words may still be null).
    void Add(uint64_t* into, uint64_t headMix) const {
        const uint32_t high = High(headMix);
        const Lane bits = Lane{1} << BitOf(high) | (twoBits ? Lane{1} << SecondBitOf(high) : 0);
        unsigned char* at = reinterpret_cast<unsigned char*>(into) + sizeof(Lane) * LaneOf(high);
        Lane lane;
        std::memcpy(&lane, at, sizeof lane);
        lane |= bits;
        std::memcpy(at, &lane, sizeof lane);
    }

    template <bool TwoBits> uint32_t MayHold(uint64_t headMix) const {
        return MayHoldHigh<TwoBits>(High(headMix));
    }
    // MayHold of the head mix whose bits 32 to 63 are high, all it looks at.
    template <bool TwoBits> uint32_t MayHoldHigh(uint32_t high) const {
        const Lane lane = LaneAt(LaneOf(high));
        const Lane first = lane >> BitOf(high);
        return static_cast<uint32_t>(TwoBits ? first & (lane >> SecondBitOf(high)) : first) & 1;
    }
};

// Stands in for the filter while there is no index: every word goes to the list walk.
inline constexpr uint64_t kPassEverything[2] = {~0ull, ~0ull};

inline bool Matches(const TermEntry* entry, const unsigned char* word, uint32_t length,
                    uint64_t key) {
    return entry->key == key && entry->length == length &&
           (length <= 8 || std::memcmp(entry->text, word, length) == 0);
}

} // namespace term_lookup

// The entry of the word among the entries chained from first through indexNext.
inline TermEntry* FindInBucket(TermEntry* first, const unsigned char* word, uint32_t length,
                               uint64_t key) {
    for (TermEntry* entry = first; entry; entry = entry->indexNext) {
        if (term_lookup::Matches(entry, word, length, key)) {
            return entry;
        }
    }
    return nullptr;
}

inline TermEntry* TermDictionary::Lookup(const unsigned char* word, uint32_t length,
                                         uint64_t key) const {
    if (buckets) {
        return FindInBucket(buckets[term_lookup::BucketOf(key) & bucketMask], word, length, key);
    }
    for (TermEntry* entry = entries; entry; entry = entry->next) {
        if (term_lookup::Matches(entry, word, length, key)) {
            return entry;
        }
    }
    return nullptr;
}

// Called when occurrence nextHit has been reached: occurrences only grow and the numbers
// ascend, so the next hit is the number after it, and over a document each stored number is
// looked at once.
inline void AdvanceNextHit(TermEntry* entry) {
    const int32_t next = entry->hitIndex + 1;
    if (next < entry->instanceCount) {
        entry->nextHit = entry->instances[next];
        entry->hitIndex = static_cast<int16_t>(next);
    } else {
        entry->nextHit = 0;
    }
}

inline TermEntry* TermDictionary::CountOccurrence(TermEntry* entry) {
    if (entry->everyOccurrence) {
        return entry;
    }
    // Occurrences past the largest countable number are never hits of a numbered list.
    if (entry->occurrenceCount == INT32_MAX) {
        return nullptr;
    }
    int32_t occurrence = ++entry->occurrenceCount;
    if (occurrence != entry->nextHit) {
        return nullptr;
    }
    AdvanceNextHit(entry);
    return entry;
}
