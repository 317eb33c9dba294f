/*
 * Opens a highlight file in an engine window, lets the timer carry out the display, and checks
 * what the host and the viewer were sent. Opening only starts the work: messages must be pumped
 * before the display query, the replay of cached options and the focus query happen, so a helper
 * opens and then waits. Two shared logs, one for each side, hold the evidence, and scripted
 * answers set beforehand steer the run. Options sent before a display are held in the engine's
 * instance until it replays them.
 */
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/OpenFixture.h"

namespace {

struct DeferredDisplay : OpenFixture {
    std::string document;
    std::string highlightFile;

    void SetUp() override {
        OpenFixture::SetUp();
        document = WriteTempFile("shown.txt", "a budget here");
        highlightFile = WriteTempFile(
            "shown.xml", HighlightFileText(HrefFor(document),
                                           "<HIGHLIGHT><LOCATION CONTENT=\"budget\"></HIGHLIGHT>"));
    }

    // A failed ASSERT here leaves only this helper, and the calling test runs on. After the
    // display the queue is pumped dry, so nothing still waiting arrives while a test reads the
    // logs.
    void OpenAndDisplay() {
        ASSERT_EQ(SendOpen(engine, highlightFile.c_str()), 1);
        ASSERT_TRUE(WaitForDisplay());
        while (PumpOnce()) {
        }
    }

    // The viewer messages after its creation: (message, wParam) pairs of the WM_USER range.
    std::vector<std::pair<UINT, WPARAM>> ViewerSequence() const {
        std::vector<std::pair<UINT, WPARAM>> sequence;
        // Hits are left out because their number depends on the document; the rest can be compared
        // as one exact order.
        for (const Received& entry : viewerLog.Only(WM_USER, 0xFFFF))
            if (entry.message != VWM_ADD_HIT)
                sequence.push_back({entry.message, entry.wParam});
        return sequence;
    }

    std::vector<std::pair<WPARAM, LPARAM>> ReplayedOptions() const {
        std::vector<std::pair<WPARAM, LPARAM>> options;
        for (const Received& entry : viewerLog.Only(VWM_OPTION))
            options.push_back({entry.wParam, entry.lParam});
        return options;
    }
};

TEST_F(DeferredDisplay, TheTickAsksTheHostThenDisplaysThenReplaysAndFocuses) {
    Send(VWM_OPTION, VWO_CACHED_1, 5);
    OpenAndDisplay();
    std::vector<std::pair<UINT, WPARAM>> expected = {
        {VWM_QUERY, VWQ_DISPLAY}, {VWM_OPTION, VWO_CACHED_1}, {VWM_QUERY, VWQ_FOCUS_WINDOW}};
    EXPECT_EQ(ViewerSequence(), expected);
    EXPECT_EQ(displayCallbackCalls, 1);
    EXPECT_EQ(GetFocus(), ViewerOf(engine));

    auto asked = hostLog.Only(HM_NOTIFY);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().wParam, static_cast<WPARAM>(HQ_DISPLAY_VALUE));
    ASSERT_EQ(asked.back().record.size(), sizeof(LONG));
    LONG initial;
    memcpy(&initial, asked.back().record.data(), sizeof initial);
    EXPECT_EQ(initial, 0);

    DisplayRequest request;
    auto queries = viewerLog.Only(VWM_QUERY);
    ASSERT_EQ(queries[0].record.size(), sizeof request);
    memcpy(&request, queries[0].record.data(), sizeof request);
    EXPECT_EQ(request.recordSize, sizeof(DisplayRequest));
    EXPECT_EQ(request.documentPath, Instance()->documentPath);
    EXPECT_EQ(request.displayValue, 42);
    EXPECT_EQ(request.highlightFilePath, Instance()->highlightFilePath);
    EXPECT_EQ(request.viewerBlock, Instance()->viewerBlock);
    EXPECT_EQ(request.reserved2, 0u);
    EXPECT_EQ(queries[0].text, HrefFor(document));
    EXPECT_EQ(Hits().size(), 1u);
}

