// Splits a chunk of document text into words and collects the words that are hits.
#include "highlight/TermDictionary.h"

#include "highlight/TermLookup.h"
#include "text/WordClasses.h"
#include "highlight/WordMask.h"
#include "base/Memory.h"

#include <cstring>

namespace {

constexpr size_t kBlock = 64;
// Words are collected a window of blocks at a time, so that the loops over them run long
// and mispredict on their exits rarely.
constexpr uint32_t kWindowBlocks = 32;
constexpr uint32_t kWindowBytes = kWindowBlocks * kBlock;
// Each block holds at most 64 word edges (starts and ends); one start may be carried in
// from the window before, and the edge writer may write 8 slots past the last edge.
constexpr uint32_t kEdgeSlots = kWindowBlocks * 64 + 1 + 8;
constexpr uint32_t kWindowWords = kWindowBlocks * 32;
// Entries are fetched this many candidates ahead of their use.
constexpr uint32_t kEntryLead = 8;
// A larger scratch block is given back after its scan rather than kept for the next one.
constexpr size_t kKeptScratch = 1u << 20;

// How far past the last byte it looks at the scan may read: to the end of that byte's block
// and one byte more, which also covers the 16 bytes read from the start of any word.
constexpr uint32_t kReadAhead = kBlock + 1;

size_t PaddedTextBytes(uint32_t length) {
    return (length + kBlock) / kBlock * kBlock + kBlock;
}

// For each byte value, the positions of its set bits, lowest first, and their number.
struct BitPositions {
    uint8_t of[256][8];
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

constexpr BitPositions kBitPositions = MakeBitPositions();

// Appends base + the position of every set bit, in ascending order, and returns the slot
// after the last. A byte of bits at a time, always writing eight slots: no branch and no
// chain of dependent steps from one bit to the next.
#ifdef TQ_SSE2_TARGET
TQ_SSE2_TARGET inline uint32_t* WritePositionsSse2(uint64_t bits, uint32_t base, uint32_t* out) {
    const __m128i zero = _mm_setzero_si128();
    __m128i byteBase = _mm_set1_epi32(static_cast<int>(base));
    for (unsigned byte = 0; byte < 8; ++byte, bits >>= 8) {
        unsigned value = bits & 0xFF;
        __m128i positions = _mm_unpacklo_epi8(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kBitPositions.of[value])), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         _mm_add_epi32(_mm_unpacklo_epi16(positions, zero), byteBase));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4),
                         _mm_add_epi32(_mm_unpackhi_epi16(positions, zero), byteBase));
        out += kBitPositions.count[value];
        byteBase = _mm_add_epi32(byteBase, _mm_set1_epi32(8));
    }
    return out;
}
#endif

inline uint32_t* WritePositions(uint64_t bits, uint32_t base, uint32_t* out) {
#ifdef __SSE2__
    return WritePositionsSse2(bits, base, out);
#else
    for (unsigned byte = 0; byte < 8; ++byte, bits >>= 8, base += 8) {
        unsigned value = bits & 0xFF;
        for (unsigned i = 0; i < 8; ++i) {
            out[i] = base + kBitPositions.of[value][i];
        }
        out += kBitPositions.count[value];
    }
    return out;
#endif
}

// Appends the positions of the word edges (first byte of a word, first byte after it) of
// the blocks from base up to end. Bytes from length on belong to somebody else's scan.
inline uint32_t* CollectEdges(const unsigned char* text, uint32_t base, uint32_t end,
                              uint32_t length, uint64_t& inWord, uint32_t* out) {
    for (; base < end; base += kBlock) {
        uint64_t words = word_mask::WordMask(text + base);
        if (length - base < kBlock) {
            words &= (uint64_t{1} << (length - base)) - 1;
        }
        uint64_t changes = words ^ ((words << 1) | inWord);
        inWord = words >> 63;
        out = WritePositions(changes, base, out);
    }
    return out;
}

// The bytes of a character that runs on past the end of a block, for the block after it.
struct CharacterCarry {
    uint32_t bytes; // 0 to 3
    bool word;
};

