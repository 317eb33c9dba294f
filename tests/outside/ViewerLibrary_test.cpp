// The reference viewer seen from outside, as tqvapi.dll on Windows: its registration, a
// display driven by messages alone, and the road of the bundled example through the engine.
#include <windows.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "viewer/ReferenceViewerSettings.h"
#include "support/EngineFixture.h"
#include "support/Records.h"
#include "support/ViewerReport.h"
#include "support/TestLibraries.h"

namespace {

// A hit with its range in the file: its file offset, and its word with the bytes it takes
// in the file.
void CALLBACK RecordFileHit(void* context, LONG, DWORD length, const char* text,
                            LONGLONG fileOffset, DWORD fileLength) {
    // The context must be a WordReport. The plain offset goes unused; the file offset is narrowed
    // to fit the report's pairs, which is enough for the short test file. A budget at file offset
    // 6 that takes 12 bytes is kept as {6, "budget/12"}, and a null text as "(none)".
    static_cast<WordReport*>(context)->hits.push_back(
        {LONG(fileOffset), (text ? std::string(text, length) : std::string("(none)")) + "/" +
                               std::to_string(fileLength)});
}

// Starts from the defaults, so fields not set here keep their values. The settings hold the bare
// sink pointer as context for both callbacks, so the sink must outlive the viewer that uses them.
ReferenceViewerSettings StreamingSettings(DWORD chunkSize, WordReport* sink) {
    ReferenceViewerSettings settings = ReferenceViewerDefaults();
    settings.chunkSize = chunkSize;
    settings.flags = RVF_STREAM;
    settings.hitSink = ReportWord;
    settings.displayNotify = ReportWordDisplay;
    settings.context = sink;
    return settings;
}

#ifdef _WIN32
TEST(ViewerLibrary, LoadingRegistersAGlobalClassAndTheExportFindsIt) {
    HMODULE library = LoadLibraryA("tqvapi.dll");
    ASSERT_NE(library, nullptr);
    WNDCLASSA info;
    ASSERT_TRUE(GetClassInfoA(library, TQ_VIEWER_CLASS, &info));
    EXPECT_NE(info.style & CS_GLOBALCLASS, 0u);
    // A global class: an engine finds it under whatever module its host names.
    WNDCLASSA elsewhere;
    // Neither module registered the class, so finding it under one of them shows that it is
    // global.
    EXPECT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), TQ_VIEWER_CLASS, &elsewhere) ||
                GetClassInfoA(GetModuleHandleA("kernel32.dll"), TQ_VIEWER_CLASS, &elsewhere));
    typedef BOOL(WINAPI * RegisterProc)(HINSTANCE);
    // Goes through void* because some compilers warn about a direct cast between unlike function
    // pointer types.
    void* exported = reinterpret_cast<void*>(GetProcAddress(library, "RegisterReferenceViewer"));
    RegisterProc registerViewer = reinterpret_cast<RegisterProc>(exported);
    ASSERT_NE(registerViewer, nullptr);
    // A repeated registration has to report success, not the failure RegisterClass gives for a
    // name already taken.
    EXPECT_TRUE(registerViewer(library)); // registered at load already
}
#endif

// A parent in the engine's place: it answers each chunk with the hits of one word.
struct ChunkAnswers {
    std::string word = "budget";
    std::string text; // every chunk, joined
    std::vector<LONG> bases;
};
// A window procedure takes no context argument, so the test passes its record through this
// pointer. While it is null, the parent leaves every message to DefWindowProcA.
ChunkAnswers* answers = nullptr;

LRESULT CALLBACK AnsweringParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != VWN_TEXT || !answers) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    const TextChunk* chunk = reinterpret_cast<const TextChunk*>(lParam);
    answers->bases.push_back(chunk->baseOffset);
    // Copied by length, so the chunk need not end in a null.
    const std::string text(chunk->text, chunk->length);
    answers->text += text;
    // The test stores the viewer's handle here after creating it; that has to happen before the
    // display, or the hits have nowhere to go.
    HWND viewer = reinterpret_cast<HWND>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Searches one chunk at a time and matches inside longer words, so "budgets" counts too. A
    // word divided between two chunks would not be found.
    for (size_t at = text.find(answers->word); at != std::string::npos;
         at = text.find(answers->word, at + 1)) {
        // Sent while the viewer is still waiting for its VWN_TEXT to return, so the viewer must
        // take hits in the middle of handing over its text. The base makes the offset one in the
        // whole document.
        SendMessageA(viewer, VWM_ADD_HIT, answers->word.size(), chunk->baseOffset + LONG(at));
    }
    return 0;
}