// 0 and 200 hold the style back, 1 and 404 let it through. The engine is reopened for each case,
// so the log is cleared first.
TEST_F(DeferredDisplay, TheCallbackStatusDecidesWhetherTheStyleIsSent) {
    struct Case {
        LONG status;
        bool styleSent;
    } cases[] = {{0, false}, {200, false}, {1, true}, {404, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "status " << c.status);
        hostScript.callbackStatus = c.status;
        viewerLog.Clear();
        OpenAndDisplay();
        auto styles = viewerLog.Only(VWM_SET_HIGHLIGHT_STYLE);
        ASSERT_EQ(styles.size(), c.styleSent ? 1u : 0u);
        if (!c.styleSent)
            continue;
        EXPECT_EQ(styles[0].wParam, 0u);
        EXPECT_EQ(
            memcmp(styles[0].record.data(), &Instance()->highlightStyle, sizeof(HighlightStyle)),
            0);
        EXPECT_EQ(ViewerSequence().front().first, static_cast<UINT>(VWM_SET_HIGHLIGHT_STYLE));
    }
}

// Success is narrower than nonzero: an answer of 2 fails just as 0 does, and neither moves the
// focus.
TEST_F(DeferredDisplay, AFailedDisplayIsPostedAndNothingIsReplayed) {
    for (LRESULT answer : {LRESULT(0), LRESULT(2)}) {
        SCOPED_TRACE(::testing::Message() << "display answer " << answer);
        ResetScripts();
        viewerScript.displayAnswer = answer;
        Send(VWM_OPTION, VWO_CACHED_3, 0);
        HWND before = GetFocus();
        OpenAndDisplay();
        EXPECT_EQ(PostedFailures(), 1u);
        EXPECT_TRUE(viewerLog.Only(VWM_OPTION).empty());
        EXPECT_EQ(GetFocus(), before);
        EXPECT_EQ(Instance()->displayStarted, 1);
        PumpFor(40); // the timer is gone: no second attempt
        EXPECT_EQ(viewerLog.Only(VWM_QUERY).size(), 1u);
    }
}

// The path the callback puts in is the one displayed and searched: "budget budget" gives 2 hits
// where the first document would give 1. An answer of 0 to the value question leaves displayValue
// at 0.
TEST_F(DeferredDisplay, TheHostMayRewriteThePathAndWithholdTheValue) {
    const std::string other = WriteTempFile("other.txt", "budget budget");
    hostScript.callbackPath = other;
    hostScript.displayValueAnswer = 0;
    OpenAndDisplay();
    auto queries = viewerLog.Only(VWM_QUERY);
    DisplayRequest request;
    memcpy(&request, queries[0].record.data(), sizeof request);
    EXPECT_EQ(request.displayValue, 0);
    EXPECT_EQ(queries[0].text, other);
    EXPECT_EQ(Hits().size(), 2u);
}

TEST_F(DeferredDisplay, AHostWithoutCallbackStillGetsItsDisplay) {
    record.displayCallback = nullptr;
    OpenAndDisplay();
    EXPECT_TRUE(viewerLog.Only(VWM_SET_HIGHLIGHT_STYLE).empty());
    EXPECT_EQ(Hits().size(), 1u);
}

// The display never comes here, so OpenAndDisplay would fail in its wait; the test pumps until the
// failure is posted instead.
TEST_F(DeferredDisplay, AFaultInTheCallbackIsReported) {
    hostScript.callbackFaults = true;
    ASSERT_EQ(SendOpen(engine, highlightFile.c_str()), 1);
    PumpUntil([this] { return PostedFailures() > 0; });
    EXPECT_EQ(DrainAndCountFailures(), 1u);
    EXPECT_FALSE(HasDisplayQuery());
}

