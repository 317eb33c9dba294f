// The engine's run: what it pushes to its sink, streamed or kept, and a fault the engine
// reports failing it after what came out.
#include <gtest/gtest.h>

#include "input/DocumentPath.h"
#include "input/ExitStatus.h"
#include "print/Sink.h"
#include "run/EngineRoad.h"
#include "viewer/window/ReferenceViewer.h"
#include "support/ScriptedWindows.h"
#include "support/ViewerClassSwap.h"
#include "hitview/HitviewRun.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// Records every call the run makes.
class RecordingSink : public Sink {
  public:
    void Begin(const SinkDocument& document) override {
        begun.push_back(document.path);
        // The text pointer is null for a streamed document, which is recorded here as an empty
        // string, so keptText.empty() tells the two modes apart.
        keptText = document.text ? *document.text : std::string();
    }
    void Matched(const Hit& hit) override {
        offsets.push_back(hit.offset);
        // The word is read by its length, not up to a terminator, and copied so it can be checked
        // after the run. A hit pushed without its bytes is recorded as "(none)", which keeps words
        // and offsets in step.
        words.push_back(hit.word ? std::string(hit.word, hit.length) : std::string("(none)"));
        // Called after the hit is recorded, so the callback already counts the current one in
        // offsets.size(); the fault test relies on this order.
        if (onHit) {
            onHit();
        }
    }
    bool Finish(const SinkSummary& summary) override {
        finished.push_back(summary);
        return answer;
    }

    std::vector<std::string> begun;
    std::string keptText;
    std::vector<int64_t> offsets;
    std::vector<std::string> words;
    std::vector<SinkSummary> finished;
    std::function<void()> onHit;
    // What Finish returns. The run hands it on as RoadResult::written, apart from its status.
    bool answer = true;
};

RoadOptions ReportRoad(bool stream) {
    RoadOptions options;
    options.highlightPath = Example("report.hl");
    options.document = LocateDocument("report.txt", options.highlightPath);
    options.stream = stream;
    return options;
}

// Where the terms of report.hl stand in report.txt, in the order the run pushes them. Streamed and
// kept runs must both give this list, so a change to either example file means changing it too.
const std::vector<int64_t> kReportHits = {155, 303, 573, 4192, 4747, 5428, 5598};

} // namespace

TEST(EngineRoad, PushesWhatItFindsAndReturnsItsCount) {
    for (bool stream : {true, false}) {
        SCOPED_TRACE(stream ? "streamed" : "kept");
        ViewerClassSwap swap;
        RecordingSink sink;
        // A refusal from Finish must show in result.written alone: the status stays kExitOk and
        // the count stays 7.
        sink.answer = false;
        RoadOptions options = ReportRoad(stream);
        RoadResult result = RunEngineRoad(options, sink);
        EXPECT_EQ(result.status, kExitOk) << result.error;
        EXPECT_EQ(result.hits, kReportHits.size());
        EXPECT_FALSE(result.written) << "Finish's answer is the run's";
        ASSERT_EQ(sink.begun.size(), 1u);
        EXPECT_EQ(sink.begun[0], options.document.path);
        EXPECT_EQ(sink.offsets, kReportHits);
        ASSERT_EQ(sink.words.size(), kReportHits.size());
        EXPECT_EQ(sink.words[0], "budget");
        EXPECT_EQ(sink.words[2], "contractor");
        // Only a kept document lends its text.
        EXPECT_EQ(sink.keptText.empty(), stream);
        ASSERT_EQ(sink.finished.size(), 1u);
        EXPECT_TRUE(sink.finished[0].complete);
        EXPECT_EQ(sink.finished[0].hits, kReportHits.size());
    }
}

TEST(EngineRoad, TheDocumentTheChecksFindIsDisplayedAndAFailedCheckEndsTheRoad) {
    ViewerClassSwap swap;
    RoadOptions options = ReportRoad(true);
    const DocumentLocation found = options.document;
    // Emptied so that the path can only come from what whileTimerRuns returns. The hits below then
    // prove that the run displayed that document.
    options.document = DocumentLocation();
    options.whileTimerRuns = [&] { return CheckedDocument{kExitOk, std::string(), found}; };
    RecordingSink sink;
    RoadResult result = RunEngineRoad(options, sink);
    EXPECT_EQ(result.status, kExitOk) << result.error;
    EXPECT_EQ(sink.offsets, kReportHits);
    EXPECT_EQ(options.document.path, "") << "the caller's options stay as they were";

    // The same options serve again with their document still empty; now the check itself fails,
    // and its status and error text must come back unchanged.
    options.whileTimerRuns = [] {
        return CheckedDocument{kExitUnusable, "refused", DocumentLocation()};
    };
    RecordingSink refused;
    result = RunEngineRoad(options, refused);
    EXPECT_EQ(result.status, kExitUnusable);
    EXPECT_EQ(result.error, "refused");
    EXPECT_TRUE(refused.begun.empty());
    EXPECT_TRUE(refused.offsets.empty());
    ASSERT_EQ(refused.finished.size(), 1u) << "a road that never began still finishes";
    EXPECT_FALSE(refused.finished[0].complete);
}

TEST(EngineRoad, AFaultTheEngineReportsFailsTheRunAfterWhatCameOut) {
    ViewerClassSwap swap;
    RecordingSink sink;
    sink.onHit = [&sink] {
        // Equality, not "at least", raises the fault once: with 155 and 303 recorded, during the
        // second Matched call.
        if (sink.offsets.size() == 2) {
            RaiseAccessViolation(); // inside the engine's answer to the first chunk
        }
    };
    RoadResult result = RunEngineRoad(ReportRoad(true), sink);
    EXPECT_EQ(result.status, kExitEngine);
    EXPECT_NE(result.error.find("the engine reported a fault"), std::string::npos) << result.error;
    EXPECT_EQ(result.error.find('\n'), std::string::npos);
    // A lower bound, since the test does not fix how many hits may still arrive after the fault;
    // it also guards the two indexed reads below.
    ASSERT_GE(sink.offsets.size(), 2u) << "the hits before the fault came out";
    EXPECT_EQ(sink.offsets[0], 155);
    EXPECT_EQ(sink.offsets[1], 303);
    ASSERT_EQ(sink.finished.size(), 1u);
    EXPECT_FALSE(sink.finished[0].complete);
}
