// The engine's run: a fault the engine reports fails it after what came out.
#include <gtest/gtest.h>

#include "input/DocumentPath.h"
#include "input/ExitStatus.h"
#include "run/EngineRoad.h"
#include "ReferenceViewer.h"
#include "support/ScriptedWindows.h"
#include "support/ViewerClassSwap.h"
#include "hitview/HitviewRun.h"

#include <cstdint>
#include <string>
#include <vector>

TEST(HitviewCommand, AFaultTheEngineReportsFailsTheRunAfterWhatCameOut) {
    ViewerClassSwap swap;
    RoadOptions options;
    options.highlightPath = Example("report.hl");
    options.document = LocateDocument("report.txt", options.highlightPath);
    options.stream = true;
    std::vector<int64_t> offsets;
    auto collect = [&offsets](int64_t offset, uint32_t, const char*) {
        offsets.push_back(offset);
        if (offsets.size() == 2) {
            RaiseAccessViolation(); // inside the engine's answer to the first chunk
        }
    };
    ReceiveHits(options, collect);
    RoadResult result = RunEngineRoad(options);
    EXPECT_EQ(result.status, kExitEngine);
    EXPECT_NE(result.error.find("the engine reported a fault"), std::string::npos) << result.error;
    EXPECT_EQ(result.error.find('\n'), std::string::npos);
    ASSERT_GE(offsets.size(), 2u) << "the hits before the fault came out";
    EXPECT_EQ(offsets[0], 155);
    EXPECT_EQ(offsets[1], 303);
}
