// Every allocation of the whole road refused in turn, once and from then on: each run gives the
// answers of its failure, leaks nothing and leaves a window that can be destroyed.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/DeferredDisplay.h"
#include "file/FileUrl.h"
#include "support/EngineInsides.h"
#include "support/Records.h"
#include "support/OpenFixture.h"
#include "support/DictionaryModel.h"
#include "support/WindowCount.h"

namespace {

const char kDocument[] = "The budget for this year. Budget talks: the budget, a forecast.\n"
                         "Next budget; the forecast again and a last budget.\n";
const uint32_t kChunkSize = 24; // several chunks, some of them cutting words

// The terms the worked example adds, with their instance numbers, in file order.
struct Addition {
    const char* text;
    int32_t instance;
};
const Addition kWorkedExampleTerms[] = {{"budget", 1}, {"budget", 3}, {"forecast", -1}};

reference::Terms AddAll(reference::Terms model) {
    for (const Addition& add : kWorkedExampleTerms) {
        model.Add(add.text, add.instance);
    }
    return model;
}

bool SameInstances(const reference::Terms& a, const reference::Terms& b);

// What one open of the worked example can leave short of memory: each location adds its
// term, or adds nothing (its node, its CONTENT or the addition was refused), or adds it for
// every occurrence (its INSTANCE attribute was refused, which reads as no INSTANCE).
::testing::AssertionResult PartlyAdded(const reference::Terms& before,
                                       const reference::Terms& after) {
    const size_t n = sizeof kWorkedExampleTerms / sizeof kWorkedExampleTerms[0];
    size_t combinations = 1;
    for (size_t i = 0; i < n; ++i) {
        combinations *= 3;
    }
    for (size_t c = 0; c < combinations; ++c) {
        reference::Terms model = before;
        size_t choice = c;
        for (size_t i = 0; i < n; ++i, choice /= 3) {
            const Addition& add = kWorkedExampleTerms[i];
            if (choice % 3 == 1) {
                model.Add(add.text, add.instance);
            } else if (choice % 3 == 2) {
                model.Add(add.text, -1);
            }
        }
        if (SameInstances(model, after)) {
            return ::testing::AssertionSuccess();
        }
    }
    auto failure = ::testing::AssertionFailure() << "no way to this dictionary:";
    for (const auto& [text, term] : after.terms) {
        failure << " " << text << " [";
        for (int32_t stored : term.stored) {
            failure << " " << stored;
        }
        failure << " ]";
    }
    return failure;
}

bool SameInstances(const reference::Terms& a, const reference::Terms& b) {
    if (a.terms.size() != b.terms.size()) {
        return false;
    }
    for (const auto& [text, term] : a.terms) {
        auto other = b.terms.find(text);
        if (other == b.terms.end() || other->second.stored != term.stored) {
            return false;
        }
    }
    return true;
}

struct AllocationFailure : Inspecting<OpenFixture> {
    std::string documentFile;
    std::string highlightFile;
    std::string expectedPath; // documentPath after an open: the converted link
    FailurePlan plan = {0, false};
    int hitDisplays = 0;                 // displays that produced at least one hit
    std::vector<LPARAM> firstHitOffsets; // of each of them

    void SetUp() override {
        Inspecting<OpenFixture>::SetUp();
        DestroyWindow(engine); // each run makes its own
        engine = nullptr;
        documentFile = WriteTempFile("road-report.txt", kDocument);
        std::string href = "file:///" + HrefFor(documentFile);
        while (href.compare(0, 9, "file:////") == 0) {
            href.erase(8, 1);
        }
        highlightFile = WriteTempFile("road-worked.xml", WorkedExample(href));
        std::vector<char> converted(href.begin(), href.end());
        converted.push_back('\0');
        ASSERT_NE(FileUrlToPath(converted.data()), nullptr);
        expectedPath = converted.data();
    }

    // The index-th allocation since the plan was set (from 1) was refused, and had been asked.
    bool Refused(long index) const {
        if (plan.failAt <= 0 || index > MemAllocCount()) {
            return false;
        }
        return plan.persistent ? index >= plan.failAt : index == plan.failAt;
    }

    struct Step {
        long asked;    // allocations asked for before the step
        long injected; // refusals before the step
        size_t reports;
        size_t viewerEntries;
        bool Failed() const { return MemFaultInjected() > injected; }
        // Allocation number k of the step (from 1) was refused.
        bool RefusedAt(const AllocationFailure& run, long k) const {
            return run.Refused(asked + k);
        }
    };

    Step Begin() const {
        return {MemAllocCount(), MemFaultInjected(), PostedFailures(), viewerLog.entries.size()};
    }

    size_t ReportsSince(const Step& step) const { return PostedFailures() - step.reports; }

    static std::vector<Received> ViewerSince(const Step& step, UINT message) {
        std::vector<Received> picked;
        for (size_t i = step.viewerEntries; i < viewerLog.entries.size(); ++i) {
            if (viewerLog.entries[i].message == message) {
                picked.push_back(viewerLog.entries[i]);
            }
        }
        return picked;
    }

