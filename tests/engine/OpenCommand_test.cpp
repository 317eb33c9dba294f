// What the open command keeps in the instance record: the paths, the terms with their
// instances, the viewer, and its answers short of memory or room.
#include <windows.h>

#include <cstring>
#include <string>

#include "base/Memory.h"
#include "support/EngineInsides.h"
#include "support/OpenFixture.h"

namespace {

using OpenCommandInside = Inspecting<OpenFixture>;

// An INSTANCE is stored one higher than written, because 0 is the stored mark of a location
// without one. So INSTANCE 2 gives 3, 5 gives 6, and 0 gives 1, which stays distinct from the 0 of
// "b".
TEST_F(OpenCommandInside, TermsArriveInFileOrderWithTheirInstances) {
    const std::string path = WriteTempFile(
        "terms.xml", HighlightFileText("", "<HIGHLIGHT>\n<LOCATION CONTENT=\"a\" INSTANCE=\"2\">\n"
                                           "<LOCATION CONTENT=\"b\">\n"
                                           "<LOCATION INSTANCE=\"4\">\n"
                                           "<LOCATION CONTENT=\"a\" INSTANCE=\"5\">\n"
                                           "</HIGHLIGHT>\n<HIGHLIGHT>\n"
                                           "<LOCATION CONTENT=\"c\" INSTANCE=\"0\">\n"
                                           "</HIGHLIGHT>\n"));
    EXPECT_EQ(SendOpen(engine, path.c_str()), 1); // empty HREF: opened, nothing to display
    // Five locations leave three terms: the two for "a" share one entry, and the one with an
    // INSTANCE but no CONTENT adds nothing.
    EXPECT_EQ(TermCount(), 3u);
    const TermEntry* a = Instance()->dictionary.FindTerm("a");
    ASSERT_NE(a, nullptr);
    // Fatal on purpose, since the next lines index the array. The two instances keep the order of
    // the file although the location of "b" lies between them.
    ASSERT_EQ(a->instanceCount, 2);
    EXPECT_EQ(a->instances[0], 3);
    EXPECT_EQ(a->instances[1], 6);
    const TermEntry* b = Instance()->dictionary.FindTerm("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->instances[0], 0);
    EXPECT_EQ(Instance()->dictionary.FindTerm("c")->instances[0], 1);
    EXPECT_NE(ViewerOf(engine), nullptr);
    // The empty link gives the open no document to display, so no timer is started.
    EXPECT_FALSE(TimerRuns());
}

// An INSTANCE that names no occurrence number marks nothing for its location; the other
// locations of its term keep theirs.
TEST_F(OpenCommandInside, AnInstanceOutOfRangeMarksNothingForItsLocation) {
    // The three "b"s start at offsets 2, 8 and 14, so INSTANCE 1, counted from 0, is the one at 8.
    const std::string document = WriteTempFile("range.txt", "a b c a b c a b c");
    const std::string path = WriteTempFile(
        "range.xml", HighlightFileText(HrefFor(document), "<HIGHLIGHT>"
                                                          "<LOCATION CONTENT=a INSTANCE=65535 >"
                                                          "<LOCATION CONTENT=b INSTANCE=70000 >"
                                                          "<LOCATION CONTENT=b INSTANCE=1 >"
                                                          "<LOCATION CONTENT=c INSTANCE=-2 >"
                                                          "<LOCATION CONTENT=c INSTANCE=32768 >"
                                                          "</HIGHLIGHT>"));
    ASSERT_EQ(SendOpen(engine, path.c_str()), 1);
    ASSERT_TRUE(WaitForDisplay());
    // A term whose locations are all out of range is not added, so the lookup gives null. "b" is
    // there through its one good location, although its 70000 is dropped.
    EXPECT_EQ(Instance()->dictionary.FindTerm("a"), nullptr);
    EXPECT_EQ(Instance()->dictionary.FindTerm("c"), nullptr);
    std::vector<HitRequest> expected = {{1, 8}}; // the second "b"
    EXPECT_EQ(Hits(), expected);
}

// What one open must leave behind. The outcomes are listed apart because none follows from the
// answer: an open may answer 0 and still have added its terms.
struct FailureRow {
    const char* name;
    LRESULT answer;
    // A viewer is created in every row; this tells whether it is still there after the answer.
    bool viewerKept;
    bool termsAdded;
    // Of the rows that answer 0, only the missing file posts a failure report.
    bool reported;
};

// Each row opens in an engine window of its own, so terms or paths left by one row cannot decide
// the next.
TEST_F(OpenCommandInside, FailureRowsGiveTheirAnswers) {
    const std::string document = WriteTempFile("doc.txt", "x budget y");
    const std::string href = HrefFor(document);
    const std::string terms = "<HIGHLIGHT>\n<LOCATION CONTENT=\"budget\">\n</HIGHLIGHT>\n";
    const std::string noLink =
        "<XML><HEAD><META NAME=\"A\" CONTENT=\"b\"></HEAD><BODY>" + terms + "</BODY></XML>";
    const std::string noHead = "<XML><BODY>" + terms + "</BODY></XML>";
    // The row that is not a highlight file holds the same terms behind an XML declaration, yet
    // answers 1 and adds none. The files without a link or a head start at their XML tag and
    // answer 0, with their terms added.
    struct Row {
        FailureRow expect;
        std::string path;
    } rows[] = {
        {{"missing file", 0, false, false, true}, TempPath("absent.xml")},
        {{"not a highlight file", 1, true, false, false},
         WriteTempFile("plain.txt", "<?xml version=\"1.0\"?><XML>" + terms)},
        {{"no link", 0, false, true, false}, WriteTempFile("nolink.xml", noLink)},
        {{"no head", 0, false, true, false}, WriteTempFile("nohead.xml", noHead)},
        {{"empty href", 1, true, true, false},
         WriteTempFile("empty.xml", HighlightFileText("", terms))},
        {{"success", 1, true, true, false},
         WriteTempFile("good.xml", HighlightFileText(href, terms))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expect.name);
        HWND window = CreateEngineWindow(host, &record);
        // The message counts below are for this row alone, so nothing logged for the row before
        // may remain.
        ResetScripts();
        EXPECT_EQ(SendOpen(window, row.path.c_str()), row.expect.answer);
        EngineInstance* instance = InstanceOf(window);
        // The path is kept whatever the outcome, even when no such file exists.
        EXPECT_STREQ(instance->highlightFilePath, row.path.c_str());
        EXPECT_EQ(instance->viewerWindow != nullptr, row.expect.viewerKept);
        // The viewer is created even for a missing file; an open that then fails destroys it again
        // before it answers.
        EXPECT_EQ(viewerLog.Count(WM_CREATE), 1u);
        if (!row.expect.viewerKept) {
            EXPECT_EQ(viewerLog.Count(WM_DESTROY), 1u);
        }
        // Terms are added while the file is read and are not taken back when the open fails for
        // want of a link.
        EXPECT_EQ(instance->dictionary.FindTerm("budget") != nullptr, row.expect.termsAdded);
        // The failure is posted, not sent, so the queue must run before the counts are read.
        Drain();
        EXPECT_EQ(PostedFailures(), row.expect.reported ? 1u : 0u);
        ExpectFailureReports(row.expect.reported ? 1 : 0);
        DestroyWindow(window);
    }
}

// A null request and a request without a path record get the same refusal, before a viewer is
// created or the path field is written.
TEST_F(OpenCommandInside, RefusedBeforeAnythingIsCreated) {
    EXPECT_EQ(Send(VEM_CONTROL, VEC_OPEN, 0), 0);
    OpenRequest noPathRecord = {0, nullptr};
    EXPECT_EQ(Send(VEM_CONTROL, VEC_OPEN, reinterpret_cast<LPARAM>(&noPathRecord)), 0);
    EXPECT_EQ(viewerLog.Count(WM_CREATE), 0u);
    EXPECT_EQ(Instance()->highlightFilePath[0], '\0');
}

// The mark for an unknown path is stored as the text "Unknown", and the open then ends as for a
// missing file: answer 0, no viewer, one report.
TEST_F(OpenCommandInside, UnknownPathIsStoredAndFailsWithAReport) {
    OpenPathRecord pathRecord = {TQ_PATH_UNKNOWN};
    OpenRequest request = {0, &pathRecord};
    EXPECT_EQ(Send(VEM_CONTROL, VEC_OPEN, reinterpret_cast<LPARAM>(&request)), 0);
    EXPECT_STREQ(Instance()->highlightFilePath, "Unknown");
    EXPECT_EQ(ViewerOf(engine), nullptr);
    EXPECT_EQ(TermCount(), 0u);
    EXPECT_EQ(DrainAndCountFailures(), 1u);
    ExpectFailureReports(1);
}

// The highlight file exists and has a link, so the refused viewer is the only cause of the 0. The
// link is not stored and, unlike for a missing file, nothing is reported.
TEST_F(OpenCommandInside, AViewerThatCannotBeCreatedFailsTheOpen) {
    const std::string path = WriteTempFile("v.xml", HighlightFileText("x.txt", ""));
    viewerScript.failCreate = true;
    EXPECT_EQ(SendOpen(engine, path.c_str()), 0);
    EXPECT_EQ(ViewerOf(engine), nullptr);
    EXPECT_EQ(Instance()->documentPath[0], '\0');
    EXPECT_EQ(DrainAndCountFailures(), 0u);
}

TEST_F(OpenCommandInside, NoValueBufferFailsWithoutAReport) {
    const std::string path = WriteTempFile("m.xml", HighlightFileText("x.txt", ""));
    MemFaultSet({1, false}); // the reader's value buffer is the open's first block
    EXPECT_EQ(SendOpen(engine, path.c_str()), 0);
    // The plan ends here, so that the checks below run with memory available.
    MemFaultReset();
    EXPECT_EQ(ViewerOf(engine), nullptr);
    EXPECT_EQ(DrainAndCountFailures(), 0u);
}

TEST_F(OpenCommandInside, APathOrLinkThatDoesNotFitIsRefusedNotCut) {
    const std::string terms = "<HIGHLIGHT><LOCATION CONTENT=\"a\"></HIGHLIGHT>";
    // The buffer sizes include the terminating zero, so a text of the full size is one character
    // too long and size less one is the longest that fits.
    std::string longHref(TQ_DOCUMENT_PATH_SIZE, 'h');
    std::string fittingHref(TQ_DOCUMENT_PATH_SIZE - 1, 'h');
    const std::string longLink = WriteTempFile("long-link.xml", HighlightFileText(longHref, terms));
    const std::string fitLink =
        WriteTempFile("fit-link.xml", HighlightFileText(fittingHref, terms));

    // The refusal leaves the document path empty; a cut link would name some other file.
    EXPECT_EQ(SendOpen(engine, longLink.c_str()), 0);
    EXPECT_EQ(ViewerOf(engine), nullptr);
    EXPECT_EQ(Instance()->documentPath[0], '\0');

    EXPECT_EQ(SendOpen(engine, fitLink.c_str()), 1);
    EXPECT_EQ(std::string(Instance()->documentPath), fittingHref);

    std::string tooLong(TQ_HIGHLIGHT_PATH_SIZE, 'p');
    std::string fits(TQ_HIGHLIGHT_PATH_SIZE - 1, 'p');
    // This is the path of the open that has just succeeded. The refused path must leave it whole.
    std::string before = Instance()->highlightFilePath;
    EXPECT_EQ(SendOpen(engine, tooLong.c_str()), 0); // a file that cannot be opened
    EXPECT_EQ(std::string(Instance()->highlightFilePath), before);
    // The viewer of the successful open above is gone as well: a failed open leaves none, not even
    // an earlier one.
    EXPECT_EQ(ViewerOf(engine), nullptr);
    EXPECT_EQ(SendOpen(engine, fits.c_str()), 0); // fits, but no such file
    // The two reports are those of the last two opens; the link that did not fit made none.
    ExpectFailureReports(2);
    EXPECT_EQ(std::string(Instance()->highlightFilePath), fits);
}

// The second open adds to the dictionary without clearing it, so the term of the first file is
// still found.
TEST_F(OpenCommandInside, TwoOpensAddToOneDictionaryAndKeepCounts) {
    const std::string one = WriteTempFile(
        "one.xml", HighlightFileText("", "<HIGHLIGHT><LOCATION CONTENT=\"x\" INSTANCE=\"0\">"
                                         "</HIGHLIGHT>"));
    const std::string two = WriteTempFile(
        "two.xml", HighlightFileText("", "<HIGHLIGHT><LOCATION CONTENT=\"y\"></HIGHLIGHT>"));
    ASSERT_EQ(SendOpen(engine, one.c_str()), 1);
    ASSERT_EQ(SendOpen(engine, two.c_str()), 1);
    EXPECT_NE(Instance()->dictionary.FindTerm("x"), nullptr);
    EXPECT_NE(Instance()->dictionary.FindTerm("y"), nullptr);
}

TEST_F(OpenCommandInside, AFileThatIsNotAHighlightFileShowsTheEarlierDocumentAgain) {
    const std::string document = WriteTempFile("again.txt", "word");
    const std::string good = WriteTempFile("again.xml", HighlightFileText(HrefFor(document), ""));
    const std::string plain = WriteTempFile("again-plain.txt", "just text");
    ASSERT_EQ(SendOpen(engine, good.c_str()), 1);
    ASSERT_TRUE(WaitForDisplay());
    const std::string shown = Instance()->documentPath;
    // Only what the second open makes the viewer do is to be seen below.
    viewerLog.Clear();
    ASSERT_EQ(SendOpen(engine, plain.c_str()), 1);
    // The second file has no link to offer, so the stored document path stays and is displayed
    // once more.
    EXPECT_EQ(std::string(Instance()->documentPath), shown);
    ASSERT_TRUE(WaitForDisplay());
    for (const Received& entry : viewerLog.Only(VWM_QUERY)) {
        if (entry.wParam == VWQ_DISPLAY) {
            EXPECT_EQ(entry.text, shown);
        }
    }
}

TEST_F(OpenCommandInside, AFileUrlLinkBecomesAPath) {
    const std::string path =
        WriteTempFile("url.xml", HighlightFileText("file:///C:/docs/report.htm", ""));
    // Only the stored path matters here, so the viewer is told not to hand over a document.
    viewerScript.sendDocumentOnDisplay = false;
    ASSERT_EQ(SendOpen(engine, path.c_str()), 1);
    EXPECT_STREQ(Instance()->documentPath, "C:\\docs\\report.htm");
    const std::string plain =
        WriteTempFile("plain-url.xml", HighlightFileText("C:/docs/x.htm", ""));
    // Without the file prefix the link is stored as it stands, forward slashes included.
    ASSERT_EQ(SendOpen(engine, plain.c_str()), 1);
    EXPECT_STREQ(Instance()->documentPath, "C:/docs/x.htm");
}

} // namespace