// The block's word mask under character rules. The byte rules' mask is right for every byte
// below 0x80; the bytes from 0x80 on (high) are decided again, one character at a time, so a
// block without them costs nothing more.
uint64_t MaskCharacters(const unsigned char* text, uint32_t base, uint32_t length, WordRules rules,
                        uint64_t words, uint64_t high, CharacterCarry& carry) {
    if (carry.bytes) {
        const uint64_t carried = (uint64_t{1} << carry.bytes) - 1;
        words = (words & ~carried) | (carry.word ? carried : 0);
        high &= ~carried;
        carry.bytes = 0;
    }
    words &= ~high;
    while (high) {
        const uint32_t at = static_cast<uint32_t>(__builtin_ctzll(high));
        const word_classes::Character character =
            word_classes::CharacterAt(rules, text, length, base + at);
        const uint64_t bytes = ((uint64_t{1} << character.length) - 1) << at;
        words |= character.word ? bytes : 0;
        high &= ~bytes;
        if (at + character.length > kBlock) {
            carry.bytes = at + character.length - static_cast<uint32_t>(kBlock);
            carry.word = character.word;
        }
    }
    return words;
}

// CollectEdges under character rules.
inline uint32_t* CollectCharacterEdges(const unsigned char* text, uint32_t base, uint32_t end,
                                       uint32_t length, WordRules rules, uint64_t& inWord,
                                       CharacterCarry& carry, uint32_t* out) {
    for (; base < end; base += kBlock) {
        uint64_t high;
        uint64_t words = word_mask::WordMaskAndHighBytes(text + base, &high);
        if (length - base < kBlock) {
            const uint64_t inside = (uint64_t{1} << (length - base)) - 1;
            words &= inside;
            high &= inside;
        }
        if (high | carry.bytes) {
            words = MaskCharacters(text, base, length, rules, words, high, carry);
        }
        uint64_t changes = words ^ ((words << 1) | inWord);
        inWord = words >> 63;
        out = WritePositions(changes, base, out);
    }
    return out;
}

#ifdef TQ_WORD_MASK_SSE2_AT_RUN_TIME
// CollectEdges and CollectCharacterEdges of a 32-bit build on a processor that has SSE2,
// which the build does not assume.
TQ_SSE2_TARGET uint32_t* CollectEdgesSse2(const unsigned char* text, uint32_t base, uint32_t end,
                                          uint32_t length, uint64_t& inWord, uint32_t* out) {
    for (; base < end; base += kBlock) {
        uint64_t words = word_mask::WordMaskSse2(text + base);
        if (length - base < kBlock) {
            words &= (uint64_t{1} << (length - base)) - 1;
        }
        uint64_t changes = words ^ ((words << 1) | inWord);
        inWord = words >> 63;
        out = WritePositionsSse2(changes, base, out);
    }
    return out;
}

TQ_SSE2_TARGET uint32_t* CollectCharacterEdgesSse2(const unsigned char* text, uint32_t base,
                                                   uint32_t end, uint32_t length, WordRules rules,
                                                   uint64_t& inWord, CharacterCarry& carry,
                                                   uint32_t* out) {
    for (; base < end; base += kBlock) {
        uint64_t high;
        uint64_t words = word_mask::WordMaskSse2<true>(text + base, &high);
        if (length - base < kBlock) {
            const uint64_t inside = (uint64_t{1} << (length - base)) - 1;
            words &= inside;
            high &= inside;
        }
        if (high | carry.bytes) {
            words = MaskCharacters(text, base, length, rules, words, high, carry);
        }
        uint64_t changes = words ^ ((words << 1) | inWord);
        inWord = words >> 63;
        out = WritePositionsSse2(changes, base, out);
    }
    return out;
}
#endif

#ifdef TQ_WORD_MASK_AVX2
__attribute__((target("avx2"))) inline uint32_t* WritePositionsAvx2(uint64_t bits, uint32_t base,
                                                                    uint32_t* out) {
    __m256i byteBase = _mm256_set1_epi32(static_cast<int>(base));
    for (unsigned byte = 0; byte < 8; ++byte, bits >>= 8) {
        unsigned value = bits & 0xFF;
        __m256i positions = _mm256_cvtepu8_epi32(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kBitPositions.of[value])));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_add_epi32(positions, byteBase));
        out += kBitPositions.count[value];
        byteBase = _mm256_add_epi32(byteBase, _mm256_set1_epi32(8));
    }
    return out;
}

