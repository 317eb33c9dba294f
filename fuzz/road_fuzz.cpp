// libFuzzer target: the whole road, a fuzzed highlight file opened and displayed and a fuzzed
// document scanned, through our Win32 layer with a plain host and viewer.
#include "FuzzPeers.h"
#include "reference/HighlightReading.h"
#include "reference/Terms.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Win32Emu.h"
#include "engine/DeferredDisplay.h"
#include "base/Memory.h"

namespace {

using peers::Check;

// Drawn once in Road and then left unchanged, so both opens of a run follow the same choices.
struct Choices {
    bool showFirstHit;
    bool openTwice;
    bool realTimer; // wait for the platform's tick rather than posting it
    bool options;
    long failAt; // 0: nothing refused
    // Handed to MemFaultSet together with failAt.
    bool persistent;
};

// Six draws in eight give small chunks that cut words often, one gives a size next to the 16-bit
// limits, and one anything up to 100000. Zero comes only from the list of fixed sizes.
uint32_t ChunkSize(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange<int>(0, 7)) {
    case 0:
        return input.PickValueInArray<uint32_t>({0, 32767, 32768, 65535, 65536, 70001});
    case 1:
        return input.ConsumeIntegralInRange<uint32_t>(1, 100000);
    default:
        return input.ConsumeIntegralInRange<uint32_t>(1, 64);
    }
}

// The hits of the document handed over in the viewer's chunks, as the model finds them;
// the model counts the occurrences as it goes. A viewer that hands a chunk back from inside
// each hit request has that chunk's words counted too.
std::vector<HitRequest> ExpectedHits(reference::Terms& model, const std::vector<uint32_t>& sizes,
                                     const std::string& document) {
    const reference::Rules rules =
        viewerScript.codePage == TQ_CODE_PAGE_UTF8   ? reference::Rules::Utf8
        : viewerScript.codePage == TQ_CODE_PAGE_1252 ? reference::Rules::Windows1252
                                                     : reference::Rules::Bytes;
    const std::string& nested = peers::kChunkFromInsideHit;
    std::vector<HitRequest> hits;
    size_t done = 0, turn = 0;
    do {
        uint32_t size = sizes[turn++ % sizes.size()];
        size = static_cast<uint32_t>(std::min<size_t>(size, document.size() - done));
        auto found = model.Scan(reinterpret_cast<const unsigned char*>(document.data()) + done,
                                size, static_cast<int64_t>(done), rules);
        for (const reference::Hit& hit : found) {
            hits.push_back({static_cast<WPARAM>(hit.length), static_cast<LPARAM>(hit.offset)});
            if (peers::ChunkFromInsideHit()) {
                model.Scan(nested);
            }
        }
        done += size;
        if (size == 0 && turn > sizes.size()) {
            break;
        }
    } while (done < document.size());
    return hits;
}

// Whatever is marked short of memory is still an occurrence of a term.
void CheckWellFormed(const std::vector<HitRequest>& hits, reference::Terms every,
                     const std::vector<uint32_t>& sizes, const std::string& document) {
    std::set<std::pair<LPARAM, WPARAM>> possible;
    for (const HitRequest& hit : ExpectedHits(every, sizes, document)) {
        possible.insert({hit.offset, hit.length});
    }
    for (const HitRequest& hit : hits) {
        Check(possible.count({hit.offset, hit.length}) == 1,
              "a hit that is no occurrence of a term");
    }
}

// Short of memory only the dictionary knows which terms it kept.
reference::Terms TermsOf(const TermDictionary& dictionary) {
    // Takes over texts, instance numbers and counts, so that later comparisons start from what the
    // dictionary really holds.
    reference::Terms model;
    for (const TermEntry* entry = dictionary.entries; entry; entry = entry->next) {
        reference::Term& term = model.terms[entry->text];
        term.stored.assign(entry->instances, entry->instances + entry->instanceCount);
        term.occurrenceCount = entry->occurrenceCount;
    }
    return model;
}

