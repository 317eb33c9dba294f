/*
 * Sends open commands to an engine window and checks what they leave behind. A test writes a
 * highlight file, passes its path to SendOpen, then reads the answer, the engine instance and the
 * messages logged by a scripted viewer. Opening and displaying are separate steps: the display
 * query and the hits arrive only while messages are pumped, so tests that look at hits wait first.
 * The viewer script and its log are shared between the opens of a test.
 */
#include <windows.h>

#include <cstring>
#include <map>
#include <string>

#include "support/OpenFixture.h"

namespace {

using OpenCommand = OpenFixture;

// Lowercase budget starts at offsets 4, 44, 69 and 107, forecast at 54 and 81. The capitalised
// Budget at 26 fails the case-sensitive comparison in ExpectedHits and is not counted.
const char kDocument[] = "The budget for this year. Budget talks: the budget, a forecast.\n"
                         "Next budget; the forecast again and a last budget.\n";

// Hits as the engine must find them: words split per chunk, counts across chunks.
std::vector<Hit> ExpectedHits(const std::string& text, size_t chunkSize) {
    // Declared outside the chunk loop so that the numbering of budget goes on from one chunk to
    // the next.
    std::map<std::string, int> seen;
    std::vector<Hit> hits;
    auto isWordByte = [](unsigned char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    };
    for (size_t base = 0; base < text.size(); base += chunkSize) {
        size_t end = std::min(text.size(), base + chunkSize);
        size_t j = base;
        while (j < end) {
            if (!isWordByte(text[j])) {
                ++j;
                continue;
            }
            size_t start = j;
            // The end of a chunk also ends a word. With chunks of 7, the budget at 44 is cut into
            // "budge" and "t", and neither piece matches or is counted.
            while (j < end && isWordByte(text[j]))
                ++j;
            std::string word = text.substr(start, j - start);
            bool hit = false;
            if (word == "forecast")
                hit = true;
            else if (word == "budget") {
                // n is the number of earlier budgets, so 1 picks the second and 3 the fourth.
                int n = seen[word]++;
                hit = n == 1 || n == 3;
            }
            // start counts from the beginning of the text, not of the chunk. Taken whole, the
            // document gives {6, 44}, {8, 54}, {8, 81} and {6, 107}.
            if (hit)
                hits.push_back({j - start, static_cast<LPARAM>(start)});
        }
    }
    return hits;
}

TEST_F(OpenCommand, TheWorkedExampleMarksTheChosenOccurrencesInAnyChunking) {
    const std::string documentPath = WriteTempFile("report.txt", kDocument);
    const std::string highlightPath =
        WriteTempFile("worked.xml", WorkedExample(HrefFor(documentPath)));
    // With 7 bytes every budget straddles a boundary and forecast, at 8 bytes, cannot fit, so
    // sizes 1 and 7 both expect no hits. 4096 takes the document in one piece and expects four.
    for (uint32_t chunkSize : {1u, 7u, 4096u}) {
        SCOPED_TRACE(::testing::Message() << "chunks of " << chunkSize);
        HWND window = CreateEngineWindow(host, &record);
        ResetScripts();
        viewerScript.chunkSize = chunkSize;
        ASSERT_EQ(SendOpen(window, highlightPath.c_str()), 1);
        ASSERT_TRUE(PumpUntil([] { return HasDisplayQuery(); }));
        EXPECT_EQ(Hits(), ExpectedHits(kDocument, chunkSize));
        DestroyWindow(window);
    }
    std::vector<Hit> whole = ExpectedHits(kDocument, 4096);
    ASSERT_EQ(whole.size(), 4u); // budget #2 and #4, and both forecasts
}

// A stored instance is the INSTANCE number plus one, which leaves 0 for a term without INSTANCE: 2
// is kept as 3, 5 as 6 and 0 as 1. The LOCATION without CONTENT adds nothing, and both locations
// of "a" share one entry in file order, so five locations make three terms.
TEST_F(OpenCommand, TermsArriveInFileOrderWithTheirInstances) {
    const std::string path = WriteTempFile(
        "terms.xml", HighlightFileText("", "<HIGHLIGHT>\n<LOCATION CONTENT=\"a\" INSTANCE=\"2\">\n"
                                           "<LOCATION CONTENT=\"b\">\n"
                                           "<LOCATION INSTANCE=\"4\">\n"
                                           "<LOCATION CONTENT=\"a\" INSTANCE=\"5\">\n"
                                           "</HIGHLIGHT>\n<HIGHLIGHT>\n"
                                           "<LOCATION CONTENT=\"c\" INSTANCE=\"0\">\n"
                                           "</HIGHLIGHT>\n"));
    EXPECT_EQ(SendOpen(engine, path.c_str()), 1); // empty HREF: opened, nothing to display
    EXPECT_EQ(TermCount(), 3u);
    const TermEntry* a = Instance()->dictionary.FindTerm("a");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->instanceCount, 2);
    EXPECT_EQ(a->instances[0], 3);
    EXPECT_EQ(a->instances[1], 6);
    const TermEntry* b = Instance()->dictionary.FindTerm("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->instances[0], 0);
    EXPECT_EQ(Instance()->dictionary.FindTerm("c")->instances[0], 1);
    EXPECT_NE(ViewerOf(engine), nullptr);
    EXPECT_FALSE(TimerRuns());
}

TEST_F(OpenCommand, TheViewerIsCreatedHiddenWithTheCreateRecord) {
    const std::string path = WriteTempFile("create.xml", HighlightFileText("", ""));
    ASSERT_EQ(SendOpen(engine, path.c_str()), 1);
    HWND viewer = ViewerOf(engine);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(GetParent(viewer), engine);
    // Reads the style bit because IsWindowVisible would also answer false for a hidden parent.
    EXPECT_EQ(GetWindowLongA(viewer, GWL_STYLE) & WS_VISIBLE, 0);
    RECT client;
    GetClientRect(viewer, &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);
    auto created = viewerLog.Only(WM_CREATE);
    ASSERT_EQ(created.size(), 1u);
    // The log holds the create record as raw bytes. The size is asserted first so that memcpy
    // fills seen completely and does not read past the logged bytes.
    ViewerCreateRecord seen;
    ASSERT_EQ(created[0].record.size(), sizeof seen);
    memcpy(&seen, created[0].record.data(), sizeof seen);
    EXPECT_EQ(seen.kind, 2);
    EXPECT_EQ(seen.name2, Instance()->viewName);
    EXPECT_EQ(seen.name1, nullptr);
    EXPECT_EQ(seen.viewerData, record.viewerData);
    EXPECT_EQ(seen.reserved[0] | seen.reserved[1] | seen.reserved[2], 0u);
}

// What one open should leave behind. In the rows below viewerKept goes with an answer of 1, but
// termsAdded does not: a file without a link answers 0 and loses its viewer, yet its terms stay in
// the dictionary.
struct FailureRow {
    const char* name;
    LRESULT answer;
    bool viewerKept;
    bool termsAdded;
    bool reported;
};

TEST_F(OpenCommand, FailureRowsGiveTheirAnswers) {
    const std::string document = WriteTempFile("doc.txt", "x budget y");
    const std::string href = HrefFor(document);
    const std::string terms = "<HIGHLIGHT>\n<LOCATION CONTENT=\"budget\">\n</HIGHLIGHT>\n";
    const std::string noLink =
        "<XML><HEAD><META NAME=\"A\" CONTENT=\"b\"></HEAD><BODY>" + terms + "</BODY></XML>";
    const std::string noHead = "<XML><BODY>" + terms + "</BODY></XML>";
    // The plain file holds the same terms, but an XML declaration stands ahead of its XML tag. It
    // does not count as a highlight file, so it answers 1 and adds no terms.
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
        ResetScripts();
        EXPECT_EQ(SendOpen(window, row.path.c_str()), row.expect.answer);
        EngineInstance* instance = InstanceOf(window);
        // The path is stored even when the open fails, as the missing file shows.
        EXPECT_STREQ(instance->highlightFilePath, row.path.c_str());
        EXPECT_EQ(instance->viewerWindow != nullptr, row.expect.viewerKept);
        // Failing rows create a viewer too and then destroy it, so creation does not depend on the
        // file being readable.
        EXPECT_EQ(viewerLog.Count(WM_CREATE), 1u);
        if (!row.expect.viewerKept) {
            EXPECT_EQ(viewerLog.Count(WM_DESTROY), 1u);
        }
        EXPECT_EQ(instance->dictionary.FindTerm("budget") != nullptr, row.expect.termsAdded);
        // Failure reports are posted, so the queue is emptied before they are counted.
        while (PumpOnce()) {
        }
        EXPECT_EQ(PostedFailures(), row.expect.reported ? 1u : 0u);
        DestroyWindow(window);
    }
}

