// The edge kernels, compiled once for each instruction set the build may use.
#include "highlight/WordEdges.h"

#include "highlight/BitPositions.h"
#include "text/WordClasses.h"
#include "highlight/WordMask.h"

namespace word_edges {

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

} // namespace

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

} // namespace word_edges