#if UINTPTR_MAX == UINT32_MAX
// WritePositionsAvx2 of 32 bits, kept in one register.
__attribute__((target("avx2"))) inline uint32_t* WritePositions32Avx2(uint32_t bits, uint32_t base,
                                                                      uint32_t* out) {
    __m256i byteBase = _mm256_set1_epi32(static_cast<int>(base));
    for (unsigned byte = 0; byte < 4; ++byte, bits >>= 8) {
        unsigned value = bits & 0xFF;
        __m256i positions = _mm256_cvtepu8_epi32(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kBitPositions.of[value])));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_add_epi32(positions, byteBase));
        out += kBitPositions.count[value];
        byteBase = _mm256_add_epi32(byteBase, _mm256_set1_epi32(8));
    }
    return out;
}

// CollectEdgesAvx2 for 32-bit builds: the block's mask in its two halves, each in one register.
__attribute__((target("avx2"))) uint32_t* CollectEdgesAvx2(const unsigned char* text, uint32_t base,
                                                           uint32_t end, uint32_t length,
                                                           uint64_t& inWord, uint32_t* out) {
    uint32_t carried = static_cast<uint32_t>(inWord);
    for (; base < end; base += kBlock) {
        word_mask::MaskHalves words = word_mask::WordMaskAvx2Halves(text + base);
        const uint32_t left = length - base;
        if (left < kBlock) {
            words.low &= left >= 32 ? ~0u : (1u << left) - 1;
            words.high &= left > 32 ? (1u << (left - 32)) - 1 : 0u;
        }
        const uint32_t lowChanges = words.low ^ ((words.low << 1) | carried);
        const uint32_t highChanges = words.high ^ ((words.high << 1) | (words.low >> 31));
        carried = words.high >> 31;
        out = WritePositions32Avx2(lowChanges, base, out);
        out = WritePositions32Avx2(highChanges, base + 32, out);
    }
    inWord = carried;
    return out;
}
#else
__attribute__((target("avx2"))) uint32_t* CollectEdgesAvx2(const unsigned char* text, uint32_t base,
                                                           uint32_t end, uint32_t length,
                                                           uint64_t& inWord, uint32_t* out) {
    for (; base < end; base += kBlock) {
        uint64_t words = word_mask::WordMaskAvx2(text + base);
        if (length - base < kBlock) {
            words &= (uint64_t{1} << (length - base)) - 1;
        }
        uint64_t changes = words ^ ((words << 1) | inWord);
        inWord = words >> 63;
        out = WritePositionsAvx2(changes, base, out);
    }
    return out;
}
#endif

__attribute__((target("avx2"))) uint32_t*
CollectCharacterEdgesAvx2(const unsigned char* text, uint32_t base, uint32_t end, uint32_t length,
                          WordRules rules, uint64_t& inWord, CharacterCarry& carry, uint32_t* out) {
    for (; base < end; base += kBlock) {
        uint64_t high;
        uint64_t words = word_mask::WordMaskAvx2<true>(text + base, &high);
        if (length - base < kBlock) {
            const uint64_t inside = (uint64_t{1} << (length - base)) - 1;
            words &= inside;
            high &= inside;
        }
        if (high | carry.bytes) {
            words = MaskCharacters(text, base, length, rules, words, high, carry);
        }
        uint64_t changes = words ^ ((words << 1) | inWord);
        inWord = words >> 63;
        out = WritePositionsAvx2(changes, base, out);
    }
    return out;
}
#endif

// CollectEdges by the widest vectors the build or the processor has.
inline uint32_t* CollectEdgesChosen(bool avx2, bool sse2, const unsigned char* text, uint32_t base,
                                    uint32_t end, uint32_t length, uint64_t& inWord,
                                    uint32_t* out) {
#ifdef TQ_WORD_MASK_AVX2
    if (avx2) {
        return CollectEdgesAvx2(text, base, end, length, inWord, out);
    }
#endif
#ifdef TQ_WORD_MASK_SSE2_AT_RUN_TIME
    if (sse2) {
        return CollectEdgesSse2(text, base, end, length, inWord, out);
    }
#endif
    (void)avx2;
    (void)sse2;
    return CollectEdges(text, base, end, length, inWord, out);
}

