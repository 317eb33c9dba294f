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
        for (word += 8, length -= 8; length > 8; word += 8, length -= 8)
            headMix = FoldBlock(headMix, LoadBlock(word));
        headMix ^= LoadBlock(word) & kLowBytes[length];
    }
    return FinishKey(headMix);
}

// PaddedWordKey of the word, without a branch for the words of up to 16 bytes that make up
// most text: the length of every tenth word or so would be mispredicted.
inline uint64_t ScanWordKey(const unsigned char* word, uint32_t length) {
    uint64_t headMix = PaddedHeadMix(word, length);
    if (length > 16)
        return PaddedWordKey(word, length, headMix);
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
        for (word += 8, length -= 8; length > 8; word += 8, length -= 8)
            mix = FoldBlock(mix, LoadBlock(word));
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
// pass, two bits in the same 64-bit word: a word of text still costs one load. Bits 32 and up
// of the head mix pick the word, bits 58 to 63 and 52 to 57 the bits; fixed shifts.
struct Filter {
    const uint64_t* words;
    uint32_t wordMask; // number of words - 1; below 2^20
    bool twoBits;

    uint32_t WordOf(uint64_t headMix) const {
        return static_cast<uint32_t>(headMix >> 32) & wordMask;
    }
    static uint32_t BitOf(uint64_t headMix) { return static_cast<uint32_t>(headMix >> 58); }
    static uint32_t SecondBitOf(uint64_t headMix) {
        return static_cast<uint32_t>(headMix >> 52) & 63;
    }
    uint64_t BitsOf(uint64_t headMix) const {
        uint64_t second = twoBits ? uint64_t{1} << SecondBitOf(headMix) : 0;
        return uint64_t{1} << BitOf(headMix) | second;
    }
    template <bool TwoBits> uint32_t MayHold(uint64_t headMix) const {
#if UINTPTR_MAX == UINT32_MAX
        return MayHoldHigh<TwoBits>(static_cast<uint32_t>(headMix >> 32));
#else
        uint64_t word = words[WordOf(headMix)];
        uint64_t first = word >> BitOf(headMix);
        return static_cast<uint32_t>(TwoBits ? first & (word >> SecondBitOf(headMix)) : first) & 1;
#endif
    }
    // MayHold of the head mix whose bits 32 to 63 are high, all it looks at. A 64-bit shift by
    // a count known only at run time is, on a 32-bit processor, a branch on whether the count
    // reaches 32, which every word takes at random: here the bit is read from the 32-bit half
    // of its word that holds it.
    template <bool TwoBits> uint32_t MayHoldHigh(uint32_t high) const {
        const uint32_t half = (high & wordMask) * 2;
        const uint32_t bit = high >> 26;
        const uint32_t first = HalfWord(half + (bit >> 5)) >> (bit & 31);
        if (!TwoBits)
            return first & 1;
        const uint32_t second = (high >> 20) & 63;
        return first & (HalfWord(half + (second >> 5)) >> (second & 31)) & 1;
    }
    // Half index of the words: 2w holds bits 0 to 31 of word w, 2w + 1 bits 32 to 63.
    uint32_t HalfWord(uint32_t index) const {
        uint32_t half;
        std::memcpy(&half, reinterpret_cast<const unsigned char*>(words) + 4 * index, sizeof half);
        return half;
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
    for (TermEntry* entry = first; entry; entry = entry->indexNext)
        if (term_lookup::Matches(entry, word, length, key))
            return entry;
    return nullptr;
}

inline TermEntry* TermDictionary::Lookup(const unsigned char* word, uint32_t length,
                                         uint64_t key) const {
    if (buckets)
        return FindInBucket(buckets[term_lookup::BucketOf(key) & bucketMask], word, length, key);
    for (TermEntry* entry = entries; entry; entry = entry->next)
        if (term_lookup::Matches(entry, word, length, key))
            return entry;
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
    if (entry->everyOccurrence)
        return entry;
    // Occurrences past the largest countable number are never hits of a numbered list.
    if (entry->occurrenceCount == INT32_MAX)
        return nullptr;
    int32_t occurrence = ++entry->occurrenceCount;
    if (occurrence != entry->nextHit)
        return nullptr;
    AdvanceNextHit(entry);
    return entry;
}
