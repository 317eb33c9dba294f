// The open command seen from outside: the hits of the worked example in any chunking, its
// viewer, and a host's own message loop.
#include <windows.h>

#include <cstring>
#include <map>
#include <string>

#include "support/MessageSequence.h"
#include "support/OpenFixture.h"
#include "support/Records.h"

namespace {

using OpenCommand = OpenFixture;

// Holds "budget" in lower case at 4, 44, 69 and 107 and "forecast" at 54 and 81. "Budget" at 26 is
// there to be passed over: the expected hits compare case and do not count it.
const char kDocument[] = "The budget for this year. Budget talks: the budget, a forecast.\n"
                         "Next budget; the forecast again and a last budget.\n";

// Hits as the engine must find them: words split per chunk, counts across chunks.
std::vector<HitRequest> ExpectedHits(const std::string& text, size_t chunkSize) {
    // Lives outside the chunk loop, so a count goes on from one chunk to the next.
    std::map<std::string, int> seen;
    std::vector<HitRequest> hits;
    // Only ASCII letters and digits belong to a word. The unsigned parameter keeps bytes above
    // 0x7F out of the ranges whether or not char is signed.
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
            // Stops at the chunk's end even inside a word, whose rest then starts a word of its
            // own. With chunks of 7, the budget at offset 4 becomes "bud" and "get", and neither
            // counts as a budget.
            while (j < end && isWordByte(text[j])) {
                ++j;
            }
            std::string word = text.substr(start, j - start);
            bool hit = false;
            if (word == "forecast") {
                hit = true;
            } else if (word == "budget") {
                // n is the number of budgets met before this one, so 1 and 3 choose the second and
                // the fourth.
                int n = seen[word]++;
                hit = n == 1 || n == 3;
            }
            if (hit) {
                // Length first, then the offset in the whole text, as VWM_ADD_HIT carries them in
                // wParam and lParam: the second budget gives {6, 44}.
                hits.push_back({j - start, static_cast<LPARAM>(start)});
            }
        }
    }
    return hits;
}

TEST_F(OpenCommand, TheWorkedExampleMarksTheChosenOccurrencesInAnyChunking) {
    const std::string documentPath = WriteTempFile("report.txt", kDocument);
    const std::string highlightPath =
        WriteTempFile("worked.xml", WorkedExample(HrefFor(documentPath)));
    // At 1 and 7 the expected list is empty: each budget crosses a multiple of 7, and forecast has
    // 8 letters. At 4096 the 115 bytes fit in one chunk.
    for (uint32_t chunkSize : {1u, 7u, 4096u}) {
        SCOPED_TRACE(::testing::Message() << "chunks of " << chunkSize);
        HWND window = CreateEngineWindow(host, &record);
        ResetScripts();
        viewerScript.chunkSizes = {chunkSize};
        ASSERT_EQ(SendOpen(window, highlightPath.c_str()), 1);
        // The open returns before the display is asked for, so messages have to be pumped until
        // the viewer has its query.
        ASSERT_TRUE(PumpUntil([] { return HasDisplayQuery(); }));
        EXPECT_EQ(Hits(), ExpectedHits(kDocument, chunkSize));
        DestroyWindow(window);
    }
    // Checks the helper itself, so that an empty list on both sides cannot pass for the whole
    // text: {6, 44}, {8, 54}, {8, 81} and {6, 107}.
    std::vector<HitRequest> whole = ExpectedHits(kDocument, 4096);
    ASSERT_EQ(whole.size(), 4u); // budget #2 and #4, and both forecasts
}

TEST_F(OpenCommand, TheViewerIsCreatedHiddenWithTheCreateRecord) {
    const std::string path = WriteTempFile("create.xml", HighlightFileText("", ""));
    ASSERT_EQ(SendOpen(engine, path.c_str()), 1);
    HWND viewer = ViewerOf(engine);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(GetParent(viewer), engine);
    // Reads the style bit because IsWindowVisible also depends on the parents and would be false
    // under a hidden one.
    EXPECT_EQ(GetWindowLongA(viewer, GWL_STYLE) & WS_VISIBLE, 0);
    RECT client;
    GetClientRect(viewer, &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);
    const std::vector<Received> created = viewerLog.Only(WM_CREATE);
    ASSERT_TRUE(SequenceIs(created, {{WM_CREATE, kSent}}));
    const ViewerCreateRecord seen = RecordOf<ViewerCreateRecord>(created[0]);
    EXPECT_EQ(seen.kind, 2);
    EXPECT_NE(seen.name2, nullptr);
    EXPECT_EQ(created[0].text, "test view");
    EXPECT_EQ(seen.name1, nullptr);
    EXPECT_EQ(seen.viewerData, record.viewerData);
    // The OR is zero only if all three fields are.
    EXPECT_EQ(seen.reserved[0] | seen.reserved[1] | seen.reserved[2], 0u);
}

