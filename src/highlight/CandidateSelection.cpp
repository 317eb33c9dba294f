// The words of a window that pass the term filter, the candidates the dictionary is asked
// about: a plain kernel and, for 32-bit builds, one in AVX2 lanes.
#include "highlight/CandidateSelection.h"

#include "highlight/BitPositions.h"

namespace candidate_selection {

// Every word is held against the filter, without a branch on the answer; the numbers of those
// that pass go to candidates.
template <bool TwoBits>
uint32_t SelectCandidates(const term_lookup::Filter& filter, const unsigned char* text,
                          const uint32_t* edges, uint32_t wordCount, uint32_t* candidates) {
    // The filter is copied and the slot written is a pointer, so that on a processor with few
    // registers the count stays in one instead of going through memory at every word.
    // The word's number is counted in size_t, so that twice it cannot wrap and its edges are
    // read with one scaled address each, as when the caller's bound on it was in sight.
    const term_lookup::Filter bits = filter;
    uint32_t* next = candidates;
    for (size_t k = 0; k < wordCount; ++k) {
        uint32_t start = edges[2 * k];
        *next = static_cast<uint32_t>(k);
        next += bits.MayHold<TwoBits>(
            term_lookup::PaddedHeadMix(text + start, edges[2 * k + 1] - start));
    }
    return static_cast<uint32_t>(next - candidates);
}

#ifdef TQ_SELECT_CANDIDATES_AVX2
// SelectCandidates eight words at a step: their first 8 bytes and the filter's bits are
// gathered, and the head mix's bits 32 to 63, all the filter looks at, are computed from
// 32-bit halves.
template <bool TwoBits>
TQ_AVX2_TARGET uint32_t SelectCandidatesAvx2(const term_lookup::Filter& filter,
                                             const unsigned char* text, const uint32_t* edges,
                                             uint32_t wordCount, uint32_t* candidates) {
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

template uint32_t SelectCandidates<false>(const term_lookup::Filter&, const unsigned char*,
                                          const uint32_t*, uint32_t, uint32_t*);
template uint32_t SelectCandidates<true>(const term_lookup::Filter&, const unsigned char*,
                                         const uint32_t*, uint32_t, uint32_t*);
#ifdef TQ_SELECT_CANDIDATES_AVX2
template uint32_t SelectCandidatesAvx2<false>(const term_lookup::Filter&, const unsigned char*,
                                              const uint32_t*, uint32_t, uint32_t*);
template uint32_t SelectCandidatesAvx2<true>(const term_lookup::Filter&, const unsigned char*,
                                             const uint32_t*, uint32_t, uint32_t*);
#endif

} // namespace candidate_selection
