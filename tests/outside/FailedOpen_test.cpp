// Each way an open command fails, seen by a host: the answer, and the failure status posted
// exactly for a highlight file that cannot be opened, however long its path.
#include <windows.h>

#include <string>

#include "support/OpenFixture.h"

namespace {

using FailedOpen = OpenFixture;

// One open of a highlight file and what the host should see of it. The path limits count the
// terminating null, so a path of TQ_HIGHLIGHT_PATH_SIZE bytes is already one too long.
struct FailedOpenRow {
    const char* name;
    std::string path;
    LRESULT answer;
    size_t posted; // failure statuses
};

TEST_F(FailedOpen, OnlyAFileThatCannotBeOpenedPostsTheFailureStatus) {
    const std::string terms = "<HIGHLIGHT><LOCATION CONTENT=\"a\"></HIGHLIGHT>";
    const std::string longLink(TQ_DOCUMENT_PATH_SIZE, 'h');
    const FailedOpenRow rows[] = {
        {"a path of 376 bytes", std::string(376, 'p'), 0, 1},
        {"a path one byte past the limit", std::string(TQ_HIGHLIGHT_PATH_SIZE, 'p'), 0, 1},
        {"a path at the limit naming no file", std::string(TQ_HIGHLIGHT_PATH_SIZE - 1, 'p'), 0, 1},
        {"a missing file", TempPath("absent.hl"), 0, 1},
        {"a folder", TempPath(""), 0, 1},
        {"not a highlight file", WriteTempFile("plain.txt", "just text"), 1, 0},
        {"no link", WriteTempFile("no-link.hl", "<XML><BODY>" + terms + "</BODY></XML>"), 0, 0},
        {"a link one byte past its limit",
         WriteTempFile("long-link.hl", HighlightFileText(longLink, terms)), 0, 0},
    };
    for (const FailedOpenRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own window, so a viewer left by one open cannot be taken for the next
        // row's.
        HWND window = CreateEngineWindow(host, &record);
        ResetScripts();
        EXPECT_EQ(SendOpen(window, row.path.c_str()), row.answer);
        if (row.answer == 0) {
            EXPECT_EQ(ViewerOf(window), nullptr);
        }
        // A posted status is still in the queue here. Clearing the log drops what arrived during
        // the open, and the drain then brings in the posted ones alone.
        hostLog.Clear();
        EXPECT_EQ(DrainAndCountFailures(), row.posted);
        ExpectFailureReports(row.posted);
        DestroyWindow(window);
    }
}

// The file is readable and has a link, so only the viewer's creation can fail. The answer is 0, as
// for a missing file, but without a status.
TEST_F(FailedOpen, AViewerThatCannotBeCreatedPostsNothing) {
    const std::string path = WriteTempFile("viewer.hl", HighlightFileText("doc.txt", ""));
    viewerScript.failCreate = true;
    EXPECT_EQ(SendOpen(engine, path.c_str()), 0);
    EXPECT_EQ(DrainAndCountFailures(), 0u);
}

} // namespace
