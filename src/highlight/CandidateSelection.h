// The words of a window that pass the term filter: their numbers go to candidates, and their
// count is returned. Word k of the window runs from edges[2k] up to edges[2k + 1].
#pragma once

#include "highlight/InstructionSets.h"
#include "highlight/TermLookup.h"

#include <cstdint>

namespace candidate_selection {

template <bool TwoBits>
uint32_t SelectCandidates(const term_lookup::Filter& filter, const unsigned char* text,
                          const uint32_t* edges, uint32_t wordCount, uint32_t* candidates);

// A 32-bit build holds a word's 64-bit head mix in two registers of its eight, spills what
// else the loop needs, and takes a third of the 64-bit build's speed (measured); eight words
// at a time in vector lanes it keeps over two thirds. A 64-bit build's own loop is faster.
#if defined(TQ_WORD_MASK_AVX2) && UINTPTR_MAX == UINT32_MAX
#define TQ_SELECT_CANDIDATES_AVX2 1
template <bool TwoBits>
TQ_AVX2_TARGET uint32_t SelectCandidatesAvx2(const term_lookup::Filter& filter,
                                             const unsigned char* text, const uint32_t* edges,
                                             uint32_t wordCount, uint32_t* candidates);
#endif

} // namespace candidate_selection