// A null request and a request with a null path record are turned away early: no viewer is created
// and the stored path stays empty, whereas a missing file gets as far as both.
TEST_F(OpenCommand, RefusedBeforeAnythingIsCreated) {
    EXPECT_EQ(Send(VEM_CONTROL, VEC_OPEN, 0), 0);
    OpenRequest noPathRecord = {0, nullptr};
    EXPECT_EQ(Send(VEM_CONTROL, VEC_OPEN, reinterpret_cast<LPARAM>(&noPathRecord)), 0);
    EXPECT_EQ(viewerLog.Count(WM_CREATE), 0u);
    EXPECT_EQ(Instance()->highlightFilePath[0], '\0');
}

// The unknown-path code is stored as the literal path "Unknown", which then fails as a missing
// file does, with answer 0 and one report.
TEST_F(OpenCommand, UnknownPathIsStoredAndFailsWithAReport) {
    OpenPathRecord pathRecord = {TQ_PATH_UNKNOWN};
    OpenRequest request = {0, &pathRecord};
    EXPECT_EQ(Send(VEM_CONTROL, VEC_OPEN, reinterpret_cast<LPARAM>(&request)), 0);
    EXPECT_STREQ(Instance()->highlightFilePath, "Unknown");
    EXPECT_EQ(ViewerOf(engine), nullptr);
    EXPECT_EQ(TermCount(), 0u);
    EXPECT_EQ(DrainAndCountFailures(), 1u);
}

