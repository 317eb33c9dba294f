// The reference viewer's window, driven by a scripted engine window that answers every text
// chunk with the hits of one word.
#ifdef TQ_HAVE_VIEWER

#include <gtest/gtest.h>

#include "viewer/HitStore.h"
#include "viewer/window/ReferenceViewer.h"
#include "viewer/ViewerDocument.h"
#include "support/ChunkCollector.h"
#include "support/QueueDrain.h"
#include "support/TempFiles.h"
#include "support/ViewerReport.h"
#ifdef _WIN32
#include "viewer/win32/ViewerScreen.h"
#endif

#include <tqxmlview.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Drives a real viewer window that is the child of an engine window whose procedure is scripted
// here. Display sends the viewer a VWM_QUERY, and while that call is still running the viewer
// sends text chunks to its parent; ScriptedEngineProc records them and sends back a VWM_ADD_HIT
// for each place the word occurs. The tests then compare what GetViewerDocument holds, what the
// settings' callbacks put in the record and what the script noted. The window procedure finds the
// script only through the global engine pointer, so SetUp sets it before a viewer exists.
const char kViewerClass[] = "tqVAPI.reference-test";
const char kEngineClass[] = "tqVAPI.scripted-engine";

// The scripted engine: records each chunk and answers it with the hits of one word.
struct ScriptedEngine {
    // Hits are sent to this window. CreateViewer overwrites it, so with two viewers alive the
    // newer one gets them.
    HWND viewer = nullptr;
    std::string word = "budget";
    std::vector<CollectedChunk> chunks;
    // Makes the first handled chunk destroy the viewer from inside its own display call.
    bool destroyViewerOnChunk = false;
    // Posts a single VWM_GOTO, for the first hit found.
    bool postGoto = false;
    // Kept here and not on the handler's stack, because the posted message carries its address and
    // is handled after the handler has returned. An offset of 0 also means that nothing was posted
    // yet, so the first hit must not stand at 0.
    GotoRecord gotoRecord{};
    int currentHitNotices = 0;
    // VWN_TEXT_ENCODED is answered with this, and its chunk handled only when it is 1.
    LRESULT encodedAnswer = 0;
    std::vector<std::pair<UINT, WPARAM>> textMessages; // message and code page, in order
};
// Points at the current fixture's script and is null outside a test; with null, the procedure
// hands its messages to DefWindowProcA.
ScriptedEngine* engine = nullptr;