// Each entry must be in the model with the same numbers in the same order; the equal totals at the
// end then rule out a term that the dictionary lacks.
void CompareTerms(const TermDictionary& dictionary, const reference::Terms& model) {
    size_t entries = 0;
    for (const TermEntry* entry = dictionary.entries; entry; entry = entry->next, ++entries) {
        auto found = model.terms.find(entry->text);
        Check(found != model.terms.end(), "a term the file does not add");
        const std::vector<int32_t>& stored = found->second.stored;
        Check(std::vector<int32_t>(entry->instances, entry->instances + entry->instanceCount) ==
                  stored,
              "a term's instance numbers");
        Check(entry->occurrenceCount == found->second.occurrenceCount, "a term's count");
    }
    Check(entries == model.terms.size(), "the number of terms");
}

// One open of the highlight file and, when it starts the timer, its display. The model holds
// the terms of the road so far, read from the file by its own rules. A display that marks
// something adds the offset of its first hit to firstHits.
void OpenAndDisplay(HWND engine, const std::string& path, const reference::HighlightReading& file,
                    reference::Terms& model, const Choices& choices, std::vector<LONG>& firstHits) {
    EngineInstance* instance = InstanceOf(engine);
    const long refusedBefore = MemFaultInjected();
    const size_t failuresBefore = peers::host.postedFailures;
    LRESULT answer = peers::SendOpen(engine, path.c_str());
    Check(answer == 0 || answer == 1, "the open answers 0 or 1");
    Check((answer == 1) == (instance->viewerWindow != nullptr), "a viewer exactly after success");
    const bool timer = Win32EmuTimerCount(engine) == 1;
    Check(timer == (answer == 1 && instance->documentPath[0] != 0), "the timer runs when due");
    peers::Drain();
    const bool refusedInOpen = MemFaultInjected() > refusedBefore;
    Check(peers::host.postedFailures - failuresBefore <= (refusedInOpen ? 1u : 0u),
          "a report from an open of an existing file");
    if (!refusedInOpen) {
        Check(answer == (file.Opens(sizeof instance->documentPath) ? 1 : 0),
              "the open answers as the file reads");
        if (file.isHighlightFile) {
            for (const reference::TermAddition& addition : file.additions) {
                model.Add(addition.text, addition.instance);
            }
        }
        CompareTerms(instance->dictionary, model);
    } else {
        for (const TermEntry* entry = instance->dictionary.entries; entry; entry = entry->next) {
            Check(model.Has(entry->text) || file.contents.count(entry->text) == 1,
                  "a term no location of the file holds");
        }
        model = TermsOf(instance->dictionary);
    }
    if (!timer) {
        return;
    }

    model.RestartCounts(); // every display numbers its document afresh
    const reference::Terms every = model.EveryOccurrence();
    const size_t hitsBefore = HitsIn(viewerLog).size();
    const size_t queries = peers::DisplayQueries();
    const size_t failures = peers::host.postedFailures;
    const long refusedBeforeDisplay = MemFaultInjected();
    if (choices.realTimer) {
        // The tick may come late on a loaded machine; libFuzzer's own timeout (10 s) still
        // catches a display that never comes.
        hostkit::PumpUntil([queries] { return peers::DisplayQueries() != queries; }, 8000);
    } else {
        // The message the platform would dispatch for the tick.
        PostMessageA(engine, WM_TIMER, TQ_DISPLAY_TIMER_ID, reinterpret_cast<LPARAM>(VEWndProc));
    }
    peers::Drain();
    Check(peers::DisplayQueries() == queries + 1, "one display per open");
    Check(Win32EmuTimerCount(engine) == 0, "the tick stops the timer");
    Check(peers::host.postedFailures - failures == (viewerScript.displayAnswer == 1 ? 0u : 1u),
          "a failed display and only that is reported");

    // Every word of the document is counted, even where its hits could not be kept.
    const std::vector<HitRequest> logged = HitsIn(viewerLog);
    std::vector<HitRequest> hits(logged.begin() + static_cast<std::ptrdiff_t>(hitsBefore),
                                 logged.end());
    if (!hits.empty()) {
        firstHits.push_back(static_cast<LONG>(hits[0].offset));
    }
    std::vector<HitRequest> expected =
        ExpectedHits(model, viewerScript.chunkSizes, *viewerScript.document);
    if (MemFaultInjected() == refusedBeforeDisplay) {
        Check(hits.size() == expected.size(), "number of hits");
        for (size_t k = 0; k < hits.size(); ++k) {
            Check(hits[k].length == expected[k].length && hits[k].offset == expected[k].offset,
                  "a hit's length or offset");
        }
    } else {
        CheckWellFormed(hits, every, viewerScript.chunkSizes, *viewerScript.document);
        // The chunks handed back follow the hit requests that were sent, which only the
        // engine knows short of memory.
        if (peers::ChunkFromInsideHit()) {
            model = TermsOf(instance->dictionary);
        }
    }
}