TEST_F(OpenCommand, AViewerThatCannotBeCreatedFailsTheOpen) {
    const std::string path = WriteTempFile("v.xml", HighlightFileText("x.txt", ""));
    // Without a viewer the open ends before the link is stored, so documentPath stays empty, and
    // the host gets the answer 0 but no report.
    viewerScript.failCreate = true;
    EXPECT_EQ(SendOpen(engine, path.c_str()), 0);
    EXPECT_EQ(ViewerOf(engine), nullptr);
    EXPECT_EQ(Instance()->documentPath[0], '\0');
    EXPECT_EQ(DrainAndCountFailures(), 0u);
}

// Without a host record each open still creates a viewer and destroys it again, hence two
// WM_DESTROY for two opens. The second pass shows that a refused open leaves nothing behind that
// lets the next one through.
TEST_F(OpenCommand, WithoutHostRecordEveryOpenIsRefused) {
    const std::string path = WriteTempFile("h.xml", HighlightFileText("x.txt", ""));
    HWND bare = CreateEngineWindow(host, nullptr);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(SendOpen(bare, path.c_str()), 0);
    EXPECT_EQ(ViewerOf(bare), nullptr);
    EXPECT_EQ(viewerLog.Count(WM_DESTROY), 2u);
    DestroyWindow(bare);
}

TEST_F(OpenCommand, NoValueBufferFailsWithoutAReport) {
    const std::string path = WriteTempFile("m.xml", HighlightFileText("x.txt", ""));
    // Set directly before the open because blocks are numbered from this call.
    MemFaultSet({1, false}); // the reader's value buffer is the open's first block
    EXPECT_EQ(SendOpen(engine, path.c_str()), 0);
    MemFaultReset();
    EXPECT_EQ(ViewerOf(engine), nullptr);
    EXPECT_EQ(DrainAndCountFailures(), 0u);
}

TEST_F(OpenCommand, APathOrLinkThatDoesNotFitIsRefusedNotCut) {
    const std::string terms = "<HIGHLIGHT><LOCATION CONTENT=\"a\"></HIGHLIGHT>";
    // The sizes include the terminating zero: a text of exactly that length is one character too
    // long, and one less is the longest that fits.
    std::string longHref(TQ_DOCUMENT_PATH_SIZE, 'h');
    std::string fittingHref(TQ_DOCUMENT_PATH_SIZE - 1, 'h');
    const std::string longLink = WriteTempFile("long-link.xml", HighlightFileText(longHref, terms));
    const std::string fitLink =
        WriteTempFile("fit-link.xml", HighlightFileText(fittingHref, terms));

    EXPECT_EQ(SendOpen(engine, longLink.c_str()), 0);
    EXPECT_EQ(ViewerOf(engine), nullptr);
    EXPECT_EQ(Instance()->documentPath[0], '\0');

    EXPECT_EQ(SendOpen(engine, fitLink.c_str()), 1);
    EXPECT_EQ(std::string(Instance()->documentPath), fittingHref);

    std::string tooLong(TQ_HIGHLIGHT_PATH_SIZE, 'p');
    std::string fits(TQ_HIGHLIGHT_PATH_SIZE - 1, 'p');
    // This is the path of the successful open above, so a cleared or shortened buffer after the
    // refusal would show as a difference.
    std::string before = Instance()->highlightFilePath;
    EXPECT_EQ(SendOpen(engine, tooLong.c_str()), 0);
    EXPECT_EQ(std::string(Instance()->highlightFilePath), before);
    EXPECT_EQ(SendOpen(engine, fits.c_str()), 0); // fits, but no such file
    EXPECT_EQ(std::string(Instance()->highlightFilePath), fits);
}

TEST_F(OpenCommand, ARepeatedOpenReplacesTheEarlierViewer) {
    const std::string path = WriteTempFile("r.xml", HighlightFileText("", ""));
    ASSERT_EQ(SendOpen(engine, path.c_str()), 1);
    HWND first = ViewerOf(engine);
    ASSERT_EQ(SendOpen(engine, path.c_str()), 1);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_NE(ViewerOf(engine), nullptr);
}