LRESULT CALLBACK ScriptedEngineProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && engine &&
        reinterpret_cast<const NMHDR*>(lParam)->code == RVN_CURRENT_HIT) {
        ++engine->currentHitNotices;
        return 0;
    }
    if ((message == VWN_TEXT || message == VWN_TEXT_ENCODED) && engine) {
        // Noted before the answer is chosen, so a declined encoded chunk shows up in textMessages
        // though it is not added to chunks.
        engine->textMessages.push_back({message, wParam});
    }
    if (message == VWN_TEXT_ENCODED && engine && engine->encodedAnswer != 1) {
        return engine->encodedAnswer;
    }
    if ((message == VWN_TEXT || message == VWN_TEXT_ENCODED) && engine) {
        const TextChunk* chunk = reinterpret_cast<const TextChunk*>(lParam);
        // The string is built from pointer and length, so the chunk needs no terminating zero.
        engine->chunks.push_back({chunk->baseOffset, std::string(chunk->text, chunk->length)});
        if (engine->destroyViewerOnChunk) {
            DestroyWindow(engine->viewer);
            // The viewer is gone, so no hits can be sent to it for this chunk.
            return 0;
        }
        const std::string& text = engine->chunks.back().text;
        // The search compares exact bytes and goes on one byte after each match, so a word inside
        // a longer one counts too.
        for (size_t at = text.find(engine->word); at != std::string::npos;
             at = text.find(engine->word, at + 1)) {
            // Hits are given as offsets in the whole document: a chunk based at 15 with the word
            // at 4 reports 19.
            LPARAM offset = LPARAM(chunk->baseOffset + LONG(at));
            SendMessageA(engine->viewer, VWM_ADD_HIT, engine->word.size(), offset);
            if (engine->postGoto && engine->gotoRecord.offset == 0) {
                engine->gotoRecord.offset = LONG(offset);
                // Posted, not sent, so it waits in the queue until the display is over and the
                // test pumps messages.
                PostMessageA(engine->viewer, VWM_GOTO, 0,
                             reinterpret_cast<LPARAM>(&engine->gotoRecord));
            }
        }
        // An encoded chunk must be answered with 1 to count as handled; otherwise the viewer would
        // offer the text again as plain VWN_TEXT.
        return message == VWN_TEXT_ENCODED ? 1 : 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Gives each test an engine window that is not shown, a three-sentence document in a temporary
// file and settings that report to record. A test adjusts settings first, then calls CreateViewer,
// then Display.
class ReferenceViewerWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        ASSERT_TRUE(RegisterReferenceViewerClass(instance, kViewerClass));
        WNDCLASSA engineClass;
        std::memset(&engineClass, 0, sizeof engineClass);
        engineClass.lpfnWndProc = ScriptedEngineProc;
        engineClass.hInstance = instance;
        engineClass.lpszClassName = kEngineClass;
        WNDCLASSA existing;
        // A window class stays registered for the whole process, and registering the name again
        // would fail from the second test on.
        if (!GetClassInfoA(instance, kEngineClass, &existing)) {
            ASSERT_TRUE(RegisterClassA(&engineClass));
        }
        engineWindow = CreateWindowExA(0, kEngineClass, "", 0, 0, 0, 400, 300, nullptr, nullptr,
                                       instance, nullptr);
        ASSERT_NE(engineWindow, nullptr);
        // Set only once the engine window exists, so the messages of its creation go to
        // DefWindowProcA.
        engine = &scripted;
        // The defaults come first because the assignment replaces the whole struct and would wipe
        // the callback and context set below.
        settings = ReferenceViewerDefaults();
        settings.displayNotify = ReportWordDisplay;
        settings.context = &record;
        // In these 65 bytes "budget" stands at 2, 19, 32 and 59; the capitalised word at 46 does
        // not match.
        document = "A budget note.\nThe budget grew; budgets fell. Budget ends: budget";
        documentPath = WriteTempFile("window.txt", document);
    }

    void TearDown() override {
        // Pending messages are delivered while the windows and the script still exist, since a
        // posted goto points into the script.
        Drain();
        if (engineWindow) {
            // This destroys the child viewers too, so a test need not destroy its own.
            DestroyWindow(engineWindow);
        }
        // The script is a member of the fixture, and the pointer would dangle once the fixture is
        // gone.
        engine = nullptr;
        std::remove(documentPath.c_str());
    }

    // With withRecord false the viewer gets a null creation parameter, and so no settings at all.
    HWND CreateViewer(bool withRecord = true) {
        ViewerCreateRecord create;
        std::memset(&create, 0, sizeof create);
        create.kind = 1;
        // The record carries the address of the fixture's settings, so they must be filled in
        // before this call.
        create.viewerData = reinterpret_cast<BYTE*>(&settings);
        HWND viewer =
            CreateWindowExA(0, kViewerClass, "", WS_CHILD, 0, 0, 400, 300, engineWindow, nullptr,
                            GetModuleHandleA(nullptr), withRecord ? &create : nullptr);
        scripted.viewer = viewer;
        return viewer;
    }

    // SendMessageA returns only when the viewer has finished, so the chunks and hits of the
    // display are complete when this answers.
    LRESULT Display(HWND viewer, const char* path) {
        DisplayRequest request;
        std::memset(&request, 0, sizeof request);
        // The size tells the viewer which fields the record has; one too small to reach
        // documentPath is refused.
        request.recordSize = sizeof request;
        request.documentPath = const_cast<char*>(path);
        return SendMessageA(viewer, VWM_QUERY, VWQ_DISPLAY, reinterpret_cast<LPARAM>(&request));
    }

    HWND engineWindow = nullptr;
    ScriptedEngine scripted;
    ReferenceViewerSettings settings;
    WordReport record;
    std::string document;
    std::string documentPath;
};

} // namespace