inline uint32_t* CollectCharacterEdgesChosen(bool avx2, bool sse2, const unsigned char* text,
                                             uint32_t base, uint32_t end, uint32_t length,
                                             WordRules rules, uint64_t& inWord,
                                             CharacterCarry& carry, uint32_t* out) {
#ifdef TQ_WORD_MASK_AVX2
    if (avx2) {
        return CollectCharacterEdgesAvx2(text, base, end, length, rules, inWord, carry, out);
    }
#endif
#ifdef TQ_WORD_MASK_SSE2_AT_RUN_TIME
    if (sse2) {
        return CollectCharacterEdgesSse2(text, base, end, length, rules, inWord, carry, out);
    }
#endif
    (void)avx2;
    (void)sse2;
    return CollectCharacterEdges(text, base, end, length, rules, inWord, carry, out);
}

} // namespace

struct WordCandidate {
    uint32_t start;
    uint32_t length;
    uint64_t key;
};

// The words of one window: word k runs from edges[2k] up to edges[2k + 1]. A word still open
// at the end of a window has its start carried into the first slot of the next.
struct ScanWindow {
    uint32_t edges[kEdgeSlots];
    // The words that passed the filter: their numbers, then their places and keys.
    uint32_t candidates[kWindowWords + 8]; // the vector writer writes 8 slots at a time
    WordCandidate words[kWindowWords];
};

namespace {

// Moves the entry found to the front of its bucket: in text the frequent words come up again
// and again, and then are found without a walk along the chain.
TermEntry* FindMovingToFront(TermEntry** bucket, const unsigned char* word, uint32_t length,
                             uint64_t key) {
    TermEntry* first = *bucket;
    if (!first || term_lookup::Matches(first, word, length, key)) {
        return first;
    }
    for (TermEntry* before = first; before->indexNext; before = before->indexNext) {
        TermEntry* entry = before->indexNext;
        if (term_lookup::Matches(entry, word, length, key)) {
            before->indexNext = entry->indexNext;
            entry->indexNext = first;
            *bucket = entry;
            return entry;
        }
    }
    return nullptr;
}

// Every word is held against the filter, without a branch on the answer; the numbers of those
// that pass go to candidates.
template <bool TwoBits>
__attribute__((noinline)) uint32_t
SelectCandidates(const term_lookup::Filter& filter, const unsigned char* text,
                 const uint32_t* edges, uint32_t wordCount, uint32_t* candidates) {
    // The filter is copied and the slot written is a pointer, so that on a processor with few
    // registers the count stays in one instead of going through memory at every word.
    const term_lookup::Filter bits = filter;
    uint32_t* next = candidates;
    for (uint32_t k = 0; k < wordCount; ++k) {
        uint32_t start = edges[2 * k];
        *next = k;
        next += bits.MayHold<TwoBits>(
            term_lookup::PaddedHeadMix(text + start, edges[2 * k + 1] - start));
    }
    return static_cast<uint32_t>(next - candidates);
}

// A 32-bit build holds a word's 64-bit head mix in two registers of its eight, spills what
// else the loop needs, and takes a third of the 64-bit build's speed (measured); eight words
// at a time in vector lanes it keeps over two thirds. A 64-bit build's own loop is faster.
#if defined(TQ_WORD_MASK_AVX2) && UINTPTR_MAX == UINT32_MAX
#define TQ_SELECT_CANDIDATES_AVX2 1
// SelectCandidates eight words at a step: their first 8 bytes and the filter's bits are
// gathered, and the head mix's bits 32 to 63, all the filter looks at, are computed from
// 32-bit halves.
template <bool TwoBits>
__attribute__((target("avx2"), noinline)) uint32_t
SelectCandidatesAvx2(const term_lookup::Filter& filter, const unsigned char* text,
                     const uint32_t* edges, uint32_t wordCount, uint32_t* candidates) {
    using term_lookup::Filter;
    using term_lookup::kFirstMultiplier;
    const int* lanes = reinterpret_cast<const int*>(filter.words);
    const int* bytes = reinterpret_cast<const int*>(text);
    const __m256i ones = _mm256_set1_epi32(-1);
    const __m256i eight = _mm256_set1_epi32(8);
    const __m256i multiplierLow = _mm256_set1_epi32(static_cast<int>(kFirstMultiplier));
    const __m256i multiplierHigh = _mm256_set1_epi32(static_cast<int>(kFirstMultiplier >> 32));
    const __m256i laneMask = _mm256_set1_epi32(static_cast<int>(filter.LaneMask()));
    const __m256i apart = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    uint32_t* next = candidates;
    uint32_t k = 0;
    for (; k + 8 <= wordCount; k += 8) {
        // Starts and ends are interleaved: (s0 e0 s1 e1 ...).
        __m256i first = _mm256_permutevar8x32_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(edges + 2 * k)), apart);
        __m256i second = _mm256_permutevar8x32_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(edges + 2 * k + 8)), apart);
        __m256i starts = _mm256_permute2x128_si256(first, second, 0x20);
        __m256i lengths = _mm256_sub_epi32(_mm256_permute2x128_si256(first, second, 0x31), starts);
        __m256i low = _mm256_i32gather_epi32(bytes, starts, 1);
        __m256i high = _mm256_i32gather_epi32(bytes + 1, starts, 1);
        // The bytes past the word are cleared, as PaddedHeadMix's mask does.
        __m256i kept = _mm256_slli_epi32(_mm256_min_epu32(lengths, eight), 3);
        low = _mm256_andnot_si256(_mm256_sllv_epi32(ones, kept), low);
        high = _mm256_andnot_si256(
            _mm256_sllv_epi32(ones, _mm256_max_epi32(_mm256_sub_epi32(kept, _mm256_set1_epi32(32)),
                                                     _mm256_setzero_si256())),
            high);
        low = _mm256_xor_si256(low, lengths);
        // The high half of (high:low) * multiplier, modulo 2^64.
        __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(low, multiplierLow), 32);
        __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(low, 32), multiplierLow);
        __m256i mix = _mm256_blend_epi32(even, odd, 0xAA);
        mix = _mm256_add_epi32(mix, _mm256_mullo_epi32(low, multiplierHigh));
        mix = _mm256_add_epi32(mix, _mm256_mullo_epi32(high, multiplierLow));
        // Filter::MayHoldHigh, in every lane: one 32-bit filter lane holds both bits.
        __m256i lane = _mm256_i32gather_epi32(lanes, _mm256_and_si256(mix, laneMask), 4);
        __m256i pass = _mm256_srlv_epi32(lane, _mm256_srli_epi32(mix, Filter::kBitShift));
        if (TwoBits) {
            pass = _mm256_and_si256(
                pass, _mm256_srlv_epi32(
                          lane, _mm256_and_si256(_mm256_srli_epi32(mix, Filter::kSecondBitShift),
                                                 _mm256_set1_epi32(Filter::kBitMask))));
        }
        unsigned passed = static_cast<unsigned>(
            _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_slli_epi32(pass, 31))));
        __m256i numbers =
            _mm256_add_epi32(_mm256_cvtepu8_epi32(_mm_loadl_epi64(
                                 reinterpret_cast<const __m128i*>(kBitPositions.of[passed]))),
                             _mm256_set1_epi32(static_cast<int>(k)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(next), numbers);
        next += kBitPositions.count[passed];
    }
    const term_lookup::Filter bits = filter;
    for (; k < wordCount; ++k) {
        uint32_t start = edges[2 * k];
        *next = k;
        next += bits.MayHold<TwoBits>(
            term_lookup::PaddedHeadMix(text + start, edges[2 * k + 1] - start));
    }
    return static_cast<uint32_t>(next - candidates);
}
#endif

} // namespace