// An open does not empty the dictionary: x from the first file is still found after the second has
// added y.
TEST_F(OpenCommand, TwoOpensAddToOneDictionaryAndKeepCounts) {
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

TEST_F(OpenCommand, AFileThatIsNotAHighlightFileShowsTheEarlierDocumentAgain) {
    const std::string document = WriteTempFile("again.txt", "word");
    const std::string good = WriteTempFile("again.xml", HighlightFileText(HrefFor(document), ""));
    const std::string plain = WriteTempFile("again-plain.txt", "just text");
    ASSERT_EQ(SendOpen(engine, good.c_str()), 1);
    ASSERT_TRUE(WaitForDisplay());
    const std::string shown = Instance()->documentPath;
    // Cleared so that the queries examined below belong to the second open.
    viewerLog.Clear();
    ASSERT_EQ(SendOpen(engine, plain.c_str()), 1);
    EXPECT_EQ(std::string(Instance()->documentPath), shown);
    ASSERT_TRUE(WaitForDisplay());
    for (const Received& entry : viewerLog.Only(VWM_QUERY)) {
        if (entry.wParam == VWQ_DISPLAY) {
            EXPECT_EQ(entry.text, shown);
        }
    }
}

// A file URL loses its scheme and leading slashes, and its remaining slashes become backslashes. A
// link without the scheme is kept as written, forward slashes included.
TEST_F(OpenCommand, AFileUrlLinkBecomesAPath) {
    const std::string path =
        WriteTempFile("url.xml", HighlightFileText("file:///C:/docs/report.htm", ""));
    viewerScript.sendDocumentOnDisplay = false;
    ASSERT_EQ(SendOpen(engine, path.c_str()), 1);
    EXPECT_STREQ(Instance()->documentPath, "C:\\docs\\report.htm");
    const std::string plain =
        WriteTempFile("plain-url.xml", HighlightFileText("C:/docs/x.htm", ""));
    ASSERT_EQ(SendOpen(engine, plain.c_str()), 1);
    EXPECT_STREQ(Instance()->documentPath, "C:/docs/x.htm");
}

#ifdef _WIN32
TEST_F(OpenCommand, AHostThatLoadsTheDllGetsExactlyTheExpectedHits) {
    HMODULE library = LoadLibraryA("tqxmlview.dll");
    ASSERT_NE(library, nullptr);
    const std::string documentPath = WriteTempFile("dll-report.txt", kDocument);
    const std::string highlightPath =
        WriteTempFile("dll-worked.xml", WorkedExample(HrefFor(documentPath)));
    // The class is looked up under the DLL's module handle, so the window runs the engine that the
    // DLL registered.
    HWND window = CreateWindowExA(0, TQ_ENGINE_CLASS, nullptr, WS_CHILD, 0, 0, 200, 100, host,
                                  nullptr, library, &record);
    ASSERT_NE(window, nullptr);
    ResetScripts();
    ASSERT_EQ(SendOpen(window, highlightPath.c_str()), 1);

    // A plain GetMessage loop, as a host runs it; a thread timer bounds the wait.
    UINT_PTR heartbeat = SetTimer(nullptr, 0, 20, nullptr);
    // GetMessageA blocks while the queue is empty; the 20 ms timer wakes it so that the 3000 ms
    // limit is tested again. The unsigned subtraction stays right when the tick count wraps.
    DWORD start = GetTickCount();
    MSG msg;
    while (!HasDisplayQuery() && GetTickCount() - start < 3000 &&
           GetMessageA(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // SetTimer without a window chooses the id itself, so the returned value is the one to stop.
    KillTimer(nullptr, heartbeat);
    ASSERT_TRUE(HasDisplayQuery());
    EXPECT_EQ(Hits(), ExpectedHits(kDocument, viewerScript.chunkSize));
    EXPECT_TRUE(DestroyWindow(window));
}

TEST_F(OpenCommand, AFileUrlLinkIsDisplayedThroughTheRealMessageLoop) {
    const std::string document = WriteTempFile("url-doc.txt", "a forecast");
    std::string href = "file:///" + HrefFor(document);
    const std::string path = WriteTempFile(
        "url-real.xml",
        HighlightFileText(href, "<HIGHLIGHT><LOCATION CONTENT=\"forecast\"></HIGHLIGHT>"));
    ASSERT_EQ(SendOpen(engine, path.c_str()), 1);
    ASSERT_TRUE(WaitForDisplay());
    // In "a forecast" the word starts after two bytes and is eight long.
    std::vector<Hit> expected = {{8, 2}};
    EXPECT_EQ(Hits(), expected);
}
#endif

} // namespace