    // The five cached options, each answered 1; the array's copy is null only when refused.
    void SendOptions(HWND window, const LONG* array) {
        struct Option {
            WPARAM subCode;
            LPARAM value;
        };
        const Option options[] = {{VWO_CACHED_1, 5},
                                  {VWO_CACHED_2, reinterpret_cast<LPARAM>(array)},
                                  {VWO_CACHED_3, 9},
                                  {VWO_CACHED_8, 7},
                                  {VWO_CACHED_10, 4}};
        for (const Option& option : options) {
            SCOPED_TRACE(::testing::Message() << "option " << option.subCode);
            Step step = Begin();
            EXPECT_EQ(SendMessageA(window, VWM_OPTION, option.subCode, option.value), 1);
            const LONG* copy = InstanceOf(window)->options.optionArray;
            if (option.subCode == VWO_CACHED_2) {
                bool refused = step.RefusedAt(*this, 1);
                EXPECT_EQ(copy == nullptr, refused);
                if (copy) {
                    EXPECT_EQ(memcmp(copy, array, (array[0] + 1) * sizeof(LONG)), 0);
                }
            }
        }
        EXPECT_EQ(ViewerOf(window), nullptr); // nothing reached a viewer: there is none yet
    }

    // An open of the worked example; answers whether its display timer runs.
    bool Open(HWND window) {
        EngineInstance* instance = InstanceOf(window);
        const reference::Terms before = SnapshotTerms(instance->dictionary);
        const std::string pathBefore = instance->documentPath;
        Step step = Begin();
        LRESULT answer = SendOpen(window, highlightFile.c_str());
        const bool timer = KillTimer(window, TQ_DISPLAY_TIMER_ID) != FALSE; // ticks by hand
        Drain();
        const reference::Terms after = SnapshotTerms(instance->dictionary);
        const std::string path = instance->documentPath;
        HWND viewer = instance->viewerWindow;
        const size_t reports = ReportsSince(step);

        EXPECT_TRUE(answer == 0 || answer == 1);
        EXPECT_EQ(std::string(instance->highlightFilePath), highlightFile);
        if (answer == 1) {
            EXPECT_TRUE(IsWindow(viewer) && GetParent(viewer) == window);
            EXPECT_EQ(path, expectedPath);
            EXPECT_TRUE(timer);
        } else {
            EXPECT_EQ(viewer, nullptr);
            EXPECT_FALSE(timer);
        }

        if (!step.Failed()) {
            EXPECT_EQ(answer, 1);
            EXPECT_EQ(reports, 0u);
            EXPECT_TRUE(SameInstances(after, AddAll(before)));
        } else if (step.RefusedAt(*this, 1)) {
            SCOPED_TRACE("the reader's value buffer was refused");
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(reports, 0u);
            EXPECT_TRUE(SameInstances(after, before));
            EXPECT_EQ(path, pathBefore);
        } else if (step.RefusedAt(*this, 2)) {
            SCOPED_TRACE("the copy of the highlight-file path was refused");
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(reports, 1u);
            ExpectFailureReports(1);
            EXPECT_TRUE(SameInstances(after, before));
            EXPECT_EQ(path, pathBefore);
        } else {
            EXPECT_EQ(reports, 0u);
            EXPECT_TRUE(PartlyAdded(before, after));
            if (answer == 0) { // the link could not be read or converted
                EXPECT_EQ(path, "");
            }
        }
        return timer;
    }

    void Display(HWND window, const std::string& realPath) {
        EngineInstance* instance = InstanceOf(window);
        reference::Terms model = SnapshotTerms(instance->dictionary);
        model.RestartCounts(); // each display numbers the document's occurrences afresh
        reference::Terms everyOccurrence = model.EveryOccurrence();
        const LONG* array = instance->options.optionArray;
        const int callbacks = displayCallbackCalls;
        hostScript.callbackPath = realPath;
        Step step = Begin();
        SendMessageA(window, WM_TIMER, TQ_DISPLAY_TIMER_ID, 0);
        Drain();

        EXPECT_EQ(displayCallbackCalls, callbacks + 1);
        EXPECT_EQ(ReportsSince(step), 0u) << "the viewer answered the display with 1";
        size_t queries = 0;
        for (const Received& entry : ViewerSince(step, VWM_QUERY)) {
            queries += entry.wParam == VWQ_DISPLAY;
        }
        EXPECT_EQ(queries, 1u);

        std::vector<std::pair<WPARAM, LPARAM>> replayed,
            expected = {{VWO_CACHED_1, 2}, {VWO_CACHED_8, 2}};
        for (const Received& entry : ViewerSince(step, VWM_OPTION)) {
            replayed.push_back({entry.wParam, entry.lParam});
        }
        if (array) {
            expected.push_back({VWO_CACHED_2, reinterpret_cast<LPARAM>(array)});
        }
        expected.push_back({VWO_CACHED_10, 1});
        expected.push_back({VWO_CACHED_3, 0});
        EXPECT_EQ(replayed, expected);

        std::vector<HitRequest> hits;
        for (const Received& entry : ViewerSince(step, VWM_ADD_HIT)) {
            hits.push_back({entry.wParam, entry.lParam});
        }
        if (!step.Failed()) {
            EXPECT_EQ(hits, AsViewerHits(model.ScanInChunks(kDocument, kChunkSize)));
        } else {
            // Short of memory a chunk may go unmarked, but whatever is marked is a term.
            std::vector<HitRequest> possible =
                AsViewerHits(everyOccurrence.ScanInChunks(kDocument, kChunkSize));
            for (const HitRequest& hit : hits) {
                EXPECT_NE(std::find(possible.begin(), possible.end(), hit), possible.end())
                    << "a hit of " << hit.length << " bytes at " << hit.offset;
            }
            for (size_t k = 1; k < hits.size(); ++k) {
                EXPECT_LT(hits[k - 1].offset, hits[k].offset);
            }
        }
        if (!hits.empty()) {
            ++hitDisplays;
            firstHitOffsets.push_back(hits[0].offset);
        }
    }

