// The few vector operations the scanner's kernels are written in, once per instruction set:
// on bytes for the word masks, on 32-bit positions for the edge writer.
#pragma once

#include "highlight/InstructionSets.h"

#include <cstdint>

namespace vector_lanes {

// No vectors: eight positions written one by one.
struct Plain {
    using Base = uint32_t;
    // Without vectors a base is a single number, so there is nothing to spread. The function
    // exists so that code written against a lanes type can call the same names here as on the
    // vector forms.
    static Base SplatBase(uint32_t base) { return base; }
    // Returns the moved base and leaves the argument as it was, so the caller must keep the
    // result. The sum wraps modulo 2^32, as the lane additions of the vector forms do.
    static Base Advance(Base base, uint32_t by) { return base + by; }
    // base + offsets[i] into out[i], for i from 0 to 7.
    static void WriteEight(uint32_t* out, const uint8_t* offsets, Base base) {
        // All eight offsets are read and all eight slots written, however many of them the caller
        // wants, so both arrays need room for eight. Each offset is an unsigned byte widened
        // before the sum: base 128 and offset 5 give 133.
        for (unsigned i = 0; i < 8; ++i) {
            out[i] = base + offsets[i];
        }
    }
};

// The operations of one vector width that differ only in the intrinsics' names: _mm_ and
// si128 for SSE2, _mm256_ and si256 for AVX2.
#define TQ_VECTOR_LANES(TARGET, VECTOR, MM, SI)                                                    \
    using Bytes = VECTOR;                                                                          \
    static constexpr unsigned kWidth = sizeof(VECTOR);                                             \
    TARGET static Bytes Load(const unsigned char* at) {                                            \
        return MM##_loadu_##SI(reinterpret_cast<const VECTOR*>(at));                               \
    }                                                                                              \
    TARGET static Bytes Splat(char byte) {                                                         \
        return MM##_set1_epi8(byte);                                                               \
    }                                                                                              \
    TARGET static Bytes Sub(Bytes a, Bytes b) {                                                    \
        return MM##_sub_epi8(a, b);                                                                \
    }                                                                                              \
    TARGET static Bytes Min(Bytes a, Bytes b) {                                                    \
        return MM##_min_epu8(a, b);                                                                \
    }                                                                                              \
    TARGET static Bytes Equal(Bytes a, Bytes b) {                                                  \
        return MM##_cmpeq_epi8(a, b);                                                              \
    }                                                                                              \
    TARGET static Bytes Or(Bytes a, Bytes b) {                                                     \
        return MM##_or_##SI(a, b);                                                                 \
    }                                                                                              \
    TARGET static Bytes And(Bytes a, Bytes b) {                                                    \
        return MM##_and_##SI(a, b);                                                                \
    }                                                                                              \
    TARGET static Bytes AndNot(Bytes a, Bytes b) {                                                 \
        return MM##_andnot_##SI(a, b);                                                             \
    }                                                                                              \
    /* The sign bit of every byte, byte i in bit i. */                                             \
    TARGET static uint32_t Signs(Bytes bytes) {                                                    \
        return static_cast<uint32_t>(MM##_movemask_epi8(bytes));                                   \
    }                                                                                              \
    /* The positions the edge writer adds its offsets to, one in every 32-bit lane. */             \
    using Base = VECTOR;                                                                           \
    TARGET static Base SplatBase(uint32_t base) {                                                  \
        return MM##_set1_epi32(static_cast<int>(base));                                            \
    }                                                                                              \
    TARGET static Base Advance(Base base, uint32_t by) {                                           \
        return MM##_add_epi32(base, MM##_set1_epi32(static_cast<int>(by)));                        \
    }

#ifdef TQ_SSE2_TARGET
// Sixteen bytes to a vector, so a 64-byte block takes four loads, and Signs fills only the low 16
// bits of its result. A Base holds the same position in four 32-bit lanes, which is why WriteEight
// below needs two additions and two stores.
struct Sse2 {
    TQ_VECTOR_LANES(TQ_SSE2_TARGET, __m128i, _mm, si128)

    // base + offsets[i] into out[i], for i from 0 to 7.
    TQ_SSE2_TARGET static void WriteEight(uint32_t* out, const uint8_t* offsets, Base base) {
        // SSE2 has no instruction that widens bytes to 32 bits, so the offsets are interleaved
        // with zeros twice. The zeros become the high halves, which keeps an offset unsigned.
        const __m128i zero = _mm_setzero_si128();
        // The load takes exactly eight bytes and needs no alignment. Offsets 5 and 9 become the
        // bytes 5, 0, 9, 0, which are the 16-bit values 5 and 9.
        __m128i wide =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(offsets)), zero);
        // The lower four 16-bit values, widened once more, are offsets 0 to 3. The store is the
        // unaligned form because out is only sure to be aligned for a uint32_t.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         _mm_add_epi32(_mm_unpacklo_epi16(wide, zero), base));
        // The upper four values are offsets 4 to 7, so they go four slots further on and the order
        // of the offsets is kept.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4),
                         _mm_add_epi32(_mm_unpackhi_epi16(wide, zero), base));
    }
};
#endif

#ifdef TQ_WORD_MASK_AVX2
// Thirty-two bytes to a vector, so a 64-byte block takes two loads. Signs then uses all 32 bits,
// byte 31 in the top one; its result is unsigned so that widening it to 64 bits brings in zeros
// and not copies of that bit. A Base has eight lanes, one for each offset of WriteEight.
struct Avx2 {
    TQ_VECTOR_LANES(TQ_AVX2_TARGET, __m256i, _mm256, si256)

    TQ_AVX2_TARGET static void WriteEight(uint32_t* out, const uint8_t* offsets, Base base) {
        // One instruction widens the eight bytes to eight 32-bit lanes, in order and across both
        // 128-bit halves; the 256-bit unpack instructions work within each half and would need
        // reordering. It extends with zeros, so an offset of 200 stays 200.
        __m256i wide =
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(offsets)));
        // A single unaligned store fills all eight slots, 32 bytes, whatever number of them the
        // caller goes on to keep.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_add_epi32(wide, base));
    }
};
#endif

#undef TQ_VECTOR_LANES

} // namespace vector_lanes
