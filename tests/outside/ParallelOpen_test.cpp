// Engine windows on several threads at once: each opens, displays and marks its own document,
// with the hits the same document gets when it is opened alone.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/HitRequest.h"
#include "support/TempFiles.h"
#include "support/TestLibraries.h"
#include "support/Threads.h"
#include "support/ViewerReport.h"

namespace {

const char kHostClass[] = "tqParallelHost";
const int kThreads = 8;
const int kOpens = 1000;
const int kDocuments = 12;
// Small chunks, so that a display's hits arrive over many messages and the threads interleave.
const size_t kChunkSize = 256;

// What one open saw, recorded by this thread's own host and viewer windows.
struct Sight {
    HWND engine = nullptr;
    std::string displayedPath;
    std::vector<HitRequest> hits;
    bool displayed = false;
    int failures = 0;    // failure statuses the host received
    int strangeHits = 0; // hit requests from anywhere but this thread's engine window
};

// Every window here is made and used on one thread, and Win32 delivers its messages there.
thread_local Sight* sight = nullptr;

std::string ReadWhole(const char* path) {
    std::ifstream in(path ? path : "", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A viewer that keeps nothing outside its thread: it hands the document over in chunks and
// notes every hit request.
LRESULT CALLBACK ViewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!sight) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    if (message == VWM_ADD_HIT) {
        if (GetParent(window) != sight->engine) {
            ++sight->strangeHits;
        }
        sight->hits.push_back({wParam, lParam});
        return 1;
    }
    if (message == VWM_QUERY && wParam == VWQ_DISPLAY && lParam) {
        const DisplayRequest* request = reinterpret_cast<const DisplayRequest*>(lParam);
        sight->displayedPath = request->documentPath ? request->documentPath : "";
        const std::string text = ReadWhole(request->documentPath);
        for (size_t done = 0; done < text.size(); done += kChunkSize) {
            const size_t size = std::min(kChunkSize, text.size() - done);
            TextChunk chunk = {LONG(done), DWORD(size), text.data() + done};
            SendMessageA(GetParent(window), VWN_TEXT, 0, reinterpret_cast<LPARAM>(&chunk));
        }
        sight->displayed = true;
        return 1;
    }
    if (message >= WM_USER) {
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == HM_NOTIFY) {
        if (sight && wParam == HN_STATUS && lParam == HN_STATUS_FAILED) {
            ++sight->failures;
        }
        return 0; // no view kind, name or display value: the engine's defaults
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LONG CALLBACK NoDisplayChange(HostCreateRecord*, DisplayCallbackRecord*) {
    return 0;
}

// This test's viewer under the class name "tqVAPI" of this module while it lives; the class
// that was there before comes back afterwards.
class ThreadViewerClass {
  public:
    ThreadViewerClass() {
        HINSTANCE module = GetModuleHandleA(nullptr);
        hadOther = GetClassInfoA(module, TQ_VIEWER_CLASS, &saved) != FALSE;
        if (hadOther) {
            UnregisterClassA(TQ_VIEWER_CLASS, module);
        }
        WNDCLASSA viewer = {};
        viewer.lpfnWndProc = ViewerProc;
        viewer.hInstance = module;
        viewer.lpszClassName = TQ_VIEWER_CLASS;
        registered = RegisterClassA(&viewer) != 0;
        WNDCLASSA host = {};
        host.lpfnWndProc = HostProc;
        host.hInstance = module;
        host.lpszClassName = kHostClass;
        hostRegistered = RegisterClassA(&host) != 0;
    }
    ~ThreadViewerClass() {
        HINSTANCE module = GetModuleHandleA(nullptr);
        UnregisterClassA(kHostClass, module);
        UnregisterClassA(TQ_VIEWER_CLASS, module);
        if (hadOther) {
            saved.lpszClassName = TQ_VIEWER_CLASS;
            RegisterClassA(&saved);
        }
    }
    ThreadViewerClass(const ThreadViewerClass&) = delete;
    ThreadViewerClass& operator=(const ThreadViewerClass&) = delete;

    bool registered = false;
    bool hostRegistered = false;

  private:
    WNDCLASSA saved{};
    bool hadOther = false;
};

// A host window, its engine window and one open of path, pumped on this thread until the
// display is over.
Sight OpenOnThisThread(const std::string& path) {
    Sight seen;
    sight = &seen;
    HWND host = CreateWindowExA(0, kHostClass, "parallel", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    HostCreateRecord record;
    std::memset(&record, 0, sizeof record);
    record.hostWindow = host;
    record.moduleHandle = GetModuleHandleA(nullptr);
    record.displayCallback = NoDisplayChange;
    seen.engine = host ? hostkit::CreateEngineWindow(TestEngine(), host, &record) : nullptr;
    if (seen.engine && hostkit::OpenHighlightFile(seen.engine, path.c_str()) == 1) {
        const DWORD start = GetTickCount();
        while (!seen.displayed && GetTickCount() - start < 20000) {
            MSG msg;
            if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageA(&msg);
            } else {
                Sleep(1);
            }
        }
    }
    if (host) {
        DestroyWindow(host);
    }
    sight = nullptr;
    return seen;
}

struct Document {
    std::string path;       // of the document, as its highlight file's link names it
    std::string highlights; // of its highlight file
    Sight alone;
};

// Documents drawn from one vocabulary, each with terms and instances of its own, so that a
// window given another window's terms or text marks other places.
std::vector<Document> WriteDocuments() {
    const char* const words[] = {"budget", "harbour", "contractor", "roof",  "library",
                                 "window", "council", "quarter",    "stone", "ledger"};
    const size_t wordCount = sizeof words / sizeof words[0];
    std::vector<Document> documents(kDocuments);
    uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    for (int d = 0; d < kDocuments; ++d) {
        std::string text;
        const size_t length = 2000 + size_t(d) * 300;
        while (text.size() < length) {
            text += words[next() % wordCount];
            text += next() % 7 == 0 ? ".\n" : " ";
        }
        const std::string name = "parallel-" + std::to_string(d);
        documents[d].path = HrefFor(WriteTempFile(name + ".txt", text));
        std::string body = "<HIGHLIGHT>\n";
        for (size_t w = 0; w < wordCount; ++w) {
            const uint32_t pick = next() % 4;
            if (pick == 0) {
                body += "<LOCATION CONTENT=\"" + std::string(words[w]) + "\">\n";
            } else if (pick == 1) {
                body += "<LOCATION CONTENT=\"" + std::string(words[w]) + "\" INSTANCE=\"" +
                        std::to_string(next() % 20) + "\">\n";
            }
        }
        // Locations that mark nothing: a longer file keeps each parse going while the others
        // run.
        for (int filler = 0; filler < 300; ++filler) {
            body += "<LOCATION CONTENT=\"absent" + std::to_string(d) + "x" +
                    std::to_string(filler) + "\" INSTANCE=\"1\">\n";
        }
        body += "</HIGHLIGHT>\n";
        documents[d].highlights =
            WriteTempFile(name + ".xml", HighlightFileText(documents[d].path, body));
    }
    return documents;
}

TEST(ParallelOpen, EveryWindowShowsItsOwnDocumentWithItsOwnHits) {
    ASSERT_TRUE(TestEngine()) << TestEngine().error;
    ThreadViewerClass classes;
    ASSERT_TRUE(classes.registered && classes.hostRegistered);

    std::vector<Document> documents = WriteDocuments();
    for (Document& document : documents) {
        SCOPED_TRACE(document.highlights);
        document.alone = OpenOnThisThread(document.highlights);
        ASSERT_TRUE(document.alone.displayed);
        ASSERT_EQ(document.alone.displayedPath, document.path);
        ASSERT_FALSE(document.alone.hits.empty()) << "each document has hits of its own";
    }
    for (int d = 1; d < kDocuments; ++d) {
        ASSERT_NE(documents[d].alone.hits, documents[0].alone.hits) << "document " << d;
    }

    // Each thread writes only its own row; the rows are read once all have been joined.
    std::vector<std::vector<std::string>> faults(kThreads);
    std::vector<std::function<void()>> bodies;
    for (int t = 0; t < kThreads; ++t) {
        bodies.push_back([t, &documents, &faults] {
            for (int n = t; n < kOpens; n += kThreads) {
                const Document& document = documents[size_t(n) % documents.size()];
                const Sight seen = OpenOnThisThread(document.highlights);
                std::string wrong;
                if (!seen.displayed) {
                    wrong = "no display";
                } else if (seen.displayedPath != document.path) {
                    wrong = "displayed " + seen.displayedPath;
                } else if (seen.hits != document.alone.hits) {
                    wrong = std::to_string(seen.hits.size()) + " hits, not the " +
                            std::to_string(document.alone.hits.size()) + " of the document alone";
                } else if (seen.failures || seen.strangeHits) {
                    wrong = "failure statuses or hits from elsewhere";
                }
                if (!wrong.empty()) {
                    faults[size_t(t)].push_back("open " + std::to_string(n) + " of " +
                                                document.highlights + ": " + wrong);
                }
            }
        });
    }
    RunTogether(bodies);

    for (int t = 0; t < kThreads; ++t) {
        const std::vector<std::string>& wrong = faults[size_t(t)];
        EXPECT_TRUE(wrong.empty()) << "thread " << t << ", " << wrong.size()
                                   << " wrong opens, first " << (wrong.empty() ? "" : wrong[0]);
    }
}

// The reference viewer on every thread: its windows are made and destroyed on all of them at
// once, and each still marks its own document as it does alone.
std::vector<std::pair<LONG, DWORD>> ReferenceHits(const ReferenceViewerClass& viewerClass,
                                                  const std::string& highlights) {
    ViewerReport report;
    HWND host = hostkit::CreateHostWindow();
    HostCreateRecord record;
    HWND engine = host ? CreateReferenceEngine(
                             host, viewerClass,
                             ReportingSettings(&report, RVF_STREAM | RVF_PLAIN_TEXT), &record)
                       : nullptr;
    // Displayed at once, not at the tick, so that windows come and go as fast as they can.
    if (engine && hostkit::OpenHighlightFile(engine, highlights.c_str()) == 1) {
        SendMessageA(engine, VEM_CONTROL, VEC_DISPLAY_NOW, 0);
        hostkit::Drain();
    }
    if (host) {
        DestroyWindow(host);
        hostkit::Drain();
    }
    if (report.displays != std::vector<LRESULT>{1}) {
        report.hits.clear();
    }
    return report.hits;
}

TEST(ParallelOpen, ReferenceViewersOnEveryThreadMarkWhatTheyMarkAlone) {
    ASSERT_TRUE(TestEngine()) << TestEngine().error;
    ReferenceViewerClass viewerClass;
    ASSERT_NE(viewerClass.Module(), nullptr);
    const std::vector<Document> documents = WriteDocuments();
    std::vector<std::vector<std::pair<LONG, DWORD>>> alone;
    for (const Document& document : documents) {
        alone.push_back(ReferenceHits(viewerClass, document.highlights));
        ASSERT_FALSE(alone.back().empty()) << document.highlights;
    }
#ifdef _WIN32
    const int opens = kOpens * 2; // each window costs Wine more
#else
    const int opens = kOpens * 4;
#endif
    std::vector<std::vector<std::string>> faults(kThreads);
    std::vector<std::function<void()>> bodies;
    for (int t = 0; t < kThreads; ++t) {
        bodies.push_back([t, opens, &documents, &alone, &faults, &viewerClass] {
            for (int n = t; n < opens; n += kThreads) {
                const size_t d = size_t(n) % documents.size();
                const auto hits = ReferenceHits(viewerClass, documents[d].highlights);
                if (hits != alone[d]) {
                    faults[size_t(t)].push_back("open " + std::to_string(n) + " of " +
                                                documents[d].highlights + ": " +
                                                std::to_string(hits.size()) + " hits, not " +
                                                std::to_string(alone[d].size()));
                }
            }
        });
    }
    RunTogether(bodies);
    for (int t = 0; t < kThreads; ++t) {
        const std::vector<std::string>& wrong = faults[size_t(t)];
        EXPECT_TRUE(wrong.empty()) << "thread " << t << ", " << wrong.size()
                                   << " wrong opens, first " << (wrong.empty() ? "" : wrong[0]);
    }
}

} // namespace
