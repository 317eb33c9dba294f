// The deferred display seen from outside: the tick's questions to the host, the display,
// the replay of the cached options and its stopping rule.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/DisplayFixture.h"

namespace {

using DeferredDisplay = DisplayFixture;

TEST_F(DeferredDisplay, TheCallbackStatusDecidesWhetherTheStyleIsSent) {
    // Statuses 0 and 200 leave the style out, while others such as 1 and 404 have it sent.
    struct Case {
        LONG status;
        bool styleSent;
    } cases[] = {{0, false}, {200, false}, {1, true}, {404, true}};
    // Zeroed first because the whole record is compared by memcmp below: everything except the two
    // system colours has to arrive as zero.
    HighlightStyle defaults = {};
    defaults.textColor = GetSysColor(COLOR_HIGHLIGHTTEXT);
    defaults.backgroundColor = GetSysColor(COLOR_HIGHLIGHT);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "status " << c.status);
        hostScript.callbackStatus = c.status;
        // The same window serves all the cases, so the log is emptied to keep an earlier display's
        // requests out of this sequence.
        viewerLog.Clear();
        OpenAndDisplay();
        // The style goes first, before the display.
        MessageSequence expected = {{VWM_QUERY, kWParam, VWQ_DISPLAY},
                                    {VWM_QUERY, kWParam, VWQ_FOCUS_WINDOW}};
        if (c.styleSent) {
            expected.insert(expected.begin(), {VWM_SET_HIGHLIGHT_STYLE, kWParam, 0});
        }
        const std::vector<Received> requests = ViewerRequests();
        ASSERT_TRUE(SequenceIs(requests, expected));
        if (c.styleSent) {
            const HighlightStyle sent = RecordOf<HighlightStyle>(requests[0]);
            EXPECT_EQ(memcmp(&sent, &defaults, sizeof defaults), 0);
        }
    }
}

TEST_F(DeferredDisplay, AFailedDisplayIsPostedAndNothingIsReplayed) {
    // A non-zero answer is not enough for success: 2 is treated as a failure just as 0 is.
    for (LRESULT answer : {LRESULT(0), LRESULT(2)}) {
        SCOPED_TRACE(::testing::Message() << "display answer " << answer);
        ResetScripts();
        viewerScript.displayAnswer = answer;
        // Leaves an option waiting, so that the empty VWM_OPTION log below shows the replay was
        // skipped and not merely that there was nothing to replay.
        Send(VWM_OPTION, VWO_CACHED_3, 0);
        HWND before = GetFocus();
        OpenAndDisplay();
        EXPECT_EQ(PostedFailures(), 1u);
        ExpectFailureReports(1);
        EXPECT_TRUE(viewerLog.Only(VWM_OPTION).empty());
        EXPECT_EQ(GetFocus(), before);
        PumpFor(40); // the timer is gone: no second attempt
        // The single query is the display request. The focus window query that follows a
        // successful display is not made either, which fits the focus staying where it was.
        EXPECT_EQ(viewerLog.Only(VWM_QUERY).size(), 1u);
    }
}

// The path the callback writes replaces the one from the opened file: the other document has two
// "budget" words, hence two hits where the fixture's own document gives one. A host answering 0
// for the display value still gets its display, with 0 in the request.
TEST_F(DeferredDisplay, TheHostMayRewriteThePathAndWithholdTheValue) {
    const std::string other = WriteTempFile("other.txt", "budget budget");
    hostScript.callbackPath = other;
    hostScript.displayValueAnswer = 0;
    OpenAndDisplay();
    const std::vector<Received> queries = viewerLog.Only(VWM_QUERY);
    ASSERT_TRUE(SequenceIs(
        queries, {{VWM_QUERY, kWParam, VWQ_DISPLAY}, {VWM_QUERY, kWParam, VWQ_FOCUS_WINDOW}}));
    const DisplayRequest request = RecordOf<DisplayRequest>(queries[0]);
    EXPECT_EQ(request.displayValue, 0);
    EXPECT_EQ(queries[0].text, other);
    EXPECT_EQ(Hits().size(), 2u);
}

TEST_F(DeferredDisplay, AHostWithoutCallbackStillGetsItsDisplay) {
    // Without a callback there is no status to ask for the style, so none is sent, yet the display
    // itself goes ahead.
    record.displayCallback = nullptr;
    OpenAndDisplay();
    EXPECT_TRUE(viewerLog.Only(VWM_SET_HIGHLIGHT_STYLE).empty());
    EXPECT_EQ(Hits().size(), 1u);
}

TEST_F(DeferredDisplay, AFaultInTheCallbackIsReported) {
    hostScript.callbackFaults = true;
    ASSERT_EQ(SendOpen(engine, highlightFile.c_str()), 1);
    // Waits for the posted failure rather than for a display, because the callback runs before the
    // viewer is asked and its fault means no display query follows.
    PumpUntil([this] { return PostedFailures() > 0; });
    EXPECT_EQ(DrainAndCountFailures(), 1u);
    ExpectFailureReports(1);
    EXPECT_FALSE(HasDisplayQuery());
}