// The ticks are sent directly, so both states are tried whether or not a timer is running.
TEST_F(DeferredDisplay, TicksWithNothingToShowChangeNothing) {
    EXPECT_EQ(Send(WM_TIMER, 1, 0), 0); // documentPath empty
    EXPECT_TRUE(viewerLog.entries.empty());
    OpenAndDisplay();
    viewerLog.Clear();
    EXPECT_EQ(Send(WM_TIMER, 1, 0), 0); // display already started
    EXPECT_TRUE(viewerLog.entries.empty());
}

struct ReplayCase {
    const char* name;
    std::vector<WPARAM> pending;    // option sub-codes sent before the display, in order
    std::vector<WPARAM> answerZero; // sub-codes the viewer refuses
    std::vector<WPARAM> expected;   // sub-codes replayed, in order
};

// The replay has its own order, 1, 8, 2, 10, 3, whatever order the options came in. A refusal of
// 8, 2 or 10 ends it; one of 1 does not. The refused option is logged too, so 8, 2, 3 with 8
// refused leaves just 8.
TEST_F(DeferredDisplay, ReplayOrderAndItsStoppingRule) {
    const ReplayCase cases[] = {
        {"all accepted", {3, 10, 2, 8, 1}, {}, {1, 8, 2, 10, 3}},
        {"8 refused stops 2 and 3", {8, 2, 3}, {8}, {8}},
        {"1 always goes first", {8, 2, 3, 1}, {8}, {1, 8}},
        {"1 refused does not stop", {1, 3}, {1}, {1, 3}},
        {"2 refused stops 10 and 3", {2, 10, 3}, {2}, {2}},
        {"10 refused stops 3", {10, 3}, {10}, {10}},
        {"nothing pending", {}, {}, {}},
    };
    // The first LONG counts those that follow: here 2, then the values 10 and 20.
    LONG array[] = {2, 10, 20};
    for (const ReplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cached options outlast a display, so each case needs a new window to start with none
        // pending.
        HWND window = CreateEngineWindow(host, &record);
        ResetScripts();
        for (WPARAM code : c.answerZero)
            viewerScript.optionAnswer[code] = 0;
        for (WPARAM code : c.pending)
            EXPECT_EQ(SendMessageA(window, VWM_OPTION, code,
                                   code == 2 ? reinterpret_cast<LPARAM>(array) : 9),
                      1);
        ASSERT_EQ(SendOpen(window, highlightFile.c_str()), 1);
        ASSERT_TRUE(WaitForDisplay());
        std::vector<WPARAM> replayed;
        for (const Received& entry : viewerLog.Only(VWM_OPTION))
            replayed.push_back(entry.wParam);
        EXPECT_EQ(replayed, c.expected);
        DestroyWindow(window);
    }
}

// Values are not replayed just as sent. 1 and 8 share one cached value: 7 is stored as 2, the
// later 5 replaces it, and both go out with 5. For 10 and 3 the 99 is dropped; they go out with 1
// and 0.
TEST_F(DeferredDisplay, ReplayedValuesFollowTheCache) {
    EXPECT_EQ(Send(VWM_OPTION, VWO_CACHED_8, 7), 1);
    EXPECT_EQ(Instance()->options.optionValue, 2);
    EXPECT_EQ(Send(VWM_OPTION, VWO_CACHED_1, 5), 1);
    EXPECT_EQ(Send(VWM_OPTION, VWO_CACHED_10, 99), 1);
    EXPECT_EQ(Send(VWM_OPTION, VWO_CACHED_3, 99), 1);
    LONG array[] = {2, 10, 20};
    EXPECT_EQ(Send(VWM_OPTION, VWO_CACHED_2, reinterpret_cast<LPARAM>(array)), 1);
    EXPECT_TRUE(viewerLog.Only(VWM_OPTION).empty()); // held back, even with no viewer
    OpenAndDisplay();
    auto options = viewerLog.Only(VWM_OPTION);
    ASSERT_EQ(options.size(), 5u);
    EXPECT_EQ(options[0].lParam, 5);
    EXPECT_EQ(options[1].lParam, 5);
    // The viewer is handed the engine's own copy, so the caller's array need not last until the
    // display.
    EXPECT_NE(options[2].lParam, reinterpret_cast<LPARAM>(array));
    EXPECT_EQ(options[2].lParam, reinterpret_cast<LPARAM>(Instance()->options.optionArray));
    ASSERT_EQ(options[2].record.size(), 12u);
    EXPECT_EQ(memcmp(options[2].record.data(), array, 12), 0);
    EXPECT_EQ(options[3].lParam, 1);
    EXPECT_EQ(options[4].lParam, 0);
}

