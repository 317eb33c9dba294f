// The places of a chunk where a term of the few-terms road may begin: its first byte, and its
// second byte after it. One kernel per instruction set, and one byte at a time for the end of
// a chunk and for processors without vectors.
#pragma once

#include "highlight/InstructionSets.h"
#include "highlight/LiteralTerms.h"

#include <cstdint>

namespace pair_candidates {

// The vector kernels take ranges in steps of this many bytes.
constexpr uint32_t kStep = 32;

// Appends every place p of [from, to) whose byte and the byte after it make a pair of the
// table, ascending, and returns the slot after the last; it may leave out the places after an
// ASCII letter or digit, where no word begins. The bytes at from - 1 (when from is above 0)
// and at to are read too, so they must lie inside the chunk. to - from is a multiple of
// kStep.
#define TQ_PAIR_CANDIDATES_KERNEL(TARGET)                                                          \
    TARGET uint32_t* CollectPairs(const literal_terms::PairTable& pairs,                           \
                                  const unsigned char* text, uint32_t from, uint32_t to,           \
                                  uint32_t* out);

#ifdef TQ_SSE2_TARGET
namespace sse2 {
TQ_PAIR_CANDIDATES_KERNEL(TQ_SSE2_TARGET)
}
#endif
#ifdef TQ_WORD_MASK_AVX2
namespace avx2 {
TQ_PAIR_CANDIDATES_KERNEL(TQ_AVX2_TARGET)
}
#endif

#undef TQ_PAIR_CANDIDATES_KERNEL

// The same places of [from, to), a byte at a time, reading nothing from length on.
inline uint32_t* CollectPairsByByte(const literal_terms::PairTable& pairs,
                                    const unsigned char* text, uint32_t length, uint32_t from,
                                    uint32_t to, uint32_t* out) {
    for (uint32_t p = from; p < to; ++p) {
        const uint8_t begins = pairs.begins[text[p]];
        if (!begins) {
            continue;
        }
        bool passes = (begins & literal_terms::kBeginsSingle) != 0;
        if (!passes && p + 1 < length) {
            for (uint32_t k = 0; k < pairs.pairCount; ++k) {
                passes |= pairs.first[k] == text[p] && pairs.second[k] == text[p + 1];
            }
        }
        *out = p;
        out += passes;
    }
    return out;
}

} // namespace pair_candidates
