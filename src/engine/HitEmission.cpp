// The viewer's text chunks answered with one hit request per matching word.
#include "engine/HitEmission.h"

#include <windows.h>

#include "engine/EngineInstance.h"
#include "engine/EngineWindow.h"
#include "engine/MatchingOptions.h"
#include "highlight/FoldedTerms.h"
#include "tqxmlview.h"

// Offsets are 32-bit in the contract on every build; wrap as the 32-bit sum does.
static LONG AbsoluteOffset(LONG baseOffset, int32_t start) {
    return static_cast<LONG>(static_cast<ULONG>(baseOffset) + static_cast<ULONG>(start));
}

void OnTextChunk(EngineInstance* instance, const TextChunk* chunk, WordRules rules) {
    if (!chunk || !chunk->text) {
        return;
    }
    // A chunk handed over from inside one of our own hit sends would refill the hit list
    // that the outer loop is still reading; it goes unmarked, but its words are counted.
    FoldedTerms* matching = ActiveMatching(instance);
    if (instance->emittingHits) {
        if (matching) {
            matching->CountChunk(instance->dictionary, chunk->text, chunk->length, rules);
        } else {
            instance->dictionary.CountChunk(chunk->text, chunk->length, rules);
        }
        return;
    }

    const HitList& hits =
        matching ? matching->ScanChunk(instance->dictionary, chunk->text, chunk->length, rules)
                 : instance->dictionary.ScanChunk(chunk->text, chunk->length, rules);
    instance->emittingHits = 1;
    for (int32_t k = 0; k < hits.count; ++k) {
        SendToViewer(instance, VWM_ADD_HIT, static_cast<WPARAM>(hits.lengths[k]),
                     static_cast<LPARAM>(AbsoluteOffset(chunk->baseOffset, hits.starts[k])));
    }
    instance->emittingHits = 0;

    if (instance->showFirstHit && !instance->firstHitSent && hits.count > 0) {
        instance->firstHitSent = 1;
        instance->gotoRecord.offset = AbsoluteOffset(chunk->baseOffset, hits.starts[0]);
        if (instance->viewerWindow) {
            PostMessageA(instance->viewerWindow, VWM_GOTO, 0,
                         reinterpret_cast<LPARAM>(&instance->gotoRecord));
        }
    }
}

LRESULT OnEncodedTextChunk(EngineInstance* instance, WPARAM codePage, const TextChunk* chunk) {
    switch (codePage) {
    case TQ_CODE_PAGE_UTF8:
        OnTextChunk(instance, chunk, WordRules::Utf8);
        return 1;
    case TQ_CODE_PAGE_1252:
        OnTextChunk(instance, chunk, WordRules::Windows1252);
        return 1;
    default:
        return 0;
    }
}
