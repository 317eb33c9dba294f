// The places of a chunk where a term of the few-terms road may begin: where its first bytes
// stand. A kernel for SSE2 and one for AVX2, and one byte at a time for the end of a chunk
// and for processors without vectors.
#pragma once

#include "highlight/InstructionSets.h"
#include "highlight/LiteralTerms.h"

#include <cstdint>

namespace pair_candidates {

// The vector kernels take ranges in steps of this many bytes.
constexpr uint32_t kStep = 32;

// Appends every place p of [from, to) where the bytes of a prefix of the table stand,
// ascending, and returns the slot after the last; it may leave out the places after an ASCII
// letter or digit, where no word begins. The bytes at from - 1 (when from is above 0), at to
// and at to + 1 are read too, so they must lie inside the chunk. to - from is a multiple of
// kStep.
// A 32-bit Windows caller keeps its stack aligned to 4 bytes only, and the kernel compares
// with vectors it keeps on the stack, which legacy SSE instructions read only from 16.
#if defined(__i386__)
#define TQ_PAIR_REALIGN __attribute__((force_align_arg_pointer))
#else
#define TQ_PAIR_REALIGN
#endif

#define TQ_PAIR_CANDIDATES_KERNEL(TARGET)                                                          \
    TARGET TQ_PAIR_REALIGN uint32_t* CollectPairs(const literal_terms::PairTable& pairs,           \
                                                  const unsigned char* text, uint32_t from,        \
                                                  uint32_t to, uint32_t* out);

#ifdef TQ_SSE2_TARGET
namespace sse2 {
TQ_PAIR_CANDIDATES_KERNEL(TQ_SSE2_TARGET)
}
#endif
#ifdef TQ_WORD_MASK_AVX2
namespace avx2 {
// The same contract, by the table's nibbles: a byte shuffle looks up 32 halves at once, so
// the cost of a step does not grow with the number of prefixes; a place may pass that holds
// no prefix (halves of two prefixes of one bucket), which the word check turns away.
TQ_AVX2_TARGET uint32_t* CollectByNibbles(const literal_terms::PairTable& pairs,
                                          const unsigned char* text, uint32_t from, uint32_t to,
                                          uint32_t* out);
} // namespace avx2
#endif

#undef TQ_PAIR_CANDIDATES_KERNEL

// The same places of [from, to), a byte at a time, reading nothing from length on.
inline uint32_t* CollectPairsByByte(const literal_terms::PairTable& pairs,
                                    const unsigned char* text, uint32_t length, uint32_t from,
                                    uint32_t to, uint32_t* out) {
    using literal_terms::kPrefixBytes;
    for (uint32_t p = from; p < to; ++p) {
        const uint8_t begins = pairs.begins[text[p]];
        if (!begins) {
            continue;
        }
        bool passes = false;
        for (uint32_t n = 1; n <= kPrefixBytes && p + n <= length; ++n) {
            if (!((begins >> (n - 1)) & 1)) {
                continue;
            }
            for (uint32_t k = 0; k < pairs.count[n - 1]; ++k) {
                bool same = true;
                for (uint32_t i = 0; i < n; ++i) {
                    same &= pairs.bytes[n - 1][i][k] == text[p + i];
                }
                passes |= same;
            }
        }
        *out = p;
        out += passes;
    }
    return out;
}

} // namespace pair_candidates
