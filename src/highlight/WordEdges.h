// The word edges of a window of 64-byte blocks (the first byte of each word, the first byte
// after it), by the byte rules or by character, in one kernel per instruction set.
#pragma once

#include "highlight/InstructionSets.h"
#include "text/WordRules.h"

#include <cstddef>
#include <cstdint>

namespace word_edges {

constexpr size_t kBlock = 64;

// The bytes of a character that runs on past the end of a block, for the block after it.
struct CharacterCarry {
    uint32_t bytes; // 0 to 3
    bool word;
};

// Both kernels append the positions of the edges of the blocks from base up to end and
// return the slot after the last; they may write 8 slots past it. Bytes from length on
// belong to somebody else's scan. inWord says whether a word runs on from the block before.
#define TQ_WORD_EDGES_KERNELS(TARGET)                                                              \
    TARGET uint32_t* CollectEdges(const unsigned char* text, uint32_t base, uint32_t end,          \
                                  uint32_t length, uint64_t& inWord, uint32_t* out);               \
    TARGET uint32_t* CollectCharacterEdges(const unsigned char* text, uint32_t base, uint32_t end, \
                                           uint32_t length, WordRules rules, uint64_t& inWord,     \
                                           CharacterCarry& carry, uint32_t* out);

// By the vectors every processor the build runs on has.
namespace baseline {
TQ_WORD_EDGES_KERNELS()
}
#ifdef TQ_WORD_MASK_SSE2_AT_RUN_TIME
// A 32-bit build's on a processor that has SSE2, which the build does not assume.
namespace sse2 {
TQ_WORD_EDGES_KERNELS(TQ_SSE2_TARGET)
}
#endif
#ifdef TQ_WORD_MASK_AVX2
namespace avx2 {
TQ_WORD_EDGES_KERNELS(TQ_AVX2_TARGET)
}
#endif

#undef TQ_WORD_EDGES_KERNELS

} // namespace word_edges
