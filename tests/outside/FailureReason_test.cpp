// Why an open or a display failed, as VEC_FAILURE_REASON tells a host after the answer or the
// failure status; the status itself is posted exactly as before.
#include <windows.h>

#include <string>

#include "kit/EngineWindows.h"
#include "support/OpenFixture.h"

namespace {

using FailureReason = OpenFixture;

struct ReasonRow {
    const char* name;
    std::string path;
    WPARAM form;
    LRESULT answer;
    size_t posted;
    LONG reason;
};

TEST_F(FailureReason, EachFailedOpenNamesItsReason) {
    const std::string terms = "<HIGHLIGHT><LOCATION CONTENT=\"a\"></HIGHLIGHT>";
    const ReasonRow rows[] = {
        {"a missing file", TempPath("absent.hl"), VEC_OPEN, 0, 1, TQ_FAILURE_CANNOT_OPEN},
        {"a folder", TempPath(""), VEC_OPEN, 0, 1, TQ_FAILURE_CANNOT_OPEN},
        {"a path past its limit", std::string(TQ_HIGHLIGHT_PATH_SIZE, 'p'), VEC_OPEN, 0, 1,
         TQ_FAILURE_PATH_TOO_LONG},
        {"a UTF-8 path past its limit", std::string(TQ_LONG_PATH_SIZE, 'p'), VEC_OPEN_UTF8, 0, 1,
         TQ_FAILURE_PATH_TOO_LONG},
        {"a UTF-8 path naming no file", TempPath("\xce\xb1.hl"), VEC_OPEN_UTF8, 0, 1,
         TQ_FAILURE_CANNOT_OPEN},
        {"not a highlight file", WriteTempFile("plain.txt", "just text"), VEC_OPEN, 1, 0,
         TQ_FAILURE_NOT_HIGHLIGHT_FILE},
        {"no link", WriteTempFile("no-link.hl", "<XML><BODY>" + terms + "</BODY></XML>"), VEC_OPEN,
         0, 0, TQ_FAILURE_NO_LINK},
        {"a link past its limit",
         WriteTempFile("long-link.hl",
                       HighlightFileText(std::string(TQ_DOCUMENT_PATH_SIZE, 'h'), terms)),
         VEC_OPEN, 0, 0, TQ_FAILURE_PATH_TOO_LONG},
        {"opened", WriteTempFile("opened.hl", HighlightFileText("", terms)), VEC_OPEN, 1, 0,
         TQ_FAILURE_NONE},
    };
    for (const ReasonRow& row : rows) {
        SCOPED_TRACE(row.name);
        HWND window = CreateEngineWindow(host, &record);
        EXPECT_EQ(hostkit::FailureReason(window), TQ_FAILURE_NONE);
        hostLog.Clear();
        EXPECT_EQ(hostkit::OpenHighlightFile(window, row.path.c_str(), row.form), row.answer);
        EXPECT_EQ(DrainAndCountFailures(), row.posted);
        ExpectFailureReports(row.posted);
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

TEST_F(FailureReason, ADisplayRefusedAFaultAndTheNextOpen) {
    const std::string path = WriteTempFile("shown.hl", HighlightFileText("doc.txt", ""));
    viewerScript.displayAnswer = 0;
    hostLog.Clear();
    ASSERT_EQ(SendOpen(engine, path.c_str()), 1);
    ASSERT_TRUE(WaitForDisplay());
    EXPECT_EQ(DrainAndCountFailures(), 1u);
    EXPECT_EQ(hostkit::FailureReason(engine), TQ_FAILURE_DOCUMENT_UNREADABLE);

    // A null style is handled as a fault.
    hostLog.Clear();
    EXPECT_EQ(SendMessageA(engine, VEM_SET_HIGHLIGHT_STYLE, 0, 0), 0);
    EXPECT_EQ(DrainAndCountFailures(), 1u);
    EXPECT_EQ(hostkit::FailureReason(engine), TQ_FAILURE_FAULT);
    ExpectFailureReports(2);

    // Each open begins without a reason.
    viewerScript.displayAnswer = 1;
    hostLog.Clear();
    ASSERT_EQ(SendOpen(engine, path.c_str()), 1);
    ASSERT_TRUE(WaitForDisplay());
    EXPECT_EQ(DrainAndCountFailures(), 0u);
    EXPECT_EQ(hostkit::FailureReason(engine), TQ_FAILURE_NONE);
}

} // namespace