TEST_F(DeferredDisplay, OtherOptionsGoToTheViewerAtOnce) {
    EXPECT_EQ(Send(VWM_OPTION, 4, 3), 0); // no viewer yet
    OpenAndDisplay();
    viewerScript.optionAnswer[4] = 6;
    viewerLog.Clear();
    EXPECT_EQ(Send(VWM_OPTION, 4, 3), 6);
    auto options = viewerLog.Only(VWM_OPTION);
    ASSERT_EQ(options.size(), 1u);
    EXPECT_EQ(options[0].wParam, 4u);
    EXPECT_EQ(options[0].lParam, 3);
    // A cached option after the display waits for the next one.
    viewerLog.Clear();
    // The 1 is the engine's own answer for caching the value, not one from the viewer.
    EXPECT_EQ(Send(VWM_OPTION, VWO_CACHED_1, 8), 1);
    EXPECT_TRUE(viewerLog.Only(VWM_OPTION).empty());
    OpenAndDisplay();
    ASSERT_FALSE(viewerLog.Only(VWM_OPTION).empty());
    EXPECT_EQ(viewerLog.Only(VWM_OPTION)[0].lParam, 8);
}

// A replay does not use up the cached option: one send and two displays make two replays.
TEST_F(DeferredDisplay, EverySuccessfulDisplayReplaysAgain) {
    Send(VWM_OPTION, VWO_CACHED_3, 0);
    OpenAndDisplay();
    OpenAndDisplay();
    EXPECT_EQ(viewerLog.Count(VWM_OPTION), 2u);
}

TEST_F(DeferredDisplay, OptionArraysStayBoundedAndRefuseBadCounts) {
    LONG array[] = {2, 10, 20};
    long before = MemLiveBlocks();
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(Send(VWM_OPTION, VWO_CACHED_2, reinterpret_cast<LPARAM>(array)), 1);
    // Each new array replaces the cached copy, so 100 sends add one block.
    EXPECT_EQ(MemLiveBlocks(), before + 1);
    OpenAndDisplay();
    const LONG* handed = Instance()->options.optionArray;
    // Once a display has handed out the array, replacing the cache must not free it: it stays in
    // handedArray while newer copies come and go in optionArray.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(Send(VWM_OPTION, VWO_CACHED_2, reinterpret_cast<LPARAM>(array)), 1);
    EXPECT_EQ(Instance()->options.handedArray, handed); // the viewer may still hold it
    long live = MemLiveBlocks();

    // Each array holds only its count, so it must be refused before anything further is read. A
    // count of 1 << 30 would need 2^32 bytes of 4-byte values, which is 0 in 32-bit arithmetic.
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

    // When the copy cannot be allocated the answer is still 1, but the cache ends empty; after a
    // bad count it keeps the former array.
    MemFaultSet({1, false});
    EXPECT_EQ(Send(VWM_OPTION, VWO_CACHED_2, reinterpret_cast<LPARAM>(array)), 1);
    MemFaultReset();
    EXPECT_EQ(Instance()->options.optionArray, nullptr);
}

} // namespace
