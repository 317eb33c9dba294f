// Why an open or a display failed, as VEC_FAILURE_REASON tells a host after the answer or the
// failure status; the status itself is posted exactly as before.
#include <windows.h>

#include <functional>
#include <string>

#include "kit/EngineWindows.h"
#include "support/OpenFixture.h"

namespace {

// An open command, with what it answers, posts and gives as its reason.
struct ReasonRow {
    const char* name;
    // VEC_OPEN or VEC_OPEN_UTF8. The two forms have different path limits, TQ_HIGHLIGHT_PATH_SIZE
    // and TQ_LONG_PATH_SIZE.
    WPARAM form;
    std::string path;
    LRESULT answer;
    // Failure statuses that reach the host once the queue is drained.
    size_t posted;
    LONG reason;
};

using FailureReason = OpenFixture;

// Answer and status alone do not tell the failures apart: a file with no link and one whose link
// is too long both answer 0 and post nothing. A file that is not a highlight file even answers 1,
// yet still leaves a reason.
TEST_F(FailureReason, EachFailedOpenNamesItsReason) {
    const std::string terms = "<HIGHLIGHT><LOCATION CONTENT=\"a\"></HIGHLIGHT>";
    const ReasonRow rows[] = {
        {"a missing file", VEC_OPEN, TempPath("absent.hl"), 0, 1, TQ_FAILURE_CANNOT_OPEN},
        {"a folder", VEC_OPEN, TempPath(""), 0, 1, TQ_FAILURE_CANNOT_OPEN},
        {"a path past its limit", VEC_OPEN, std::string(TQ_HIGHLIGHT_PATH_SIZE, 'p'), 0, 1,
         TQ_FAILURE_PATH_TOO_LONG},
        {"a UTF-8 path past its limit", VEC_OPEN_UTF8, std::string(TQ_LONG_PATH_SIZE, 'p'), 0, 1,
         TQ_FAILURE_PATH_TOO_LONG},
        {"a UTF-8 path naming no file", VEC_OPEN_UTF8, TempPath("\xce\xb1.hl"), 0, 1,
         TQ_FAILURE_CANNOT_OPEN},
        {"not a highlight file", VEC_OPEN, WriteTempFile("plain.txt", "just text"), 1, 0,
         TQ_FAILURE_NOT_HIGHLIGHT_FILE},
        {"no link", VEC_OPEN, WriteTempFile("no-link.hl", "<XML><BODY>" + terms + "</BODY></XML>"),
         0, 0, TQ_FAILURE_NO_LINK},
        {"a link past its limit", VEC_OPEN,
         WriteTempFile("long-link.hl",
                       HighlightFileText(std::string(TQ_DOCUMENT_PATH_SIZE, 'h'), terms)),
         0, 0, TQ_FAILURE_PATH_TOO_LONG},
        {"opened", VEC_OPEN, WriteTempFile("opened.hl", HighlightFileText("", terms)), 1, 0,
         TQ_FAILURE_NONE},
    };
    for (const ReasonRow& row : rows) {
        SCOPED_TRACE(row.name);
        HWND window = CreateEngineWindow(host, &record);
        // A window that has opened nothing has no reason yet, so the one read below comes from
        // this row's open.
        EXPECT_EQ(hostkit::FailureReason(window), TQ_FAILURE_NONE);
        hostLog.Clear();
        EXPECT_EQ(hostkit::OpenHighlightFile(window, row.path.c_str(), row.form), row.answer);
        EXPECT_EQ(DrainAndCountFailures(), row.posted);
        ExpectFailureReports(row.posted);
        // Read after the drain, which shows that the reason outlasts the delivery of the status.
        EXPECT_EQ(hostkit::FailureReason(window), row.reason);
        DestroyWindow(window);
    }
}

TEST_F(FailureReason, AViewerThatCannotBeCreated) {
    const std::string path = WriteTempFile("viewer.hl", HighlightFileText("doc.txt", ""));
    viewerScript.failCreate = true;
    EXPECT_EQ(SendOpen(engine, path.c_str()), 0);
    EXPECT_EQ(hostkit::FailureReason(engine), TQ_FAILURE_NO_VIEWER);
}

// The three steps share one engine window and their order matters: each must replace the reason
// left by the one before.
TEST_F(FailureReason, ADisplayRefusedAFaultAndTheNextOpen) {
    const std::string path = WriteTempFile("shown.hl", HighlightFileText("doc.txt", ""));
    // Runs one step, then checks the statuses it posted and the reason it left. The log is cleared
    // first so that an earlier step's status is not counted again.
    const auto expectAfter = [this](const char* step, const std::function<void()>& act,
                                    size_t posted, LONG reason) {
        SCOPED_TRACE(step);
        hostLog.Clear();
        act();
        EXPECT_EQ(DrainAndCountFailures(), posted);
        ExpectFailureReports(posted);
        EXPECT_EQ(hostkit::FailureReason(engine), reason);
    };
    // The open answers 1 before the display has taken place, so the wait is needed before a reason
    // is read. An ASSERT that fails here leaves only this lambda, and expectAfter still makes its
    // checks.
    const auto openAndDisplay = [this, &path] {
        ASSERT_EQ(SendOpen(engine, path.c_str()), 1);
        ASSERT_TRUE(WaitForDisplay());
    };
    // A refused display does not change the open's answer, which is still 1. The host learns of it
    // from the one status and the reason.
    viewerScript.displayAnswer = 0;
    expectAfter("a display refused", openAndDisplay, 1, TQ_FAILURE_DOCUMENT_UNREADABLE);
    expectAfter(
        "a null style, handled as a fault",
        [this] { EXPECT_EQ(SendMessageA(engine, VEM_SET_HIGHLIGHT_STYLE, 0, 0), 0); }, 1,
        TQ_FAILURE_FAULT);
    // The window still holds TQ_FAILURE_FAULT from the null style, so TQ_FAILURE_NONE here proves
    // that the open cleared it.
    viewerScript.displayAnswer = 1;
    expectAfter("the next open, which begins without a reason", openAndDisplay, 0, TQ_FAILURE_NONE);
}

} // namespace