TEST_F(DeferredDisplay, TicksWithNothingToShowChangeNothing) {
    // The tick is sent directly, so the outcome does not depend on a running timer: once before
    // any open, and once after the display has already been made.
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

// Replay follows the fixed order 1, 8, 2, 10, 3, whatever order the options came in. A refusal of
// 8, 2 or 10 ends the replay, but a refusal of 1 does not. With 8, 2, 3, 1 pending and 8 refused,
// 1 is sent, then 8, and 2 and 3 are held back.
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
    // Sub-code 2 passes a pointer in lParam where the others pass a plain number. The array is
    // declared outside the loop, so it outlives every replay that might read it.
    LONG array[] = {2, 10, 20};
    for (const ReplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case keeps options cached by one case out of the next one's
        // replay.
        HWND window = CreateEngineWindow(host, &record);
        ResetScripts();
        for (WPARAM code : c.answerZero) {
            viewerScript.optionAnswer[code] = 0;
        }
        for (WPARAM code : c.pending) {
            // The answer 1 comes before any display, so it says only that the option was taken,
            // not that the viewer accepted it. The refusals set up above take effect later, during
            // the replay.
            EXPECT_EQ(SendMessageA(window, VWM_OPTION, code,
                                   code == 2 ? reinterpret_cast<LPARAM>(array) : 9),
                      1);
        }
        ASSERT_EQ(SendOpen(window, highlightFile.c_str()), 1);
        ASSERT_TRUE(WaitForDisplay());
        std::vector<WPARAM> replayed;
        for (const Received& entry : viewerLog.Only(VWM_OPTION)) {
            replayed.push_back(entry.wParam);
        }
        EXPECT_EQ(replayed, c.expected);
        DestroyWindow(window);
    }
}

TEST_F(DeferredDisplay, OtherOptionsGoToTheViewerAtOnce) {
    // Sub-code 4 is not held for later: with no viewer to pass it to it is answered 0, and after
    // the display the viewer's own answer, 6, is handed back.
    EXPECT_EQ(Send(VWM_OPTION, 4, 3), 0); // no viewer yet
    OpenAndDisplay();
    viewerScript.optionAnswer[4] = 6;
    viewerLog.Clear();
    EXPECT_EQ(Send(VWM_OPTION, 4, 3), 6);
    EXPECT_TRUE(SequenceIs(viewerLog.Only(VWM_OPTION), {{VWM_OPTION, kParameters, 4, 3}}));
    // A cached option after the display waits for the next one.
    viewerLog.Clear();
    // Answered 1 without reaching the viewer, even though one is already showing a document. The
    // next display delivers it.
    EXPECT_EQ(Send(VWM_OPTION, VWO_CACHED_1, 8), 1);
    EXPECT_TRUE(viewerLog.Only(VWM_OPTION).empty());
    OpenAndDisplay();
    EXPECT_TRUE(
        SequenceIs(viewerLog.Only(VWM_OPTION), {{VWM_OPTION, kParameters, VWO_CACHED_1, 8}}));
}

// A window shows document after document: each display numbers its own occurrences and brings
// its own first hit into view, while the terms of every open stay.
TEST_F(DeferredDisplay, EachDisplayOfAWindowUsedAgainStartsItsCountsAfresh) {
    // In the first text "budget" starts at 0, 12 and 24 and "plan" at 7 and 19. In the second,
    // "plan" is at 0 and "budget" at 5 and 12.
    const std::string first = WriteTempFile("again-1.txt", "budget plan budget plan budget");
    const std::string second = WriteTempFile("again-2.txt", "plan budget budget");
    const std::string numbered = WriteTempFile(
        "again-1.xml", HighlightFileText(HrefFor(first), "<HIGHLIGHT>"
                                                         "<LOCATION CONTENT=budget INSTANCE=1 >"
                                                         "<LOCATION CONTENT=plan INSTANCE=0 >"
                                                         "</HIGHLIGHT>"));
    // Names only "budget", so the hit on "plan" at 0 in the second document can come only from the
    // terms of the earlier opens.
    const std::string other = WriteTempFile(
        "again-2.xml", HighlightFileText(HrefFor(second), "<HIGHLIGHT>"
                                                          "<LOCATION CONTENT=budget INSTANCE=1 >"
                                                          "</HIGHLIGHT>"));
    struct Case {
        const char* name;
        const std::string& highlightPath;
        std::vector<HitRequest> hits;
        LONG firstHit;
    } cases[] = {
        {"the first display", numbered, {{4, 7}, {6, 12}}, 7},
        {"the same document again", numbered, {{4, 7}, {6, 12}}, 7},
        {"another document, terms of both opens", other, {{4, 0}, {6, 12}}, 0},
        {"the first again, after the other", numbered, {{4, 7}, {6, 12}}, 7},
    };
    // Sent once for all four displays: the request stays in force, and each display posts its own
    // go-to.
    Send(VEM_CONTROL, VEC_SHOW_FIRST_HIT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        viewerLog.Clear();
        ASSERT_EQ(SendOpen(engine, c.highlightPath.c_str()), 1);
        ASSERT_TRUE(WaitForDisplay());
        // The go-to is posted, not sent, so the queue has to be emptied before the log can show
        // it.
        Drain();
        EXPECT_EQ(Hits(), c.hits);
        const std::vector<Received> gotos = viewerLog.Only(VWM_GOTO);
        ASSERT_TRUE(SequenceIs(gotos, {{VWM_GOTO, kPosted}}));
        EXPECT_EQ(RecordOf<GotoRecord>(gotos[0]).offset, c.firstHit);
    }
}

// The option is sent once and reaches the viewer twice: replaying it does not use it up, so a
// later display gets it again.
TEST_F(DeferredDisplay, EverySuccessfulDisplayReplaysAgain) {
    Send(VWM_OPTION, VWO_CACHED_3, 0);
    OpenAndDisplay();
    OpenAndDisplay();
    EXPECT_EQ(viewerLog.Count(VWM_OPTION), 2u);
}

} // namespace