    // The whole road once under the current plan; answers the allocations it refused.
    long RunRoad() {
        const long live = MemLiveBlocks();
        const int windows = ThreadWindowCount();
        ResetScripts();
        viewerScript.chunkSizes = {kChunkSize};
        hitDisplays = 0;
        firstHitOffsets.clear();
        LONG firstArray[] = {2, 10, 20};
        LONG secondArray[] = {1, 99};

        MemFaultSet(plan);
        Step create = Begin();
        HWND window = CreateEngineWindow(host, &record);
        if (create.RefusedAt(*this, 1)) {
            EXPECT_EQ(window, nullptr) << "the instance was refused: WM_CREATE answers -1";
        } else if (window == nullptr) {
            ADD_FAILURE() << "the window was not created";
        } else {
            if (!InstanceOf(window)) {
                ADD_FAILURE() << "no instance";
                return MemFaultInjected();
            }
            EXPECT_STREQ(InstanceOf(window)->viewName, "test view");
            SendOptions(window, firstArray);
            EXPECT_EQ(SendMessageA(window, VEM_CONTROL, VEC_SHOW_FIRST_HIT, 0), 1);

            // The timer of the first open is stopped by its display; the second open
            // starts a new one.
            if (Open(window)) {
                Display(window, documentFile);
            }
            Step again = Begin();
            EXPECT_EQ(SendMessageA(window, VWM_OPTION, VWO_CACHED_2,
                                   reinterpret_cast<LPARAM>(secondArray)),
                      1);
            EXPECT_EQ(InstanceOf(window)->options.optionArray == nullptr,
                      again.RefusedAt(*this, 1));
            if (Open(window)) {
                Display(window, documentFile);
            }

            std::vector<Received> gotos = viewerLog.Only(VWM_GOTO);
            // Each display with hits brings its own first hit into view.
            EXPECT_EQ(gotos.size(), firstHitOffsets.size());
            for (size_t k = 0; k < gotos.size() && k < firstHitOffsets.size(); ++k) {
                if (gotos[k].record.size() != sizeof(GotoRecord)) {
                    continue;
                }
                EXPECT_EQ(RecordOf<GotoRecord>(gotos[k]).offset, firstHitOffsets[k])
                    << "display " << k;
            }

            HWND viewer = ViewerOf(window);
            EXPECT_TRUE(DestroyWindow(window));
            EXPECT_FALSE(IsWindow(window));
            if (viewer) {
                EXPECT_FALSE(IsWindow(viewer));
            }
        }
        Drain();
        const long injected = MemFaultInjected();
        MemFaultReset();
        EXPECT_EQ(MemLiveBlocks(), live) << "blocks left after the window was destroyed";
        EXPECT_EQ(ThreadWindowCount(), windows);
        return injected;
    }

    // Refuses allocation 1, 2, 3 ... until a run is refused nothing; answers the runs.
    long RefuseEachInTurn(bool persistent) {
        long failAt = 1;
        for (;; ++failAt) {
            plan = {failAt, persistent};
            SCOPED_TRACE(::testing::Message()
                         << (persistent ? "every allocation from " : "only allocation ") << failAt
                         << " refused");
            if (RunRoad() == 0 || HasFailure()) {
                break;
            }
            if (failAt > 100000) {
                ADD_FAILURE() << "the road never ends";
                break;
            }
        }
        return failAt;
    }
};

TEST_F(AllocationFailure, TheRoadWithoutFailuresIsTheReference) {
    plan = {0, false};
    RunRoad();
    EXPECT_EQ(hitDisplays, 2);
}

TEST_F(AllocationFailure, EachAllocationRefusedOnce) {
    long runs = RefuseEachInTurn(false);
    EXPECT_GT(runs, 20) << "the road asks for more blocks than this";
}

TEST_F(AllocationFailure, EveryAllocationRefusedFromEachPointOn) {
    long runs = RefuseEachInTurn(true);
    EXPECT_GT(runs, 20);
}

} // namespace