bool IsWordDelimiter(uint32_t position, const unsigned char* bytes, uint32_t length) {
    return word_classes::IsDelimiterAt(bytes, length, position);
}

const HitList& TermDictionary::ScanChunk(const char* bytes, uint32_t length, WordRules rules) {
    hits.count = 0;
    // With no terms no word can be a hit, and testing a word changes nothing.
    if (!bytes || length == 0 || length > INT32_MAX || !entries) {
        return hits;
    }
    const unsigned char* chunk = reinterpret_cast<const unsigned char*>(bytes);
    // The scan reads whole blocks past the words it looks at. The chunk is read in place up
    // to a delimiter far enough from its end, and only the rest is copied, padded with
    // zero bytes; the zero after the last byte ends the last word. Under character rules
    // that delimiter is an ASCII byte, which no character of several bytes holds.
    const bool characters = rules != WordRules::Bytes;
    uint32_t inPlace = length > kReadAhead ? length - kReadAhead : 0;
    while (inPlace > 0 &&
           (!IsWordDelimiter(inPlace, chunk, length) || (characters && chunk[inPlace] >= 0x80))) {
        --inPlace;
    }
    uint32_t tail = length - inPlace;
    size_t textBytes = PaddedTextBytes(tail);
    unsigned char* block = ReserveScratch(textBytes + sizeof(ScanWindow));
    if (!block) {
        CountChunk(bytes, length, rules);
        return hits;
    }
    std::memcpy(block, chunk + inPlace, tail);
    std::memset(block + tail, 0, textBytes - tail);
    ScanWindow& work = *reinterpret_cast<ScanWindow*>(block + textBytes);
    bool recording = inPlace == 0 || ScanWords(chunk, inPlace, 0, rules, work, true);
    recording = ScanWords(block, tail, inPlace, rules, work, recording);
    if (!recording) {
        hits.count = 0;
    }
    if (scratchCapacity > kKeptScratch) {
        MemFree(scratch);
        scratch = nullptr;
        scratchCapacity = 0;
    }
    return hits;
}

