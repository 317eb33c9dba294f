// What the deferred display hands the viewer from the instance record, and the option cache
// it keeps there.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/Memory.h"
#include "support/DisplayFixture.h"
#include "support/EngineInsides.h"

namespace {

using DeferredDisplayInside = Inspecting<DisplayFixture>;

TEST_F(DeferredDisplayInside, TheTickAsksTheHostThenDisplaysThenReplaysAndFocuses) {
    Send(VWM_OPTION, VWO_CACHED_1, 5);
    OpenAndDisplay();
    EXPECT_TRUE(SequenceIs(ViewerRequests(), {{VWM_QUERY, kWParam, VWQ_DISPLAY},
                                              {VWM_OPTION, kWParam, VWO_CACHED_1},
                                              {VWM_QUERY, kWParam, VWQ_FOCUS_WINDOW}}));
    EXPECT_EQ(displayCallbackCalls, 1);
    EXPECT_EQ(GetFocus(), ViewerOf(engine));

    const std::vector<Received> asked = hostLog.Only(HM_NOTIFY);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().wParam, static_cast<WPARAM>(HQ_DISPLAY_VALUE));
    EXPECT_EQ(RecordOf<LONG>(asked.back()), 0);

    const std::vector<Received> queries = viewerLog.Only(VWM_QUERY);
    ASSERT_FALSE(queries.empty());
    const DisplayRequest request = RecordOf<DisplayRequest>(queries[0]);
    EXPECT_EQ(request.recordSize, sizeof(DisplayRequest));
    EXPECT_EQ(request.documentPath, Instance()->documentPath);
    EXPECT_EQ(request.displayValue, 42);
    EXPECT_EQ(request.highlightFilePath, Instance()->highlightFilePath);
    EXPECT_EQ(request.viewerBlock, Instance()->viewerBlock);
    EXPECT_EQ(request.reserved2, 0u);
    EXPECT_EQ(queries[0].text, HrefFor(document));
    EXPECT_EQ(Hits().size(), 1u);
}

TEST_F(DeferredDisplayInside, AFailedDisplayStillMarksTheDisplayStarted) {
    viewerScript.displayAnswer = 0;
    OpenAndDisplay();
    ExpectFailureReports(1);
    EXPECT_EQ(Instance()->displayStarted, 1);
}

TEST_F(DeferredDisplayInside, ReplayedValuesFollowTheCache) {
    EXPECT_EQ(Send(VWM_OPTION, VWO_CACHED_8, 7), 1);
    EXPECT_EQ(Instance()->options.optionValue, 2);
    EXPECT_EQ(Send(VWM_OPTION, VWO_CACHED_1, 5), 1);
    EXPECT_EQ(Send(VWM_OPTION, VWO_CACHED_10, 99), 1);
    EXPECT_EQ(Send(VWM_OPTION, VWO_CACHED_3, 99), 1);
    LONG array[] = {2, 10, 20};
    EXPECT_EQ(Send(VWM_OPTION, VWO_CACHED_2, reinterpret_cast<LPARAM>(array)), 1);
    EXPECT_TRUE(viewerLog.Only(VWM_OPTION).empty()); // held back, even with no viewer
    OpenAndDisplay();
    // The engine's own copy of the array goes, never the host's.
    const LPARAM copy = reinterpret_cast<LPARAM>(Instance()->options.optionArray);
    EXPECT_NE(copy, reinterpret_cast<LPARAM>(array));
    const std::vector<Received> options = viewerLog.Only(VWM_OPTION);
    ASSERT_TRUE(SequenceIs(options, {{VWM_OPTION, kParameters, VWO_CACHED_1, 5},
                                     {VWM_OPTION, kParameters, VWO_CACHED_8, 5},
                                     {VWM_OPTION, kParameters, VWO_CACHED_2, copy},
                                     {VWM_OPTION, kParameters, VWO_CACHED_10, 1},
                                     {VWM_OPTION, kParameters, VWO_CACHED_3, 0}}));
    ASSERT_EQ(options[2].record.size(), 12u);
    EXPECT_EQ(memcmp(options[2].record.data(), array, 12), 0);
}

TEST_F(DeferredDisplayInside, OptionArraysStayBoundedAndRefuseBadCounts) {
    LONG array[] = {2, 10, 20};
    long before = MemLiveBlocks();
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(Send(VWM_OPTION, VWO_CACHED_2, reinterpret_cast<LPARAM>(array)), 1);
    }
    EXPECT_EQ(MemLiveBlocks(), before + 1);
    OpenAndDisplay();
    const LONG* handed = Instance()->options.optionArray;
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(Send(VWM_OPTION, VWO_CACHED_2, reinterpret_cast<LPARAM>(array)), 1);
    }
    EXPECT_EQ(Instance()->options.handedArray, handed); // the viewer may still hold it
    long live = MemLiveBlocks();

    LONG negative[] = {-1};
    LONG huge[] = {1 << 30};
    const LONG* kept = Instance()->options.optionArray;
    EXPECT_EQ(Send(VWM_OPTION, VWO_CACHED_2, reinterpret_cast<LPARAM>(negative)), 0);
    EXPECT_EQ(Send(VWM_OPTION, VWO_CACHED_2, reinterpret_cast<LPARAM>(huge)), 0);
    EXPECT_EQ(Instance()->options.optionArray, kept);
    EXPECT_EQ(MemLiveBlocks(), live);

    LONG empty[] = {0};
    EXPECT_EQ(Send(VWM_OPTION, VWO_CACHED_2, reinterpret_cast<LPARAM>(empty)), 1);
    EXPECT_EQ(Instance()->options.optionArray[0], 0);

    MemFaultSet({1, false});
    EXPECT_EQ(Send(VWM_OPTION, VWO_CACHED_2, reinterpret_cast<LPARAM>(array)), 1);
    MemFaultReset();
    EXPECT_EQ(Instance()->options.optionArray, nullptr);
}

} // namespace
