// The word-byte mask of a 64-byte block, by the byte classes of the word rule: plain, and in
// vector forms that must give the same bits.
#pragma once

#include "text/WordClasses.h"

#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#define TQ_SSE2_TARGET
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define TQ_WORD_MASK_AVX2 1
#endif
// A 32-bit x86 build may not assume SSE2, which every processor since 2004 has: its vector
// mask is compiled for SSE2 alone and chosen when the processor has it.
#if !defined(__SSE2__) && defined(__GNUC__) && defined(__i386__)
#define TQ_SSE2_TARGET __attribute__((target("sse2")))
#define TQ_WORD_MASK_SSE2_AT_RUN_TIME 1
#endif

namespace word_mask {

using word_classes::kAlnum;
using word_classes::kByteClass;
using word_classes::kFullStop;
using word_classes::kWordByte;

inline uint64_t StartsWithAlnum(const unsigned char* bytes) {
    return (kByteClass.of[*bytes] & kAlnum) ? 1 : 0;
}

// Bit i set when block[i] belongs to a word. Reads 65 bytes: the 65th decides a full stop
// in the last place, so a chunk's end must be followed by a byte that is no digit or letter.
inline uint64_t WordMaskPortable(const unsigned char* block) {
    uint64_t words = 0;
    uint64_t stops = 0;
    uint64_t alnums = 0;
    for (unsigned i = 0; i < 64; ++i) {
        uint64_t byteClass = kByteClass.of[block[i]];
        words |= (byteClass & kWordByte) << i;
        stops |= ((byteClass >> 1) & 1) << i;
        alnums |= ((byteClass >> 2) & 1) << i;
    }
    uint64_t alnumFollows = (alnums >> 1) | (StartsWithAlnum(block + 64) << 63);
    return words | (stops & alnumFollows);
}

#ifdef TQ_SSE2_TARGET
TQ_SSE2_TARGET inline __m128i InRange(__m128i bytes, char low, char span) {
    __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8(low));
    return _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(span)), offset);
}

// With WithHigh, also the bytes from 0x80 on into *high: those that the character rules
// look at again.
template <bool WithHigh = false>
TQ_SSE2_TARGET inline uint64_t WordMaskSse2(const unsigned char* block, uint64_t* high = nullptr) {
    uint64_t words = 0;
    uint64_t stops = 0;
    uint64_t alnums = 0;
    uint64_t highs = 0;
    for (unsigned i = 0; i < 4; ++i) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
        __m128i letters = InRange(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), 'a', 25);
        __m128i alnum = _mm_or_si128(letters, InRange(bytes, '0', 9));
        __m128i quotes = InRange(bytes, static_cast<char>(0x91), 1);
        // The sign bit of each byte marks the upper half, where only the quotes split.
        __m128i upper = _mm_andnot_si128(quotes, bytes);
        __m128i word =
            _mm_or_si128(_mm_or_si128(alnum, upper), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7F)));
        unsigned shift = 16 * i;
        words |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(word))) << shift;
        stops |= static_cast<uint64_t>(static_cast<uint16_t>(
                     _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.')))))
                 << shift;
        alnums |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(alnum))) << shift;
        if (WithHigh) {
            highs |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(bytes)))
                     << shift;
        }
    }
    if (WithHigh) {
        *high = highs;
    }
    uint64_t alnumFollows = (alnums >> 1) | (StartsWithAlnum(block + 64) << 63);
    return words | (stops & alnumFollows);
}
#endif

#ifdef TQ_WORD_MASK_AVX2
// The same mask, 32 bytes at a step, for processors that have AVX2 (asked at run time).
__attribute__((target("avx2"))) inline __m256i InRangeAvx2(__m256i bytes, char low, char span) {
    __m256i offset = _mm256_sub_epi8(bytes, _mm256_set1_epi8(low));
    return _mm256_cmpeq_epi8(_mm256_min_epu8(offset, _mm256_set1_epi8(span)), offset);
}

