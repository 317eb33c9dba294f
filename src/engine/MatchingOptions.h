// The matching options a host sets for its window: which scan answers a chunk, and the
// folded terms kept in step with the window's own.
#pragma once

#include <windows.h>

struct EngineInstance;
class FoldedTerms;

// VEC_SET_MATCHING and VEC_MATCHING.
LRESULT SetMatching(EngineInstance* instance, LPARAM flags);
LRESULT MatchingInForce(const EngineInstance* instance);
// From an open on: whether its highlight file said its terms are UTF-8, which then match
// their words in text of any encoding the engine reads by character. False if there is no
// memory for the comparison (the terms are then compared byte for byte).
bool SetTermsInUtf8(EngineInstance* instance, bool utf8);
// The folded terms when an option is on, else null: the window's dictionary answers.
FoldedTerms* ActiveMatching(EngineInstance* instance);
// After terms were added or cleared, and when a display restarts the counts.
void MatchingTermsChanged(EngineInstance* instance);
void RestartMatchingCounts(EngineInstance* instance);
void ReleaseMatching(EngineInstance* instance);