TEST_F(OpenCommand, WithoutHostRecordEveryOpenIsRefused) {
    const std::string path = WriteTempFile("h.xml", HighlightFileText("x.txt", ""));
    HWND bare = CreateEngineWindow(host, nullptr);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(SendOpen(bare, path.c_str()), 0);
    }
    EXPECT_EQ(ViewerOf(bare), nullptr);
    // Each refused open still gets as far as creating a viewer and then destroys it, one per
    // attempt. Counted before the engine window itself goes.
    EXPECT_EQ(viewerLog.Count(WM_DESTROY), 2u);
    DestroyWindow(bare);
}

TEST_F(OpenCommand, ARepeatedOpenReplacesTheEarlierViewer) {
    const std::string path = WriteTempFile("r.xml", HighlightFileText("", ""));
    ASSERT_EQ(SendOpen(engine, path.c_str()), 1);
    HWND first = ViewerOf(engine);
    ASSERT_EQ(SendOpen(engine, path.c_str()), 1);
    // Nothing is pumped between the two opens, so the earlier viewer must already be gone when the
    // second one returns.
    EXPECT_FALSE(IsWindow(first));
    EXPECT_NE(ViewerOf(engine), nullptr);
}

TEST_F(OpenCommand, AHostsOwnGetMessageLoopGetsExactlyTheExpectedHits) {
    const std::string documentPath = WriteTempFile("loop-report.txt", kDocument);
    const std::string highlightPath =
        WriteTempFile("loop-worked.xml", WorkedExample(HrefFor(documentPath)));
    HWND window = CreateEngineWindow(host, &record, 200, 100);
    ASSERT_NE(window, nullptr);
    ResetScripts();
    ASSERT_EQ(SendOpen(window, highlightPath.c_str()), 1);

    // A plain GetMessage loop, as a host runs it; a thread timer bounds the wait.
    UINT_PTR heartbeat = SetTimer(nullptr, 0, 20, nullptr);
    DWORD start = GetTickCount();
    MSG msg;
    // The query is tested before GetMessageA, which would otherwise block once the display is
    // over. The unsigned difference of ticks stays right when the counter wraps.
    while (!HasDisplayQuery() && GetTickCount() - start < 3000 &&
           GetMessageA(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    KillTimer(nullptr, heartbeat);
    ASSERT_TRUE(HasDisplayQuery());
    // Takes the chunk size from the script, so the expectation follows whatever ResetScripts has
    // put there.
    EXPECT_EQ(Hits(), ExpectedHits(kDocument, viewerScript.chunkSizes[0]));
    EXPECT_TRUE(DestroyWindow(window));
}

// A UTF-8 document, and a highlight file naming its terms in UTF-8 too.
const char kUtf8Document[] =
    "Rust\xE2\x80\x99s budget\xC2\xA0plan: \xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1\xE2\x80\x94"
    "budget\xE2\x80\xA6 Python\xC2\xB6";

// A viewer that sends its chunks with their code page: the words split by character, the
// chunk answered 1, so it does not go again as plain text. The hits are Rust, the second
// budget, the Greek word and Python.
TEST_F(OpenCommand, UnicodeTextSentWithItsCodePageIsSplitByCharacter) {
    viewerScript.codePage = TQ_CODE_PAGE_UTF8;
    const std::string document = WriteTempFile("utf8.txt", kUtf8Document);
    const std::string path = WriteTempFile(
        "utf8.xml",
        HighlightFileText(HrefFor(document),
                          "<HIGHLIGHT>"
                          "<LOCATION CONTENT=Rust >"
                          "<LOCATION CONTENT=budget INSTANCE=1 >"
                          "<LOCATION CONTENT=\"\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1\" >"
                          "<LOCATION CONTENT=Python >"
                          "</HIGHLIGHT>"));
    ASSERT_EQ(SendOpen(engine, path.c_str()), 1);
    ASSERT_TRUE(WaitForDisplay());
    EXPECT_EQ(viewerScript.encodedAnswers, std::vector<LRESULT>{1});
    // Lengths and offsets count bytes, not characters: the Greek word has 5 letters but takes 10
    // bytes. INSTANCE counts from 0, so 1 is the second budget, at 36. The hits come in the order
    // of the text, though the file names budget before the Greek word.
    const std::vector<HitRequest> expected = {{4, 0}, {10, 23}, {6, 36}, {6, 46}};
    EXPECT_EQ(Hits(), expected);
}

#ifdef _WIN32
TEST_F(OpenCommand, AFileUrlLinkIsDisplayedThroughTheRealMessageLoop) {
    const std::string document = WriteTempFile("url-doc.txt", "a forecast");
    // Puts the scheme before the same link the other tests use bare, so the engine has to get from
    // the URL back to the file.
    std::string href = "file:///" + HrefFor(document);
    const std::string path = WriteTempFile(
        "url-real.xml",
        HighlightFileText(href, "<HIGHLIGHT><LOCATION CONTENT=\"forecast\"></HIGHLIGHT>"));
    ASSERT_EQ(SendOpen(engine, path.c_str()), 1);
    ASSERT_TRUE(WaitForDisplay());
    std::vector<HitRequest> expected = {{8, 2}};
    EXPECT_EQ(Hits(), expected);
}
#endif

} // namespace
