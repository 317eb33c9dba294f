// The instruction sets the scanner's kernels are compiled for, and which of them this
// processor lets the scan use.
#pragma once

#ifdef __SSE2__
#include <emmintrin.h>
#define TQ_SSE2_TARGET
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define TQ_AVX2_TARGET __attribute__((target("avx2")))
#define TQ_WORD_MASK_AVX2 1
#endif
// A 32-bit x86 build may not assume SSE2, which every processor since 2004 has: its vector
// kernels are compiled for SSE2 alone and chosen when the processor has it.
#if !defined(__SSE2__) && defined(__GNUC__) && defined(__i386__)
#define TQ_SSE2_TARGET __attribute__((target("sse2")))
#define TQ_WORD_MASK_SSE2_AT_RUN_TIME 1
#endif

namespace word_mask {

// Which of the sets the build has kernels for the processor has, asked once.
struct ProcessorSets {
    bool avx2;
    bool sse2; // only asked where the build does not assume it
};

inline const ProcessorSets& Processor() {
    static const ProcessorSets sets = [] {
        ProcessorSets found{false, false};
#if defined(TQ_WORD_MASK_AVX2) || defined(TQ_WORD_MASK_SSE2_AT_RUN_TIME)
        __builtin_cpu_init();
#endif
#ifdef TQ_WORD_MASK_AVX2
        found.avx2 = __builtin_cpu_supports("avx2") != 0;
#endif
#ifdef TQ_WORD_MASK_SSE2_AT_RUN_TIME
        found.sse2 = __builtin_cpu_supports("sse2") != 0;
#endif
        return found;
    }();
    return sets;
}

inline bool HaveAvx2() {
    return Processor().avx2;
}

inline bool HaveSse2() {
    return Processor().sse2;
}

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

inline bool UseAvx2() {
    return Avx2Allowed() && HaveAvx2();
}

inline bool UseSse2AtRunTime() {
    return Sse2Allowed() && HaveSse2();
}

} // namespace word_mask
