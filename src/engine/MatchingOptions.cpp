// Made at the first option a host sets, so a window that never sets one keeps only what it
// kept before.
#include "engine/MatchingOptions.h"

#include "engine/EngineInstance.h"
#include "highlight/FoldedTerms.h"
#include "base/Memory.h"
#include "tqxmlview.h"

#include <new>

namespace {

// Translates the host's matching flags into settings of one FoldedTerms per window, and back again
// when asked. The object is made here on first need, and a null return means there was no memory
// for it. Until it exists the other functions treat every option as off, and once made it stays,
// even with all options cleared, until ReleaseMatching.
FoldedTerms* MatchingOf(EngineInstance* instance) {
    if (!instance->matching) {
        void* block = MemAlloc(sizeof(FoldedTerms));
        if (!block) {
            return nullptr;
        }
        instance->matching = new (block) FoldedTerms();
    }
    return instance->matching;
}

} // namespace

bool SetTermsInUtf8(EngineInstance* instance, bool utf8) {
    if (!utf8) {
        // With no object there is nothing to turn off, so none is allocated for it.
        if (instance->matching) {
            instance->matching->SetCharacters(false);
        }
        return true;
    }
    FoldedTerms* matching = MatchingOf(instance);
    if (!matching) {
        return false;
    }
    matching->SetCharacters(true);
    return true;
}

LRESULT SetMatching(EngineInstance* instance, LPARAM flags) {
    // Unknown flag bits are refused, and so is a change made while hits are being sent, when the
    // loop in OnTextChunk may still be reading a list this object returned.
    if ((static_cast<ULONG_PTR>(flags) & ~static_cast<ULONG_PTR>(TQ_MATCH_ALL)) != 0 ||
        instance->emittingHits) {
        return 0;
    }
    if (!instance->matching && flags == 0) {
        return 1;
    }
    if (!MatchingOf(instance)) {
        return 0;
    }
    const unsigned folds = ((flags & TQ_MATCH_IGNORE_CASE) ? unsigned{kFoldCase} : 0u) |
                           ((flags & TQ_MATCH_IGNORE_ACCENTS) ? unsigned{kFoldAccents} : 0u);
    // The new flags replace the old ones as a whole: passing only TQ_MATCH_PREFIXES also clears
    // both folds.
    instance->matching->SetOptions(folds, (flags & TQ_MATCH_PREFIXES) != 0);
    return 1;
}

LRESULT MatchingInForce(const EngineInstance* instance) {
    const FoldedTerms* matching = instance->matching;
    if (!matching) {
        return 0;
    }
    return ((matching->Folds() & kFoldCase) ? TQ_MATCH_IGNORE_CASE : 0) |
           ((matching->Folds() & kFoldAccents) ? TQ_MATCH_IGNORE_ACCENTS : 0) |
           (matching->Prefixes() ? TQ_MATCH_PREFIXES : 0);
}

// An object that exists but is not active also gives null, which sends OnTextChunk to the plain
// dictionary.
FoldedTerms* ActiveMatching(EngineInstance* instance) {
    FoldedTerms* matching = instance->matching;
    return matching && matching->Active() ? matching : nullptr;
}

void MatchingTermsChanged(EngineInstance* instance) {
    if (instance->matching) {
        instance->matching->TermsChanged();
    }
}

void RestartMatchingCounts(EngineInstance* instance) {
    if (instance->matching) {
        instance->matching->RestartCounts();
    }
}

// The destructor is called by hand to match the placement new, and the null left behind makes a
// second call harmless.
void ReleaseMatching(EngineInstance* instance) {
    if (instance->matching) {
        instance->matching->~FoldedTerms();
        MemFree(instance->matching);
        instance->matching = nullptr;
    }
}