// Scans text[0, length), whose byte at length is a delimiter, adding origin to the positions
// of its hits. Every byte up to length + kReadAhead may be read. Answers whether the hits are
// still kept.
bool TermDictionary::ScanWords(const unsigned char* text, uint32_t length, uint32_t origin,
                               WordRules rules, ScanWindow& work, bool recording) {
    using namespace term_lookup;
    // Held in locals: the compiler cannot tell that the stores to the scratch arrays leave
    // the dictionary's fields alone.
    const Filter filter{this->filter, filterMask, filterTwoBits};
    TermEntry** const index = buckets;
    const uint32_t indexMask = bucketMask;
    uint32_t* const edges = work.edges;
    const bool avx2 = word_mask::UseAvx2();
    const bool sse2 = word_mask::UseSse2AtRunTime();
    // Stands in for the entry of a candidate that is no term: never counted, never a hit.
    TermEntry none{};
    none.occurrenceCount = INT32_MAX;
    // Where the hits go while they cannot be kept.
    int32_t discarded[2];
    int32_t count = hits.count;
    uint64_t inWord = 0;
    CharacterCarry carry{0, false};
    for (uint32_t window = 0; window <= length; window += kWindowBytes) {
        uint32_t windowEnd = length - window < kWindowBytes ? length + 1 : window + kWindowBytes;
        uint32_t* edgeEnd =
            rules == WordRules::Bytes
                ? CollectEdgesChosen(avx2, sse2, text, window, windowEnd, length, inWord,
                                     edges + inWord)
                : CollectCharacterEdgesChosen(avx2, sse2, text, window, windowEnd, length, rules,
                                              inWord, carry, edges + inWord);
        uint32_t edgeCount = static_cast<uint32_t>(edgeEnd - edges);
        uint32_t wordCount = edgeCount / 2;

#ifdef TQ_SELECT_CANDIDATES_AVX2
        uint32_t candidateCount =
            avx2
                ? (filter.twoBits
                       ? SelectCandidatesAvx2<true>(filter, text, edges, wordCount, work.candidates)
                       : SelectCandidatesAvx2<false>(filter, text, edges, wordCount,
                                                     work.candidates))
            : filter.twoBits
                ? SelectCandidates<true>(filter, text, edges, wordCount, work.candidates)
                : SelectCandidates<false>(filter, text, edges, wordCount, work.candidates);
#else
        uint32_t candidateCount =
            filter.twoBits
                ? SelectCandidates<true>(filter, text, edges, wordCount, work.candidates)
                : SelectCandidates<false>(filter, text, edges, wordCount, work.candidates);
#endif

        // The candidates' buckets, then their entries, are fetched ahead of their use, so
        // that the cache misses of different words overlap.
        for (uint32_t i = 0; i < candidateCount; ++i) {
            WordCandidate& candidate = work.words[i];
            candidate.start = edges[2 * work.candidates[i]];
            candidate.length = edges[2 * work.candidates[i] + 1] - candidate.start;
            const unsigned char* word = text + candidate.start;
            candidate.key = ScanWordKey(word, candidate.length);
            if (index) {
                __builtin_prefetch(&index[BucketOf(candidate.key) & indexMask]);
            }
        }
        if (recording && hits.capacity - count < static_cast<int32_t>(candidateCount)) {
            hits.count = count;
            // Words are still counted when their hits cannot be kept, so that occurrence
            // numbers in later chunks stay right.
            recording = ReserveHits(count + static_cast<int32_t>(candidateCount));
            if (!recording) {
                count = 0;
            }
        }
        int32_t* starts = recording ? hits.starts : &discarded[0];
        int32_t* lengths = recording ? hits.lengths : &discarded[1];
        const int32_t keep = recording ? 1 : 0;
        // Branches here would follow the words, whether they are terms and hits, and
        // mispredict; the decision is made with arithmetic instead.
        for (uint32_t i = 0; i < candidateCount; ++i) {
            const WordCandidate& candidate = work.words[i];
            if (index) {
                uint32_t next = i + kEntryLead < candidateCount ? i + kEntryLead : i;
                // An entry spans two cache lines; a null bucket fetches nothing harmful.
                uintptr_t ahead =
                    reinterpret_cast<uintptr_t>(index[BucketOf(work.words[next].key) & indexMask]);
                __builtin_prefetch(reinterpret_cast<const void*>(ahead));
                __builtin_prefetch(reinterpret_cast<const void*>(ahead + sizeof(TermEntry) - 1));
            }
            uint32_t start = candidate.start;
            uint32_t wordLength = candidate.length;
            const unsigned char* word = text + start;
            TermEntry* entry = index
                                   ? FindMovingToFront(&index[BucketOf(candidate.key) & indexMask],
                                                       word, wordLength, candidate.key)
                                   : Lookup(word, wordLength, candidate.key);
            entry = entry ? entry : &none;
            int32_t every = entry->everyOccurrence;
            int32_t occurrence = entry->occurrenceCount;
            int32_t counted = (every ^ 1) & (occurrence != INT32_MAX);
            occurrence += counted;
            entry->occurrenceCount = occurrence;
            int32_t numberedHit = counted & (occurrence == entry->nextHit);
            if (numberedHit) {
                AdvanceNextHit(entry);
            }
            starts[count] = static_cast<int32_t>(origin + start);
            lengths[count] = static_cast<int32_t>(wordLength);
            count += (every | numberedHit) & keep;
        }
        if (inWord) {
            edges[0] = edges[edgeCount - 1];
        }
    }
    hits.count = count;
    return recording;
}

