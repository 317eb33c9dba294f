// The open command when the file system or the display timer fails: its failure rows, then
// the whole road once per failing call of the stream and of the timer, once and from then on.
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/DeferredDisplay.h"
#include "engine/DisplayTimer.h"
#include "file/FileStream.h"
#include "support/EngineInsides.h"
#include "support/OpenFixture.h"
#include "support/TestFolder.h"
#include "support/WindowCount.h"

namespace {

const char kDocument[] = "The budget for this year. Budget talks: the budget, a forecast.\n"
                         "Next budget; the forecast again and a last budget.\n";
const uint32_t kChunkSize = 24; // several chunks, some of them cutting words

enum class Seam { None, Open, Size, Read, Timer };

FailureSeam* SeamOf(Seam seam) {
    switch (seam) {
    case Seam::Open:
        return &StreamFailures().open;
    case Seam::Size:
        return &StreamFailures().size;
    case Seam::Read:
        return &StreamFailures().read;
    case Seam::Timer:
        return &DisplayTimerFailures();
    case Seam::None:
        break;
    }
    return nullptr;
}

void ResetSeams() {
    StreamFailures() = StreamFailureSeams();
    DisplayTimerFailures().Reset();
}

// Every entry of the dictionary with its stored instances and its count so far.
std::string DescribeTerms(const TermDictionary& dictionary) {
    std::string terms;
    for (const TermEntry* entry = dictionary.entries; entry; entry = entry->next) {
        terms += entry->text;
        for (int16_t i = 0; i < entry->instanceCount; ++i) {
            terms += " " + std::to_string(entry->instances[i]);
        }
        terms += " #" + std::to_string(entry->occurrenceCount) + "; ";
    }
    return terms;
}

// What a host and a test see of an engine window after one open and the display it started.
struct OpenOutcome {
    LRESULT answer = 0;
    size_t reports = 0; // failure statuses posted
    bool viewer = false;
    bool timer = false;
    std::string documentPath;
    std::string terms;
    std::vector<HitRequest> hits; // of the display, when the timer ran
    bool operator==(const OpenOutcome& other) const {
        return answer == other.answer && reports == other.reports && viewer == other.viewer &&
               timer == other.timer && documentPath == other.documentPath && terms == other.terms &&
               hits == other.hits;
    }
};

std::ostream& operator<<(std::ostream& out, const OpenOutcome& o) {
    out << "answer " << o.answer << ", " << o.reports << " reports, viewer " << o.viewer
        << ", timer " << o.timer << ", path \"" << o.documentPath << "\", terms [" << o.terms
        << "], hits";
    for (const HitRequest& hit : o.hits) {
        out << " " << hit.offset << "+" << hit.length;
    }
    return out;
}

struct IoFailure : Inspecting<OpenFixture> {
    std::string documentFile;
    std::string highlightFile;
    std::string missingFile;

    void SetUp() override {
        Inspecting<OpenFixture>::SetUp();
        DestroyWindow(engine); // each case makes its own
        engine = nullptr;
        documentFile = WriteTempFile("io-report.txt", kDocument);
        highlightFile = WriteTempFile("io-worked.xml", WorkedExample(HrefFor(documentFile)));
        missingFile = TempPath("io-absent.xml");
    }

    void TearDown() override {
        ResetSeams();
        Inspecting<OpenFixture>::TearDown();
    }

    // One open of path; when its timer runs and display is asked, the tick comes by hand.
    OpenOutcome Open(HWND window, const std::string& path, bool display = true) {
        const size_t reports = PostedFailures();
        OpenOutcome outcome;
        outcome.answer = SendOpen(window, path.c_str());
        outcome.timer = KillTimer(window, TQ_DISPLAY_TIMER_ID) != FALSE;
        Drain();
        EXPECT_EQ(ProcessFileStream().file, nullptr) << "the stream is closed after every open";
        EngineInstance* instance = InstanceOf(window);
        outcome.reports = PostedFailures() - reports;
        outcome.viewer = instance->viewerWindow != nullptr;
        outcome.documentPath = instance->documentPath;
        outcome.terms = DescribeTerms(instance->dictionary);
        if (outcome.timer && display) {
            const size_t logged = viewerLog.entries.size();
            SendMessageA(window, WM_TIMER, TQ_DISPLAY_TIMER_ID, 0);
            Drain();
            for (size_t i = logged; i < viewerLog.entries.size(); ++i) {
                if (viewerLog.entries[i].message == VWM_ADD_HIT) {
                    outcome.hits.push_back(
                        {viewerLog.entries[i].wParam, viewerLog.entries[i].lParam});
                }
            }
        }
        return outcome;
    }

    // The road: a window made, the worked example opened and displayed twice, the window
    // destroyed. failed[k] tells whether the plan failed a call during open k.
    struct Road {
        std::vector<OpenOutcome> opens;
        std::vector<bool> failed;
        long injected = 0;
    };

