// The prefix kernels: the one that compares bytes, compiled for SSE2 (the body opens the
// namespace TQ_PAIR_SET with TQ_PAIR_LANES as its Lanes), and the one that looks their halves
// up by byte shuffles, which AVX2 has and SSE2 lacks, faster on AVX2 for one term or sixteen.
#include "highlight/PairCandidates.h"

#include "highlight/VectorLanes.h"
#include "text/WordClasses.h"

namespace pair_candidates {

#ifdef TQ_SSE2_TARGET
#define TQ_PAIR_SET sse2
#define TQ_PAIR_LANES vector_lanes::Sse2
#define TQ_TARGET TQ_SSE2_TARGET
#include "highlight/PairCandidatesBody.inc"
#endif

#ifdef TQ_WORD_MASK_AVX2
namespace avx2 {

using Lanes = vector_lanes::Avx2;

// A bit for each ASCII letter or digit among the bytes.
TQ_AVX2_TARGET inline uint32_t AlnumSigns(__m256i bytes) {
    const __m256i letter =
        _mm256_sub_epi8(_mm256_or_si256(bytes, _mm256_set1_epi8(0x20)), _mm256_set1_epi8('a'));
    const __m256i digit = _mm256_sub_epi8(bytes, _mm256_set1_epi8('0'));
    return Lanes::Signs(
        _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_min_epu8(letter, _mm256_set1_epi8(25)), letter),
                        _mm256_cmpeq_epi8(_mm256_min_epu8(digit, _mm256_set1_epi8(9)), digit)));
}

// The buckets of one byte of 32 places, from the two tables of its halves.
TQ_AVX2_TARGET inline __m256i Buckets(__m256i bytes, __m256i low, __m256i high) {
    const __m256i halves = _mm256_set1_epi8(0x0F);
    return _mm256_and_si256(
        _mm256_shuffle_epi8(low, _mm256_and_si256(bytes, halves)),
        _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(bytes, 4), halves)));
}

TQ_AVX2_TARGET inline __m256i Table(const uint8_t* sixteen) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sixteen)));
}

TQ_AVX2_TARGET uint32_t* CollectByNibbles(const literal_terms::PairTable& pairs,
                                          const unsigned char* text, uint32_t from, uint32_t to,
                                          uint32_t* out) {
    static_assert(literal_terms::kPrefixBytes == 3, "three bytes of each place are looked up");
    const __m256i low0 = Table(pairs.nibbles[0][0]);
    const __m256i high0 = Table(pairs.nibbles[0][1]);
    const __m256i low1 = Table(pairs.nibbles[1][0]);
    const __m256i high1 = Table(pairs.nibbles[1][1]);
    const __m256i low2 = Table(pairs.nibbles[2][0]);
    const __m256i high2 = Table(pairs.nibbles[2][1]);
    const __m256i none = _mm256_setzero_si256();
    uint32_t alnumBefore =
        from > 0 && (word_classes::kByteClass.of[text[from - 1]] & word_classes::kAlnum) ? 1 : 0;
    for (uint32_t i = from; i < to; i += 32) {
        const __m256i here = Lanes::Load(text + i);
        const __m256i found =
            _mm256_and_si256(_mm256_and_si256(Buckets(here, low0, high0),
                                              Buckets(Lanes::Load(text + i + 1), low1, high1)),
                             Buckets(Lanes::Load(text + i + 2), low2, high2));
        const uint32_t alnums = AlnumSigns(here);
        const uint32_t inside = (alnums << 1) | alnumBefore;
        alnumBefore = alnums >> 31;
        const uint32_t passed = ~Lanes::Signs(_mm256_cmpeq_epi8(found, none));
        for (uint32_t bits = passed & ~inside; bits; bits &= bits - 1) {
            *out++ = i + static_cast<uint32_t>(__builtin_ctz(bits));
        }
    }
    return out;
}

} // namespace avx2
#endif

} // namespace pair_candidates