bool TermDictionary::ReserveHits(int32_t needed) {
    if (needed <= hits.capacity) {
        return true;
    }
    int64_t capacity = hits.capacity * int64_t{2};
    if (capacity < needed) {
        capacity = needed;
    }
    if (capacity > INT32_MAX || static_cast<uint64_t>(capacity) > SIZE_MAX / sizeof(int32_t)) {
        return false;
    }
    size_t bytes = static_cast<size_t>(capacity) * sizeof(int32_t);
    int32_t* starts = static_cast<int32_t*>(MemAlloc(bytes));
    int32_t* lengths = starts ? static_cast<int32_t*>(MemAlloc(bytes)) : nullptr;
    if (!lengths) {
        MemFree(starts);
        return false;
    }
    size_t kept = static_cast<size_t>(hits.count) * sizeof(int32_t);
    if (kept) {
        std::memcpy(starts, hits.starts, kept);
        std::memcpy(lengths, hits.lengths, kept);
    }
    MemFree(hits.starts);
    MemFree(hits.lengths);
    hits.starts = starts;
    hits.lengths = lengths;
    hits.capacity = static_cast<int32_t>(capacity);
    return true;
}

// Character by character and in place: also the scan's answer when its work block cannot be
// had.
void TermDictionary::CountChunk(const char* bytes, uint32_t length, WordRules rules) {
    if (!bytes || !entries) {
        return;
    }
    const unsigned char* chunk = reinterpret_cast<const unsigned char*>(bytes);
    uint32_t j = 0;
    while (j < length) {
        word_classes::Character character = word_classes::CharacterAt(rules, chunk, length, j);
        if (!character.word) {
            j += character.length;
            continue;
        }
        const uint32_t start = j;
        while (j < length && character.word) {
            j += character.length;
            if (j < length) {
                character = word_classes::CharacterAt(rules, chunk, length, j);
            }
        }
        const unsigned char* word = chunk + start;
        if (TermEntry* entry = Lookup(word, j - start, term_lookup::WordKey(word, j - start))) {
            CountOccurrence(entry);
        }
    }
}

unsigned char* TermDictionary::ReserveScratch(size_t bytes) {
    if (bytes <= scratchCapacity) {
        return scratch;
    }
    unsigned char* grown = static_cast<unsigned char*>(MemAlloc(bytes));
    if (!grown) {
        return nullptr;
    }
    MemFree(scratch);
    scratch = grown;
    scratchCapacity = bytes;
    return grown;
}