TEST_F(ReferenceViewerWindow, DisplaysTheDocumentInChunksAndKeepsItsHits) {
    // Small enough to split the document: 65 bytes in chunks of at most 16 need five or more.
    settings.chunkSize = 16;
    HWND viewer = CreateViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(Display(viewer, documentPath.c_str()), 1);

    std::string joined;
    for (const CollectedChunk& chunk : scripted.chunks) {
        // Each base must equal the bytes received so far, so a gap or an overlap between chunks
        // fails here.
        EXPECT_EQ(chunk.base, int64_t(joined.size()));
        EXPECT_LE(chunk.text.size(), 16u);
        joined += chunk.text;
    }
    EXPECT_EQ(joined, document);
    EXPECT_GT(scripted.chunks.size(), 3u);

    const ViewerDocument* state = GetViewerDocument(viewer);
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->Displayed());
    EXPECT_EQ(state->Text(), document);
    std::vector<int64_t> offsets;
    for (const ViewerHit& hit : state->Hits().InArrivalOrder()) {
        // Reading the word back from the document shows that chunk positions were turned into
        // document offsets correctly.
        EXPECT_EQ(document.substr(size_t(hit.offset), hit.length), "budget");
        offsets.push_back(hit.offset);
    }
    EXPECT_EQ(offsets.size(), 4u); // "budgets" holds one, "Budget" does not
    // The display callback ran once and was given the same 1 that Display returned.
    EXPECT_EQ(record.displays, std::vector<LRESULT>{1});
    // A window of another class has no viewer document, and asking for it gives null.
    EXPECT_EQ(GetViewerDocument(engineWindow), nullptr);
}

TEST_F(ReferenceViewerWindow, KeepsTheSourceMapOnlyWhenAsked) {
    std::string html = WriteTempFile("window.html", "<p>a <b>budget</b> note</p>");
    for (DWORD flags : {DWORD(0), DWORD(RVF_SOURCES), DWORD(RVF_SOURCES | RVF_STREAM)}) {
        SCOPED_TRACE(flags);
        settings.flags = flags;
        HWND viewer = CreateViewer();
        EXPECT_EQ(Display(viewer, html.c_str()), 1);
        const ViewerDocument* state = GetViewerDocument(viewer);
        ASSERT_NE(state, nullptr);
        // Compared as a whole, not as a bit: the third round also sets RVF_SOURCES, but with
        // RVF_STREAM beside it no map is kept.
        bool kept = flags == RVF_SOURCES;
        // The four pieces are the opening and closing tags of p and b, and the HTML is 27 bytes
        // long.
        EXPECT_EQ(state->Sources().Markup().size(), kept ? 4u : 0u);
        EXPECT_EQ(state->Sources().SourceLength(), kept ? 27 : 0);
        DestroyWindow(viewer);
    }
    std::remove(html.c_str());
}