TEST(ViewerLibrary, ADisplayHandsOverTheTextInChunksAndTakesBackItsHits) {
    ReferenceViewerClass viewerClass;
    ASSERT_NE(viewerClass.Module(), nullptr);
    const char parentClass[] = "tqAnsweringParent";
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = AnsweringParentProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = parentClass;
    WNDCLASSA existing;
    // A second registration of the same name would fail, so a repeated run in one process uses the
    // class already there.
    if (!GetClassInfoA(windowClass.hInstance, parentClass, &existing)) {
        ASSERT_TRUE(RegisterClassA(&windowClass));
    }
    HWND parent = CreateWindowExA(0, parentClass, "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                  nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(parent, nullptr);

    const std::string document =
        "A budget note.\nThe budget grew; budgets fell. Budget ends: budget";
    const std::string path = WriteTempFile("library-viewer.txt", document);
    std::vector<std::pair<LONG, std::string>> expected;
    // Gives 2, 19, 32 and 59, the third inside "budgets". The last one runs across byte 64, a
    // multiple of 16, so it is answered only if the viewer does not cut the word there.
    for (size_t at = document.find("budget"); at != std::string::npos;
         at = document.find("budget", at + 1)) {
        expected.push_back({LONG(at), "budget"});
    }
    // The same text in UTF-16LE, whose hits the file sink gets in the file's bytes.
    std::string wide = "\xFF\xFE";
    // A zero byte after each character makes UTF-16LE only because the document is plain ASCII.
    for (char c : document) {
        wide += c;
        wide += '\0';
    }
    const std::string widePath = WriteTempFile("library-viewer-utf16.txt", wide);
    std::vector<std::pair<LONG, std::string>> inFile;
    for (const auto& hit : expected) {
        // Two bytes for the mark at the start, then two for each character: the budget at 19
        // starts at byte 40 of the file, and its six letters take 12.
        inFile.push_back({2 + 2 * hit.first, hit.second + "/12"});
    }
    // The hits go to the one context, or, with RVF_HIT_CONTEXT, to a context of their own;
    // without the flag what follows the record is never read, whatever it holds: neither
    // hitContext nor fileHitSink without RVF_FILE_HITS.
    WordReport garbage;
    for (int mode : {0, 1, 2}) {
        const bool ownHitContext = mode == 1;
        const bool fileHits = mode == 2;
        SCOPED_TRACE(ownHitContext ? "hits with their own context"
                     : fileHits    ? "hits in the file"
                                   : "one context");
        ChunkAnswers seen;
        answers = &seen;
        WordReport sink;
        WordReport hitSink;
        ReferenceViewerSettings settings = StreamingSettings(16, &sink);
        // Without the flag the field points at garbage, so a viewer that used it anyway would
        // leave a hit there for the check below to find.
        settings.hitContext = ownHitContext ? &hitSink : &garbage;
        settings.flags |= ownHitContext ? RVF_HIT_CONTEXT : 0;
        // Set in every mode, though only mode 2 raises its flag. Called in another mode, it would
        // leave words with a "/" and a size, which the comparison of hits would catch.
        settings.fileHitSink = RecordFileHit;
        settings.flags |= fileHits ? RVF_FILE_HITS : 0;
        ViewerCreateRecord create;
        std::memset(&create, 0, sizeof create);
        create.kind = 1;
        create.viewerData = reinterpret_cast<BYTE*>(&settings);
        HWND viewer = CreateWindowExA(0, TQ_VIEWER_CLASS, "", WS_CHILD, 0, 0, 400, 300, parent,
                                      nullptr, viewerClass.Module(), &create);
        ASSERT_NE(viewer, nullptr);
        // Must come before VWQ_DISPLAY, because the parent answers during that call.
        SetWindowLongPtrA(parent, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(viewer));

        DisplayRequest request;
        std::memset(&request, 0, sizeof request);
        request.recordSize = sizeof request;
        request.documentPath = const_cast<char*>((fileHits ? widePath : path).c_str());
        // Chunks, hits and the display notice all happen inside this one call, so the results can
        // be checked without pumping messages.
        EXPECT_EQ(SendMessageA(viewer, VWM_QUERY, VWQ_DISPLAY, reinterpret_cast<LPARAM>(&request)),
                  1);

        // Holds for the UTF-16 file as well: the parent gets the same text in single bytes, and
        // only the file sink sees the file's own offsets.
        EXPECT_EQ(seen.text, document);
        ASSERT_GT(seen.bases.size(), 3u);
        EXPECT_EQ(seen.bases[0], 0);
        EXPECT_EQ((ownHitContext ? hitSink : sink).hits, fileHits ? inFile : expected);
        // The report not meant to get hits must stay empty, which shows that they went to one
        // context and not to both.
        EXPECT_TRUE((ownHitContext ? sink : hitSink).hits.empty());
        EXPECT_TRUE(garbage.hits.empty());
        EXPECT_EQ(sink.displays, std::vector<LRESULT>{1});

        HWND focus = nullptr;
        EXPECT_NE(
            SendMessageA(viewer, VWM_QUERY, VWQ_FOCUS_WINDOW, reinterpret_cast<LPARAM>(&focus)), 0);
        EXPECT_EQ(focus, viewer);
        DestroyWindow(viewer);
    }
    // The last round's record has already left its scope, so the pointer is cleared before
    // DestroyWindow sends the parent more messages.
    answers = nullptr;
    DestroyWindow(parent);
}

using ReferenceViewerRoad = EngineFixture;

TEST_F(ReferenceViewerRoad, TheEngineMarksTheBundledExampleThroughTheViewer) {
    ReferenceViewerClass viewerClass;
    ASSERT_NE(viewerClass.Module(), nullptr);
    // The example links its document relatively; the host makes the path whole.
    bool displayCalled = false;
    hostkit::HostBehaviour behaviour;
    behaviour.onDisplay = [&displayCalled](HostCreateRecord*, DisplayCallbackRecord* display) {
        // documentPath arrives as the relative link and is completed in place, in the callback's
        // own record.
        std::string path = std::string(TQ_VIEWER_EXAMPLES) + "/" + display->documentPath;
        // The strict comparison leaves room for the final null, which the copy of size() + 1 bytes
        // includes. A longer path leaves the link as it was.
        if (path.size() < TQ_DOCUMENT_PATH_SIZE) {
            std::memcpy(display->documentPath, path.c_str(), path.size() + 1);
        }
        displayCalled = true;
        display->status = 1;
    };
    HWND roadHost = hostkit::CreateHostWindow(behaviour);
    ASSERT_NE(roadHost, nullptr);

    // The same hits are expected for every size, even 1, so the viewer must not let the chunk size
    // divide a word.
    for (DWORD chunkSize : {DWORD(0), DWORD(1), DWORD(64)}) {
        SCOPED_TRACE("chunk size " + std::to_string(chunkSize));
        WordReport sink;
        ReferenceViewerSettings settings = StreamingSettings(chunkSize, &sink);
        HostCreateRecord roadRecord = hostkit::MakeHostRecord(roadHost);
        // Names the module under which the engine is to look for the viewer class; the reference
        // viewer's class belongs to this one.
        roadRecord.moduleHandle = viewerClass.Module();
        PutRecord(roadRecord.viewerData, settings);
        HWND engineWindow =
            hostkit::CreateEngineWindow(TestEngine(), roadHost, &roadRecord, 400, 300);
        ASSERT_NE(engineWindow, nullptr);

        const std::string path = std::string(TQ_VIEWER_EXAMPLES) + "/report.hl";
        // The host and its lambda serve all rounds, so the flag is cleared or an earlier round's
        // callback would satisfy this one.
        displayCalled = false;
        ASSERT_EQ(hostkit::OpenHighlightFile(engineWindow, path.c_str()), 1);
        hostkit::PumpUntil([&sink] { return !sink.displays.empty(); }, 5000);
        // Lets messages still queued arrive, so that a second display would show up as a second
        // entry in the check below.
        hostkit::Drain();
        EXPECT_TRUE(displayCalled);
        EXPECT_EQ(sink.displays, std::vector<LRESULT>{1});
        // Offsets count from the start of the document, not of a chunk, and stand in the order of
        // the text.
        std::vector<std::pair<LONG, std::string>> expected = {
            {155, "budget"},      {303, "forecast"},  {573, "contractor"}, {4192, "volunteers"},
            {4747, "contractor"}, {5428, "forecast"}, {5598, "budget"}};
        EXPECT_EQ(sink.hits, expected);
        // The settings point at this round's sink, so the window goes before the sink leaves its
        // scope.
        DestroyWindow(engineWindow);
        hostkit::Drain();
    }
    DestroyWindow(roadHost);
}

} // namespace
