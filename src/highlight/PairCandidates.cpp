// The pair kernels, compiled once for each instruction set the build may use: the body opens
// the namespace TQ_PAIR_SET with TQ_PAIR_LANES as its Lanes.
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
#define TQ_PAIR_SET avx2
#define TQ_PAIR_LANES vector_lanes::Avx2
#define TQ_TARGET TQ_AVX2_TARGET
#include "highlight/PairCandidatesBody.inc"
#endif

} // namespace pair_candidates
