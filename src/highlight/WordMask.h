// The word-byte mask of a 64-byte block, by the byte classes of the word rule: plain, and in
// vector forms (WordMaskBody.inc, compiled once per instruction set) that must give the same
// bits.
#pragma once

#include "highlight/InstructionSets.h"
#include "highlight/VectorLanes.h"
#include "text/WordClasses.h"

#include <cstdint>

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

inline uint64_t HighBytesPortable(const unsigned char* block) {
    uint64_t highs = 0;
    for (unsigned i = 0; i < 64; ++i) {
        highs |= static_cast<uint64_t>(block[i] >> 7) << i;
    }
    return highs;
}

// A block's mask in parts of one register each: one of 64 bits, or two of 32 for a 32-bit
// build, on which a 64-bit mask takes two registers and each of its shifts several
// instructions. Part 0 holds bytes 0 on.
template <class Part> struct MaskParts {
    static constexpr unsigned kBits = 8 * sizeof(Part);
    static constexpr unsigned kCount = 64 / kBits;
    Part part[kCount];
};

struct ByteClasses {
    uint32_t words;
    uint32_t stops;
    uint32_t alnums;
    uint32_t highs; // from 0x80 on
};

// The mask of a build without vectors, in the vector forms' shape.
namespace plain {
using Lanes = vector_lanes::Plain;

template <class Part, bool WithHigh = false>
inline MaskParts<Part> BlockMask(const unsigned char* block, MaskParts<Part>* high = nullptr) {
    static_assert(sizeof(Part) == 8, "the plain mask comes whole");
    if (WithHigh) {
        high->part[0] = HighBytesPortable(block);
    }
    return {{WordMaskPortable(block)}};
}
} // namespace plain

#ifdef TQ_SSE2_TARGET
namespace sse2 {
using Lanes = vector_lanes::Sse2;
#define TQ_TARGET TQ_SSE2_TARGET
#include "highlight/WordMaskBody.inc"
} // namespace sse2
#endif

#ifdef TQ_WORD_MASK_AVX2
// For processors that have AVX2 (asked at run time).
namespace avx2 {
using Lanes = vector_lanes::Avx2;
#define TQ_TARGET TQ_AVX2_TARGET
#include "highlight/WordMaskBody.inc"
} // namespace avx2
#endif

// The mask every processor the build runs on can compute.
#ifdef __SSE2__
namespace baseline = sse2;
#else
namespace baseline = plain;
#endif

} // namespace word_mask
