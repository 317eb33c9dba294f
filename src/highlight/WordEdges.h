// The word edges of a window of 64-byte blocks (the first byte of each word, the first byte
// after it), by the byte rules or by character, in one kernel per instruction set. For the
// scan's driver alone: compiled into its object, the kernels' callers are in the compiler's
// sight, which keeps their registers across the calls and knows the bounds of their
// arguments.
#pragma once

#include "highlight/BitPositions.h"
#include "highlight/InstructionSets.h"
#include "highlight/WordClasses.h"
#include "highlight/WordMask.h"
#include "highlight/WordRules.h"

#include <cstddef>
#include <cstdint>

namespace word_edges {

constexpr size_t kBlock = 64;

// The bytes of a character that runs on past the end of a block, for the block after it.
struct CharacterCarry {
    uint32_t bytes; // 0 to 3
    bool word;
};

// In each instruction set's namespace, CollectEdges and CollectCharacterEdges append the
// positions of the edges of the blocks from base up to end and return the slot after the
// last; they may write 8 slots past it. Bytes from length on belong to somebody else's scan.
// inWord says whether a word runs on from the block before.
namespace {

using word_mask::MaskParts;

// The bits of a part of a mask whose first bit stands for byte from, of the bytes below
// inside.
template <class Part> inline Part InsideBits(uint32_t inside, uint32_t from) {
    constexpr uint32_t kBits = 8 * sizeof(Part);
    if (inside >= from + kBits) {
        return ~Part{0};
    }
    return inside > from ? (Part{1} << (inside - from)) - 1 : Part{0};
}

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

namespace baseline {
using namespace word_mask::baseline;
using EdgePart = uint64_t;
#define TQ_TARGET
#include "highlight/WordEdgesBody.inc"
} // namespace baseline

#ifdef TQ_WORD_MASK_SSE2_AT_RUN_TIME
namespace sse2 {
using namespace word_mask::sse2;
using EdgePart = uint64_t;
#define TQ_TARGET TQ_SSE2_TARGET
#include "highlight/WordEdgesBody.inc"
} // namespace sse2
#endif

#ifdef TQ_WORD_MASK_AVX2
namespace avx2 {
using namespace word_mask::avx2;
// A 64-bit build's mask in one register, a 32-bit build's in two halves of one each.
#if UINTPTR_MAX == UINT32_MAX
using EdgePart = uint32_t;
#else
using EdgePart = uint64_t;
#endif
#define TQ_TARGET TQ_AVX2_TARGET
#include "highlight/WordEdgesBody.inc"
} // namespace avx2
#endif

} // namespace

} // namespace word_edges