    static const int kOpens = 2;

    Road RunRoad(Seam seam, FailurePlan plan) {
        const long live = MemLiveBlocks();
        const int windows = ThreadWindowCount();
        ResetScripts();
        viewerScript.chunkSizes = {kChunkSize};
        FailureSeam* failing = SeamOf(seam);
        if (failing) {
            failing->Set(plan);
        }
        Road road;
        HWND window = CreateEngineWindow(host, &record);
        EXPECT_NE(window, nullptr);
        if (!window) {
            return road;
        }
        for (int k = 0; k < kOpens; ++k) {
            const long before = failing ? failing->Injected() : 0;
            road.opens.push_back(Open(window, highlightFile));
            road.failed.push_back(failing && failing->Injected() > before);
        }
        road.injected = failing ? failing->Injected() : 0;
        ResetSeams();
        EXPECT_TRUE(DestroyWindow(window));
        Drain();
        EXPECT_EQ(MemLiveBlocks(), live) << "blocks left after the window was destroyed";
        EXPECT_EQ(ThreadWindowCount(), windows);
        return road;
    }

    // The same road without any plan, each failed open played by its real counterpart: a
    // stream that fails is a highlight file that cannot be opened, which the engine must not
    // tell from a failed parse; a refused timer is a successful open whose viewer is gone and
    // whose timer never runs.
    std::vector<OpenOutcome> Counterpart(Seam seam, const std::vector<bool>& failed) {
        ResetScripts();
        viewerScript.chunkSizes = {kChunkSize};
        HWND window = CreateEngineWindow(host, &record);
        std::vector<OpenOutcome> opens;
        for (bool fails : failed) {
            if (!fails) {
                opens.push_back(Open(window, highlightFile));
            } else if (seam != Seam::Timer) {
                opens.push_back(Open(window, missingFile));
            } else {
                OpenOutcome outcome = Open(window, highlightFile, false);
                outcome.answer = 0;
                outcome.viewer = false;
                outcome.timer = false;
                opens.push_back(outcome);
            }
        }
        DestroyWindow(window);
        Drain();
        return opens;
    }