template <bool WithHigh = false>
__attribute__((target("avx2"))) inline uint64_t WordMaskAvx2(const unsigned char* block,
                                                             uint64_t* high = nullptr) {
    uint64_t words = 0;
    uint64_t stops = 0;
    uint64_t alnums = 0;
    uint64_t highs = 0;
    for (unsigned i = 0; i < 2; ++i) {
        __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32 * i));
        __m256i letters = InRangeAvx2(_mm256_or_si256(bytes, _mm256_set1_epi8(0x20)), 'a', 25);
        __m256i alnum = _mm256_or_si256(letters, InRangeAvx2(bytes, '0', 9));
        __m256i quotes = InRangeAvx2(bytes, static_cast<char>(0x91), 1);
        __m256i upper = _mm256_andnot_si256(quotes, bytes);
        __m256i word = _mm256_or_si256(_mm256_or_si256(alnum, upper),
                                       _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(0x7F)));
        unsigned shift = 32 * i;
        words |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(word))) << shift;
        stops |= static_cast<uint64_t>(static_cast<uint32_t>(
                     _mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('.')))))
                 << shift;
        alnums |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(alnum)))
                  << shift;
        if (WithHigh) {
            highs |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(bytes)))
                     << shift;
        }
    }
    if (WithHigh) {
        *high = highs;
    }
    uint64_t alnumFollows = (alnums >> 1) | (StartsWithAlnum(block + 64) << 63);
    return words | (stops & alnumFollows);
}

// WordMaskAvx2 as its two 32-bit halves, bytes 0 to 31 and 32 to 63: for 32-bit builds, on
// which a 64-bit mask takes two registers and each of its shifts several instructions.
struct MaskHalves {
    uint32_t low;
    uint32_t high;
};

__attribute__((target("avx2"))) inline uint32_t WordMaskAvx2Half(__m256i bytes, uint32_t* stops,
                                                                 uint32_t* alnums) {
    __m256i letters = InRangeAvx2(_mm256_or_si256(bytes, _mm256_set1_epi8(0x20)), 'a', 25);
    __m256i alnum = _mm256_or_si256(letters, InRangeAvx2(bytes, '0', 9));
    __m256i quotes = InRangeAvx2(bytes, static_cast<char>(0x91), 1);
    __m256i upper = _mm256_andnot_si256(quotes, bytes);
    __m256i word = _mm256_or_si256(_mm256_or_si256(alnum, upper),
                                   _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(0x7F)));
    *stops = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('.'))));
    *alnums = static_cast<uint32_t>(_mm256_movemask_epi8(alnum));
    return static_cast<uint32_t>(_mm256_movemask_epi8(word));
}

__attribute__((target("avx2"))) inline MaskHalves WordMaskAvx2Halves(const unsigned char* block) {
    uint32_t lowStops, lowAlnums, highStops, highAlnums;
    const uint32_t low = WordMaskAvx2Half(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block)), &lowStops, &lowAlnums);
    const uint32_t high = WordMaskAvx2Half(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32)), &highStops, &highAlnums);
    const uint32_t lowFollows = (lowAlnums >> 1) | (highAlnums << 31);
    const uint32_t highFollows =
        (highAlnums >> 1) | (static_cast<uint32_t>(StartsWithAlnum(block + 64)) << 31);
    return {low | (lowStops & lowFollows), high | (highStops & highFollows)};
}

inline bool HaveAvx2() {
    static const bool have = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
    return have;
}
#endif

#ifdef TQ_WORD_MASK_SSE2_AT_RUN_TIME
inline bool HaveSse2() {
    static const bool have = (__builtin_cpu_init(), __builtin_cpu_supports("sse2") != 0);
    return have;
}
#endif

// Test seams: cleared, the scanner keeps to the code that every processor runs (AVX2), or on
// a 32-bit build to the code that needs no vector instructions at all (SSE2).
inline bool& Avx2Allowed() {
    static bool allowed = true;
    return allowed;
}

inline bool& Sse2Allowed() {
    static bool allowed = true;
    return allowed;
}

// Whether SSE2, which the build does not assume, is there to be used.
inline bool UseSse2AtRunTime() {
#ifdef TQ_WORD_MASK_SSE2_AT_RUN_TIME
    return Sse2Allowed() && HaveSse2();
#else
    return false;
#endif
}

inline bool UseAvx2() {
#ifdef TQ_WORD_MASK_AVX2
    return Avx2Allowed() && HaveAvx2();
#else
    return false;
#endif
}

inline uint64_t WordMask(const unsigned char* block) {
#ifdef __SSE2__
    return WordMaskSse2(block);
#else
    return WordMaskPortable(block);
#endif
}

inline uint64_t HighBytesPortable(const unsigned char* block) {
    uint64_t highs = 0;
    for (unsigned i = 0; i < 64; ++i) {
        highs |= static_cast<uint64_t>(block[i] >> 7) << i;
    }
    return highs;
}

// WordMask, and the bytes from 0x80 on into *high.
inline uint64_t WordMaskAndHighBytes(const unsigned char* block, uint64_t* high) {
#ifdef __SSE2__
    return WordMaskSse2<true>(block, high);
#else
    *high = HighBytesPortable(block);
    return WordMaskPortable(block);
#endif
}

} // namespace word_mask