void Road(FuzzedDataProvider& input) {
    Choices choices;
    choices.showFirstHit = input.ConsumeBool();
    choices.openTwice = input.ConsumeBool();
    choices.realTimer = input.ConsumeIntegralInRange<int>(0, 15) == 0;
    choices.options = input.ConsumeBool();
    choices.failAt = input.ConsumeIntegralInRange<int>(0, 3) == 0
                         ? input.ConsumeIntegralInRange<long>(1, 400)
                         : 0;
    choices.persistent = input.ConsumeBool();

    peers::ResetState();
    viewerScript.displayAnswer = input.ConsumeIntegralInRange<int>(0, 7) == 0 ? 2 : 1;
    peers::HandChunkFromInsideHit(input.ConsumeIntegralInRange<int>(0, 7) == 0);
    viewerScript.codePage = input.PickValueInArray<WPARAM>(
        {0, 0, TQ_CODE_PAGE_UTF8, TQ_CODE_PAGE_UTF8, TQ_CODE_PAGE_1252, 437});
    peers::host.callbackStatus = input.PickValueInArray<LONG>({0, 200, 1, 404});
    viewerScript.chunkSizes.clear();
    for (int n = input.ConsumeIntegralInRange<int>(1, 4); n > 0; --n) {
        viewerScript.chunkSizes.push_back(ChunkSize(input));
    }
    const int repeat = input.ConsumeIntegralInRange<int>(1, 40);

    std::string highlight = input.ConsumeRandomLengthString(1 << 16);
    std::string base = input.ConsumeRemainingBytesAsString();
    for (int r = 0; r < repeat; ++r) {
        *viewerScript.document += base;
    }

    const std::string path = peers::ScratchPath("road") + ".xml";
    peers::WriteFile(path, reinterpret_cast<const uint8_t*>(highlight.data()), highlight.size());

    peers::Host host;
    const int windows = Win32EmuWindowCount();
    MemFaultSet({choices.failAt, choices.persistent});
    HWND engine = host.CreateEngine();
    if (!engine) {
        Check(choices.failAt == 1, "only a refused instance fails the creation");
        MemFaultReset();
        return;
    }
    if (choices.options) {
        LONG array[] = {3, 1, 2, 3};
        for (WPARAM option : {1, 2, 3, 8, 10}) {
            Check(SendMessageA(engine, VWM_OPTION, option,
                               option == 2 ? reinterpret_cast<LPARAM>(array) : 7) == 1,
                  "a cached option answers 1");
        }
    }
    if (choices.showFirstHit) {
        Check(SendMessageA(engine, VEM_CONTROL, VEC_SHOW_FIRST_HIT, 0) == 1, "show first hit");
    }

    const reference::HighlightReading file = reference::ReadHighlightFile(highlight);
    reference::Terms model;
    std::vector<LONG> firstHits;
    OpenAndDisplay(engine, path, file, model, choices, firstHits);
    if (choices.openTwice) {
        OpenAndDisplay(engine, path, file, model, choices, firstHits);
    }

    if (choices.showFirstHit) {
        Check(peers::GotoOffsets() == firstHits, "one go-to request per display with hits");
    } else {
        Check(peers::GotoOffsets().empty(), "no go-to request without the flag");
    }

    Check(DestroyWindow(engine) != FALSE, "the engine window can be destroyed");
    peers::Drain();
    MemFaultReset();
    Check(Win32EmuWindowCount() == windows, "the viewer went with the engine window");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Both baselines are taken before anything of this run exists.
    const long live = MemLiveBlocks();
    const int windows = Win32EmuWindowCount();
    {
        // The block ends the life of everything the run created before blocks and windows are
        // counted.
        FuzzedDataProvider input(data, size);
        Road(input);
    }
    // Messages posted during the teardown may still hold blocks, so they are handled before the
    // counts.
    peers::Drain();
    Check(MemLiveBlocks() == live, "blocks left after the road");
    Check(Win32EmuWindowCount() == windows, "windows left after the road");
    Check(Win32EmuTimerCount(nullptr) == 0, "thread timers left after the road");
    return 0;
}