    // Fails call 1, 2, 3 ... of the seam until a road fails none; answers the roads run.
    long FailEachInTurn(Seam seam, bool persistent) {
        std::map<std::vector<bool>, std::vector<OpenOutcome>> counterparts;
        long failAt = 1;
        for (;; ++failAt) {
            SCOPED_TRACE(::testing::Message() << (persistent ? "every call from " : "only call ")
                                              << failAt << " failed");
            Road road = RunRoad(seam, {failAt, persistent});
            if (road.injected == 0 || HasFailure()) {
                break;
            }
            // A failing stream reports as a missing file does, in the road and in its
            // counterpart; a refused timer reports nothing.
            const size_t reporting =
                seam == Seam::Timer ? 0 : std::count(road.failed.begin(), road.failed.end(), true);
            ExpectFailureReports(reporting);
            auto known = counterparts.find(road.failed);
            if (known == counterparts.end()) {
                known = counterparts.emplace(road.failed, Counterpart(seam, road.failed)).first;
                ExpectFailureReports(reporting);
            }
            for (int k = 0; k < kOpens; ++k) {
                SCOPED_TRACE(::testing::Message() << "open " << k);
                if (road.failed[k]) {
                    EXPECT_EQ(road.opens[k].answer, 0);
                    EXPECT_FALSE(road.opens[k].viewer);
                    EXPECT_FALSE(road.opens[k].timer);
                    EXPECT_EQ(road.opens[k].reports, seam == Seam::Timer ? 0u : 1u);
                }
                EXPECT_EQ(road.opens[k], known->second[k]);
            }
            if (failAt > 100000) {
                ADD_FAILURE() << "the road never ends";
                break;
            }
        }
        return failAt;
    }
};

TEST_F(IoFailure, TheRoadWithoutFailuresShowsTheWorkedExample) {
    Road road = RunRoad(Seam::None, {0, false});
    ASSERT_EQ(road.opens.size(), 2u);
    for (const OpenOutcome& open : road.opens) {
        EXPECT_EQ(open.answer, 1);
        EXPECT_TRUE(open.timer);
        EXPECT_EQ(open.documentPath, HrefFor(documentFile));
    }
    // Both forecasts, and the fourth budget, counted as the second: chunks of 24 bytes cut the
    // second and the third.
    const std::vector<HitRequest> expected = {{8, 54}, {8, 81}, {6, 107}};
    EXPECT_EQ(road.opens[0].hits, expected) << road.opens[0];
}

struct Row {
    const char* name;
    Seam seam;
    FailurePlan plan;
    LRESULT answer;
    bool reported;
    bool termsAdded; // and documentPath taken from the file's link
};

// Each row opens the worked example after an earlier open of another file, so that what the
// failure must leave unchanged has something to keep.
TEST_F(IoFailure, FailureRowsGiveTheirAnswers) {
    const long bytes = static_cast<long>(WorkedExample(HrefFor(documentFile)).size());
    const Row rows[] = {
        {"the file cannot be opened", Seam::Open, {1, false}, 0, true, false},
        {"its size cannot be read", Seam::Size, {1, false}, 0, true, false},
        {"a read fails in the middle of the file", Seam::Read, {bytes / 2, false}, 0, true, false},
        {"every read fails from the middle on", Seam::Read, {bytes / 2, true}, 0, true, false},
        {"the timer cannot be started", Seam::Timer, {1, false}, 0, false, true},
        {"no failure", Seam::None, {0, false}, 1, false, true},
    };
    const std::string earlierDocument = WriteTempFile("io-earlier.txt", "earlier text");
    const std::string earlierFile = WriteTempFile(
        "io-earlier.xml",
        HighlightFileText(HrefFor(earlierDocument), "<HIGHLIGHT>\n<LOCATION CONTENT=\"earlier\">\n"
                                                    "</HIGHLIGHT>\n"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HWND window = CreateEngineWindow(host, &record);
        ResetScripts();
        ASSERT_EQ(Open(window, earlierFile, false).answer, 1);
        const std::string termsBefore = DescribeTerms(InstanceOf(window)->dictionary);
        if (FailureSeam* seam = SeamOf(row.seam)) {
            seam->Set(row.plan);
        }
        const OpenOutcome outcome = Open(window, highlightFile, false);
        if (FailureSeam* seam = SeamOf(row.seam)) {
            EXPECT_GE(seam->Injected(), 1) << "the plan reached its call";
        }
        ResetSeams();
        EngineInstance* instance = InstanceOf(window);
        EXPECT_EQ(outcome.answer, row.answer);
        EXPECT_EQ(outcome.reports, row.reported ? 1u : 0u);
        ExpectFailureReports(row.reported ? 1 : 0);
        EXPECT_EQ(outcome.viewer, row.answer == 1);
        EXPECT_EQ(outcome.timer, row.answer == 1);
        EXPECT_EQ(viewerLog.Count(WM_DESTROY), row.answer == 1 ? 1u : 2u)
            << "the earlier viewer, and this open's own when it failed";
        EXPECT_STREQ(instance->highlightFilePath, highlightFile.c_str());
        EXPECT_EQ(outcome.documentPath, HrefFor(row.termsAdded ? documentFile : earlierDocument));
        EXPECT_EQ(instance->dictionary.FindTerm("budget") != nullptr, row.termsAdded);
        if (!row.termsAdded) {
            EXPECT_EQ(outcome.terms, termsBefore);
        }
        DestroyWindow(window);
        Drain();
    }
}

// A real read error, not a planned one: natively a folder opens and then fails to read.
TEST_F(IoFailure, AFolderFailsAsAFileThatCannotBeOpened) {
    HWND window = CreateEngineWindow(host, &record);
    ResetScripts();
    const std::string& folder = TestFolder();
    const OpenOutcome outcome = Open(window, folder);
    EXPECT_EQ(outcome.answer, 0);
    EXPECT_EQ(outcome.reports, 1u);
    ExpectFailureReports(1);
    EXPECT_FALSE(outcome.viewer);
    EXPECT_EQ(outcome.terms, "");
    DestroyWindow(window);
}

struct SeamCase {
    const char* name;
    Seam seam;
    bool persistent;
};

void PrintTo(const SeamCase& c, std::ostream* out) {
    *out << c.name;
}

struct IoFailureTurns : IoFailure, ::testing::WithParamInterface<SeamCase> {};

TEST_P(IoFailureTurns, EachFailingCallInTurn) {
    const SeamCase& c = GetParam();
    // The reader stops at </XML> and never asks for the line end after it.
    const long reads = static_cast<long>(WorkedExample(HrefFor(documentFile)).size()) - 1;
    const long calls = c.seam == Seam::Read ? kOpens * reads : kOpens;
    EXPECT_EQ(FailEachInTurn(c.seam, c.persistent), calls + 1) << "one road per call, and one more";
}

const SeamCase kSeamCases[] = {
    {"OpenOnce", Seam::Open, false},   {"OpenFromThenOn", Seam::Open, true},
    {"SizeOnce", Seam::Size, false},   {"SizeFromThenOn", Seam::Size, true},
    {"ReadOnce", Seam::Read, false},   {"ReadFromThenOn", Seam::Read, true},
    {"TimerOnce", Seam::Timer, false}, {"TimerFromThenOn", Seam::Timer, true},
};

INSTANTIATE_TEST_SUITE_P(Seams, IoFailureTurns, ::testing::ValuesIn(kSeamCases),
                         [](const ::testing::TestParamInfo<SeamCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
