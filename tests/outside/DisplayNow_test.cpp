// VEC_DISPLAY_NOW: the display of an open run within the host's message instead of at the
// timer's tick, and again for document after document with the terms read once.
#include <windows.h>

#include <string>
#include <vector>

#include "support/DisplayFixture.h"

namespace {

using DisplayNow = DisplayFixture;

LRESULT SendDisplayNow(HWND engine) {
    return SendMessageA(engine, VEM_CONTROL, VEC_DISPLAY_NOW, 0);
}

TEST_F(DisplayNow, NothingRunsBeforeAnOpenLeftADocument) {
    EXPECT_EQ(SendDisplayNow(engine), 0);
    const std::string noLink =
        WriteTempFile("no-document.xml", HighlightFileText("", "<HIGHLIGHT></HIGHLIGHT>"));
    ASSERT_EQ(SendOpen(engine, noLink.c_str()), 1);
    EXPECT_EQ(SendDisplayNow(engine), 0);
    EXPECT_FALSE(HasDisplayQuery());
}

TEST_F(DisplayNow, TheDisplayRunsWithinTheMessageAndTheTickNeverComes) {
    Send(VEM_CONTROL, VEC_SHOW_FIRST_HIT);
    ASSERT_EQ(SendOpen(engine, highlightFile.c_str()), 1);
    ASSERT_EQ(SendDisplayNow(engine), 1);
    // Before any message was pumped: the callback, the display and its hit are done.
    EXPECT_EQ(displayCallbackCalls, 1);
    EXPECT_TRUE(SequenceIs(ViewerRequests(), {{VWM_QUERY, kWParam, VWQ_DISPLAY},
                                              {VWM_QUERY, kWParam, VWQ_FOCUS_WINDOW}}));
    EXPECT_EQ(Hits(), (std::vector<HitRequest>{{6, 2}}));
    PumpFor(60); // the timer was stopped
    EXPECT_EQ(DisplayQueries(), 1u);
    EXPECT_EQ(viewerLog.Count(VWM_GOTO), 1u); // the first hit's, posted as after a tick
}

// One open, then one document after another through the display callback: each numbered from
// its own first word, with the terms of the one open.
TEST_F(DisplayNow, EachDisplayAgainShowsTheDocumentTheCallbackNames) {
    const std::string first = WriteTempFile("now-1.txt", "budget plan budget plan budget");
    const std::string second = WriteTempFile("now-2.txt", "plan budget budget");
    const std::string terms = WriteTempFile(
        "now.xml", HighlightFileText(HrefFor(first), "<HIGHLIGHT>"
                                                     "<LOCATION CONTENT=budget INSTANCE=1 >"
                                                     "<LOCATION CONTENT=plan INSTANCE=0 >"
                                                     "</HIGHLIGHT>"));
    ASSERT_EQ(SendOpen(engine, terms.c_str()), 1);
    struct Case {
        const std::string& document;
        std::vector<HitRequest> hits;
    } cases[] = {
        {first, {{4, 7}, {6, 12}}},
        {second, {{4, 0}, {6, 12}}},
        {first, {{4, 7}, {6, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        hostScript.callbackPath = c.document;
        viewerLog.Clear();
        ASSERT_EQ(SendDisplayNow(engine), 1);
        const std::vector<Received> queries = viewerLog.Only(VWM_QUERY);
        ASSERT_FALSE(queries.empty());
        EXPECT_EQ(queries[0].text, c.document);
        EXPECT_EQ(Hits(), c.hits);
    }
    EXPECT_EQ(displayCallbackCalls, 3);
}

TEST_F(DisplayNow, AFailedDisplayIsAnsweredAndPostedAsAfterATick) {
    viewerScript.displayAnswer = 0;
    ASSERT_EQ(SendOpen(engine, highlightFile.c_str()), 1);
    EXPECT_EQ(SendDisplayNow(engine), TQ_DISPLAY_FAILED);
    EXPECT_EQ(SendMessageA(engine, VEM_CONTROL, VEC_FAILURE_REASON, 0),
              TQ_FAILURE_DOCUMENT_UNREADABLE);
    EXPECT_EQ(DrainAndCountFailures(), 1u);
    ExpectFailureReports(1);
    EXPECT_TRUE(viewerLog.Only(VWM_OPTION).empty());
}

// Asked for from inside the display it would start the viewer again under its own display.
TEST_F(DisplayNow, ADisplayUnderWayIsNotRestarted) {
    HWND asking = nullptr;
    std::vector<LRESULT> inner;
    HWND innerHost = ::CreateHostWindow([&](const hostkit::HostMessage& message, LRESULT*) {
        if (asking && message.message == HM_NOTIFY && message.wParam == HQ_DISPLAY_VALUE) {
            inner.push_back(SendDisplayNow(asking));
        }
        return false;
    });
    ASSERT_NE(innerHost, nullptr);
    HostCreateRecord innerRecord = MakeHostRecord(innerHost);
    asking = ::CreateEngineWindow(innerHost, &innerRecord);
    ASSERT_NE(asking, nullptr);
    ASSERT_EQ(SendOpen(asking, highlightFile.c_str()), 1);
    EXPECT_EQ(SendDisplayNow(asking), 1);
    EXPECT_EQ(inner, std::vector<LRESULT>{0});
    EXPECT_EQ(DisplayQueries(), 1u);
    DestroyWindow(innerHost);
}

} // namespace