// Chunks go with the text's code page; an engine that answers the first with 0 gets that
// chunk and every later one as plain text, and so does every engine when the host asks.
TEST_F(ReferenceViewerWindow, ChunksGoWithTheirCodePageOrAsPlainText) {
    const std::string utf8 = WriteTempFile("utf8.txt", "budget\xE2\x80\x94plan budget\xC2\xA0x");
    // The literal is split because the b of "budget" is a hexadecimal digit and would be read as
    // part of the escape before it.
    const std::string cp1252 = WriteTempFile("1252.txt", "\x93"
                                                         "budget\x94 and a budget\x85");
    const UINT encoded = VWN_TEXT_ENCODED;
    struct Case {
        const char* name;
        const std::string& path;
        LRESULT answer;
        DWORD flags;
        std::vector<std::pair<UINT, WPARAM>> messages;
    } cases[] = {
        {"UTF-8 seen", utf8, 1, 0, {{encoded, TQ_CODE_PAGE_UTF8}, {encoded, TQ_CODE_PAGE_UTF8}}},
        {"Windows-1252 otherwise",
         cp1252,
         1,
         0,
         {{encoded, TQ_CODE_PAGE_1252}, {encoded, TQ_CODE_PAGE_1252}}},
        {"an engine without the extension",
         utf8,
         0,
         0,
         {{encoded, TQ_CODE_PAGE_UTF8}, {VWN_TEXT, 0}, {VWN_TEXT, 0}}},
        {"plain text asked for", utf8, 1, RVF_PLAIN_TEXT, {{VWN_TEXT, 0}, {VWN_TEXT, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script outlives the cases, so its lists are emptied before each one.
        scripted.textMessages.clear();
        scripted.chunks.clear();
        scripted.encodedAnswer = c.answer;
        // The files hold 23 and 22 bytes, so each takes two chunks. The engine that declines the
        // first therefore sees three messages, as that chunk comes twice.
        settings.chunkSize = 16;
        settings.flags = c.flags;
        HWND viewer = CreateViewer();
        EXPECT_EQ(Display(viewer, c.path.c_str()), 1);
        EXPECT_EQ(scripted.textMessages, c.messages);
        std::string joined;
        for (const CollectedChunk& chunk : scripted.chunks) {
            joined += chunk.text;
        }
        EXPECT_EQ(joined, GetViewerDocument(viewer)->Text()) << "each chunk handled once";
        // Both words are found whether the text came encoded or plain.
        EXPECT_EQ(GetViewerDocument(viewer)->Hits().Count(), 2u);
        DestroyWindow(viewer);
    }
}

// While streaming, a hit goes to the sink as it arrives, with its offset and the bytes it covers.
// Those bytes come from the chunk being answered, as the viewer keeps no text.
TEST_F(ReferenceViewerWindow, StreamingHandsHitsWithTheirWordsToTheSink) {
    settings.chunkSize = 20;
    settings.flags = RVF_STREAM;
    settings.hitSink = ReportWord;
    HWND viewer = CreateViewer();
    EXPECT_EQ(Display(viewer, documentPath.c_str()), 1);
    ASSERT_EQ(record.hits.size(), 4u);
    for (const auto& hit : record.hits) {
        EXPECT_EQ(hit.second, "budget");
        EXPECT_EQ(document.compare(size_t(hit.first), 6, "budget"), 0);
    }
    const ViewerDocument* state = GetViewerDocument(viewer);
    ASSERT_NE(state, nullptr);
    // Nothing is kept for later: after the display both the text and the hit store are empty.
    EXPECT_TRUE(state->Text().empty());
    EXPECT_EQ(state->Hits().Count(), 0u);

    // A hit outside the chunk being answered has no bytes to give.
    SendMessageA(viewer, VWM_ADD_HIT, 6, 2);
    // Offset 2 is a real occurrence, but no chunk is being answered now. The hit still reaches the
    // sink, only without its word.
    ASSERT_EQ(record.hits.size(), 5u);
    EXPECT_EQ(record.hits.back().second, "(none)");
}

TEST_F(ReferenceViewerWindow, DocumentThatCannotBeReadAnswersZero) {
    HWND viewer = CreateViewer();
    EXPECT_EQ(Display(viewer, TempPath("missing.txt").c_str()), 0);
    EXPECT_TRUE(scripted.chunks.empty());
    // A failed read is still reported, once and with 0, unlike the malformed requests of the next
    // test, which do not reach the callback.
    EXPECT_EQ(record.displays, std::vector<LRESULT>{0});
    EXPECT_FALSE(GetViewerDocument(viewer)->Displayed());
}

// Requests that are null, too short or unknown are refused before a display starts, so there are
// no chunks and no callback, and bad hits are dropped.
TEST_F(ReferenceViewerWindow, MalformedRequestsAnswerZero) {
    HWND viewer = CreateViewer();
    EXPECT_EQ(SendMessageA(viewer, VWM_QUERY, VWQ_DISPLAY, 0), 0);
    EXPECT_EQ(Display(viewer, nullptr), 0);
    DisplayRequest request;
    std::memset(&request, 0, sizeof request);
    request.recordSize = 4; // too small to hold the document path
    request.documentPath = const_cast<char*>(documentPath.c_str());
    EXPECT_EQ(SendMessageA(viewer, VWM_QUERY, VWQ_DISPLAY, reinterpret_cast<LPARAM>(&request)), 0);
    EXPECT_EQ(SendMessageA(viewer, VWM_QUERY, 99, 0), 0);
    EXPECT_EQ(SendMessageA(viewer, VWM_QUERY, VWQ_FOCUS_WINDOW, 0), 0);
    EXPECT_EQ(SendMessageA(viewer, VWM_SET_HIGHLIGHT_STYLE, 0, 0), 0);
    EXPECT_EQ(SendMessageA(viewer, VWM_GOTO, 0, 0), 0);
    SendMessageA(viewer, VWM_ADD_HIT, 0, 5);  // empty
    SendMessageA(viewer, VWM_ADD_HIT, 3, -2); // before the text
    EXPECT_EQ(GetViewerDocument(viewer)->Hits().Count(), 0u);
    EXPECT_TRUE(scripted.chunks.empty());
    EXPECT_TRUE(record.displays.empty());
}

TEST_F(ReferenceViewerWindow, AnswersFocusStyleOptionsAndGoto) {
    HWND viewer = CreateViewer();
    HWND focus = nullptr;
    // The viewer writes the answer through the pointer in lParam and returns nonzero for success.
    EXPECT_NE(SendMessageA(viewer, VWM_QUERY, VWQ_FOCUS_WINDOW, reinterpret_cast<LPARAM>(&focus)),
              0);
    EXPECT_EQ(focus, viewer);

    HighlightStyle style;
    std::memset(&style, 0, sizeof style);
    style.textColor = RGB(1, 2, 3);
    style.backgroundColor = RGB(250, 240, 0);
    EXPECT_EQ(SendMessageA(viewer, VWM_SET_HIGHLIGHT_STYLE, 0, reinterpret_cast<LPARAM>(&style)),
              1);
    EXPECT_NE(SendMessageA(viewer, VWM_OPTION, 8, 2), 0);

    scripted.postGoto = true;
    EXPECT_EQ(Display(viewer, documentPath.c_str()), 1);
    const ViewerDocument* state = GetViewerDocument(viewer);
    // The value is -1 as long as no goto has arrived.
    EXPECT_EQ(state->GotoOffset(), -1); // posted, not yet delivered
    Drain();
    // The goto names the first occurrence, at offset 2.
    EXPECT_EQ(state->GotoOffset(), int64_t(document.find("budget")));
    // The colours were set before the document was displayed, so this also shows that a display
    // keeps them.
    ASSERT_TRUE(state->HasColors());
    EXPECT_EQ(state->Colors().text, RGB(1, 2, 3));
    EXPECT_EQ(state->Colors().background, RGB(250, 240, 0));
}

// Without the magic word the whole record is ignored. Streaming would have left the text empty,
// and a chunk size of 3 would have split it.
TEST_F(ReferenceViewerWindow, SettingsWithoutTheMagicWordLeaveTheDefaults) {
    settings.magic = 0;
    settings.flags = RVF_STREAM;
    settings.chunkSize = 3;
    HWND viewer = CreateViewer();
    EXPECT_EQ(Display(viewer, documentPath.c_str()), 1);
    // At the default chunk size the 65 bytes fit in one chunk.
    ASSERT_EQ(scripted.chunks.size(), 1u);
    EXPECT_EQ(GetViewerDocument(viewer)->Text(), document);
    EXPECT_TRUE(record.displays.empty());

    // A viewer created with no record behaves the same, and being the newest it now receives the
    // hits.
    HWND bare = CreateViewer(false);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(Display(bare, documentPath.c_str()), 1);
    EXPECT_EQ(GetViewerDocument(bare)->Text(), document);
}

// The engine destroys the viewer while the viewer is waiting for the answer to a chunk, so the
// display has to notice this when the send returns and must not touch its window's state again.
TEST_F(ReferenceViewerWindow, ViewerDestroyedWhileDisplayingStopsCleanly) {
    // The whole document would need at least nine chunks of 8 bytes, so a single recorded chunk
    // proves that sending stopped.
    settings.chunkSize = 8;
    HWND viewer = CreateViewer();
    scripted.destroyViewerOnChunk = true;
    EXPECT_EQ(Display(viewer, documentPath.c_str()), 0);
    EXPECT_EQ(scripted.chunks.size(), 1u);
    EXPECT_FALSE(IsWindow(viewer));
    EXPECT_EQ(GetViewerDocument(viewer), nullptr);
    // The callback is not run for a display that was cut short, not even with 0.
    EXPECT_TRUE(record.displays.empty());
}

TEST_F(ReferenceViewerWindow, SecondDisplayForgetsTheFirst) {
    HWND viewer = CreateViewer();
    EXPECT_EQ(Display(viewer, documentPath.c_str()), 1);
    std::string other = WriteTempFile("other.txt", "no hits here");
    EXPECT_EQ(Display(viewer, other.c_str()), 1);
    const ViewerDocument* state = GetViewerDocument(viewer);
    EXPECT_EQ(state->Text(), "no hits here");
    // The first document left four hits, so a count of zero shows that they were dropped with its
    // text.
    EXPECT_EQ(state->Hits().Count(), 0u);
    std::remove(other.c_str());
}

#ifdef _WIN32
TEST_F(ReferenceViewerWindow, PaintsAndScrollsToWhereItIsSent) {
    std::string lines;
    for (int i = 0; i < 300; ++i) {
        lines += "line " + std::to_string(i) + (i == 250 ? " budget\n" : "\n");
    }
    std::string path = WriteTempFile("long.txt", lines);
    // A child counts as visible only if its parents are, so IsWindowVisible below would fail
    // without this.
    ShowWindow(engineWindow, SW_SHOW);
    HWND viewer = CreateViewer();
    ASSERT_EQ(Display(viewer, path.c_str()), 1);
    EXPECT_TRUE(IsWindowVisible(viewer)); // the viewer shows itself once displayed
    // Has a pending repaint done at once, so that the painting code runs inside the test.
    UpdateWindow(viewer);

    GotoRecord record{0, 0, LONG(lines.find("budget"))};
    SendMessageA(viewer, VWM_GOTO, 0, reinterpret_cast<LPARAM>(&record));
    SCROLLINFO info;
    info.cbSize = sizeof info;
    // GetScrollInfo fills in only what the mask asks for, and needs cbSize set as well.
    info.fMask = SIF_POS | SIF_RANGE;
    ASSERT_TRUE(GetScrollInfo(viewer, SB_VERT, &info));
    // Scroll positions count lines from 0, so 300 lines end at 299 and the final newline adds no
    // line of its own.
    EXPECT_EQ(info.nMax, 299);
    EXPECT_GT(info.nPos, 200);
    EXPECT_LE(info.nPos, 250); // the hit is in view, below the top line
    UpdateWindow(viewer);

    // The key is sent straight to the viewer, so the test does not depend on which window has the
    // focus.
    SendMessageA(viewer, WM_KEYDOWN, VK_HOME, 0);
    ASSERT_TRUE(GetScrollInfo(viewer, SB_VERT, &info));
    EXPECT_EQ(info.nPos, 0);
    SendMessageA(viewer, WM_VSCROLL, SB_PAGEDOWN, 0);
    ASSERT_TRUE(GetScrollInfo(viewer, SB_VERT, &info));
    EXPECT_GT(info.nPos, 0);
    std::remove(path.c_str());
}

// F3, Shift+F3, n, p and the host's commands move the current hit along the marked hits and
// keep it in view; each change is told to the parent.
TEST_F(ReferenceViewerWindow, KeysMoveBetweenHitsAndScrollThemIntoView) {
    // The gaps of 100 and 130 lines are meant to need scrolling, so a hit that becomes current
    // without being scrolled to is noticed.
    const int hitLines[] = {20, 120, 250};
    std::string lines;
    for (int i = 0; i < 300; ++i) {
        bool hit = std::find(std::begin(hitLines), std::end(hitLines), i) != std::end(hitLines);
        lines += "line " + std::to_string(i) + (hit ? " budget\n" : "\n");
    }
    std::string path = WriteTempFile("hits.txt", lines);
    ShowWindow(engineWindow, SW_SHOW);
    HWND viewer = CreateViewer();
    ASSERT_EQ(Display(viewer, path.c_str()), 1);
    // The code travels in wParam. Hits are numbered from 1, and 0 stands for no current hit.
    auto ask = [&](WPARAM code) { return SendMessageA(viewer, VWM_CMD_4203, code, 0); };
    EXPECT_EQ(ask(RVC_HIT_COUNT), 3);
    EXPECT_EQ(ask(RVC_CURRENT_HIT), 0);

    BYTE keys[256];
    ASSERT_TRUE(GetKeyboardState(keys));
    auto press = [&](WPARAM key, bool shift) {
        // WM_KEYDOWN does not say whether Shift is held, so it is put in the thread's keyboard
        // state before the key is sent; the high bit means down. It is cleared afterwards so that
        // the next key is unshifted.
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
        SendMessageA(viewer, WM_KEYDOWN, key, 0);
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
    };
    struct Step {
        const char* name;
        std::function<void()> act;
        LRESULT current;
    };
    const Step steps[] = {
        {"F3 from none goes to the first", [&] { press(VK_F3, false); }, 1},
        {"F3", [&] { press(VK_F3, false); }, 2},
        {"n", [&] { SendMessageA(viewer, WM_CHAR, 'n', 0); }, 3},
        {"F3 at the last stays", [&] { press(VK_F3, false); }, 3},
        {"Shift+F3", [&] { press(VK_F3, true); }, 2},
        {"p", [&] { SendMessageA(viewer, WM_CHAR, 'p', 0); }, 1},
        {"p at the first stays", [&] { SendMessageA(viewer, WM_CHAR, 'p', 0); }, 1},
        {"the host's next", [&] { EXPECT_EQ(ask(RVC_NEXT_HIT), 2); }, 2},
        {"the host's previous", [&] { EXPECT_EQ(ask(RVC_PREVIOUS_HIT), 1); }, 1},
    };
    // Counting starts from the present value, so notices from the display itself would not upset
    // the steps.
    int notices = scripted.currentHitNotices;
    LRESULT before = ask(RVC_CURRENT_HIT);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(ask(RVC_CURRENT_HIT), step.current);
        SCROLLINFO info;
        info.cbSize = sizeof info;
        info.fMask = SIF_POS | SIF_PAGE;
        ASSERT_TRUE(GetScrollInfo(viewer, SB_VERT, &info));
        int line = hitLines[step.current - 1];
        EXPECT_LE(info.nPos, line);
        EXPECT_LT(line, info.nPos + int(info.nPage)) << "the current hit is in view";
        // A notice is due only when the current hit changes. Seven of the nine steps change it;
        // the two that stay at an end must send none.
        if (step.current != before) {
            ++notices;
        }
        EXPECT_EQ(scripted.currentHitNotices, notices);
        before = step.current;
    }

    // The engine's goto makes the hit it names the current one.
    GotoRecord record{0, 0, LONG(lines.find("budget", lines.find("line 250")))};
    SendMessageA(viewer, VWM_GOTO, 0, reinterpret_cast<LPARAM>(&record));
    // The goto jumps from hit 1 straight to hit 3, without passing through hit 2.
    EXPECT_EQ(ask(RVC_CURRENT_HIT), 3);
    // A new document has no current hit yet.
    ASSERT_EQ(Display(viewer, path.c_str()), 1);
    EXPECT_EQ(ask(RVC_CURRENT_HIT), 0);
    std::remove(path.c_str());
}
#endif

#endif
