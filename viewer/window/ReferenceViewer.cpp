// Window procedure of the reference viewer: the engine's messages in, the document's text
// out to the parent window in chunks. State lives in the window's first extra slot.
#include "ReferenceViewer.h"

#include "viewer/ViewerDocument.h"

#include <tqxmlview.h>

#include <cstddef>
#include <cstring>
#include <mutex>
#include <new>
#include <set>

#include "ViewerScreen.h"

static_assert(sizeof(ReferenceViewerSettings) <= sizeof(((HostCreateRecord*)nullptr)->viewerData),
              "the settings travel in HostCreateRecord::viewerData");

namespace {

struct ViewerWindow {
    ViewerWindow(HWND window, const ViewerConfig& config, const ReferenceViewerSettings& settings)
        : window(window), document(config), settings(settings), screen(window) {}

    HWND window;
    ViewerDocument document;
    ReferenceViewerSettings settings;
    int busy = 0;           // inside a display, which sends to the parent
    bool destroyed = false; // destroyed while busy: freed when the display returns
    ViewerScreen screen;
};

// The live viewers of this module, so that a foreign window is never taken for one. Viewers
// are made and destroyed on every thread that hosts an engine window, so the list is the one
// state of the module that threads share: each use holds its lock.
struct ViewerList {
    std::mutex lock;
    std::set<HWND> windows;
};

ViewerList& LiveViewers() {
    static ViewerList viewers;
    return viewers;
}

void AddLiveViewer(HWND window) {
    ViewerList& list = LiveViewers();
    std::lock_guard<std::mutex> held(list.lock);
    list.windows.insert(window);
}

void RemoveLiveViewer(HWND window) {
    ViewerList& list = LiveViewers();
    std::lock_guard<std::mutex> held(list.lock);
    list.windows.erase(window);
}

bool IsLiveViewer(HWND window) {
    ViewerList& list = LiveViewers();
    std::lock_guard<std::mutex> held(list.lock);
    return list.windows.count(window) != 0;
}

// The viewer whose display runs on this thread: while it lays out its document, the engine
// answers each chunk with one hit request per hit, and each would read the window's slot
// again to find the viewer it already knows.
thread_local ViewerWindow* displaying = nullptr;

ViewerWindow* FromWindow(HWND window) {
    if (displaying && displaying->window == window && !displaying->destroyed) {
        return displaying;
    }
    return reinterpret_cast<ViewerWindow*>(GetWindowLongPtrA(window, 0));
}

void ForwardHit(void* context, int64_t offset, uint32_t length, const char* text) {
    const ReferenceViewerSettings* settings = static_cast<const ReferenceViewerSettings*>(context);
    settings->hitSink(settings->hitContext, LONG(offset), DWORD(length), text);
}

void ForwardFileHit(void* context, int64_t offset, uint32_t length, const char* text,
                    int64_t fileOffset, uint32_t fileLength) {
    const ReferenceViewerSettings* settings = static_cast<const ReferenceViewerSettings*>(context);
    settings->fileHitSink(settings->hitContext, LONG(offset), DWORD(length), text,
                          LONGLONG(fileOffset), DWORD(fileLength));
}

// Each chunk goes with the text's code page, so that the engine splits its words by
// character. The answer to the first one tells whether the engine can: an engine without
// VWN_TEXT_ENCODED answers 0, and then that chunk and every later one go as VWN_TEXT. Until
// that answer has come, chunks end only where both rules separate words.
class ChunkSender : public ChunkReceiver {
  public:
    explicit ChunkSender(ViewerWindow& viewer)
        : viewer(viewer),
          engineSplits((viewer.settings.flags & RVF_PLAIN_TEXT) ? Splits::Bytes : Splits::Unknown) {
    }

    void OnEncoding(TextEncoding encoding) override { this->encoding = encoding; }

    ChunkBoundaries Boundaries() const override {
        switch (engineSplits) {
        case Splits::Unknown:
            return ChunkBoundaries::Ascii;
        case Splits::Characters:
            return encoding == TextEncoding::Utf8 ? ChunkBoundaries::Utf8
                                                  : ChunkBoundaries::Windows1252;
        case Splits::Bytes:
            break;
        }
        return ChunkBoundaries::Bytes;
    }

    bool OnChunk(int64_t baseOffset, const char* text, size_t length) override {
        TextChunk chunk;
        chunk.baseOffset = LONG(baseOffset);
        chunk.length = DWORD(length);
        chunk.text = text;
        HWND parent = GetParent(viewer.window);
        if (!parent) {
            return !viewer.destroyed;
        }
        if (engineSplits != Splits::Bytes) {
            const WPARAM codePage =
                encoding == TextEncoding::Utf8 ? TQ_CODE_PAGE_UTF8 : TQ_CODE_PAGE_1252;
            const LRESULT answer =
                SendMessageA(parent, VWN_TEXT_ENCODED, codePage, reinterpret_cast<LPARAM>(&chunk));
            if (engineSplits == Splits::Characters || viewer.destroyed) {
                return !viewer.destroyed;
            }
            engineSplits = answer ? Splits::Characters : Splits::Bytes;
            if (answer) {
                return true;
            }
        }
        SendMessageA(parent, VWN_TEXT, 0, reinterpret_cast<LPARAM>(&chunk));
        return !viewer.destroyed;
    }

  private:
    enum class Splits { Unknown, Characters, Bytes };

    ViewerWindow& viewer;
    TextEncoding encoding = TextEncoding::Windows1252;
    Splits engineSplits;
};

// A display in progress; a display of another viewer begun from inside it ends before it.
struct BusyScope {
    explicit BusyScope(ViewerWindow& viewer) : viewer(viewer), outer(displaying) {
        ++viewer.busy;
        displaying = &viewer;
    }
    ~BusyScope() {
        --viewer.busy;
        displaying = outer;
    }
    ViewerWindow& viewer;
    ViewerWindow* outer;
};

LRESULT OnCreate(HWND window, const CREATESTRUCTA* create) {
    ReferenceViewerSettings settings = ReferenceViewerDefaults();
    const ViewerCreateRecord* record =
        create ? static_cast<const ViewerCreateRecord*>(create->lpCreateParams) : nullptr;
    if (record && record->viewerData) {
        std::memcpy(&settings, record->viewerData, sizeof settings);
        if (settings.magic != RV_SETTINGS_MAGIC) {
            settings = ReferenceViewerDefaults();
        }
    }
    ViewerConfig config;
    if (settings.chunkSize) {
        config.chunkSize = settings.chunkSize;
    }
    config.keepText = (settings.flags & RVF_STREAM) == 0;
    config.keepSources = (settings.flags & RVF_SOURCES) != 0;
    config.sinkObserves = (settings.flags & RVF_OBSERVE_HITS) != 0;
    ViewerWindow* viewer = new (std::nothrow) ViewerWindow(window, config, settings);
    if (!viewer) {
        return -1;
    }
    // A host written before the file sink leaves its flag clear and never has the field read.
    if ((settings.flags & RVF_FILE_HITS) == 0) {
        viewer->settings.fileHitSink = nullptr;
    }
    if (viewer->settings.hitSink || viewer->settings.fileHitSink) {
        // The sink reads the settings through the viewer's own copy, which lives as long.
        if ((settings.flags & RVF_HIT_CONTEXT) == 0) {
            viewer->settings.hitContext = viewer->settings.context;
        }
        if (viewer->settings.fileHitSink) {
            viewer->document.SetFileHitSink(ForwardFileHit, &viewer->settings);
        } else {
            viewer->document.SetHitSink(ForwardHit, &viewer->settings);
        }
        viewer->document.SetHitSinkObserves(config.sinkObserves);
    }
    try {
        AddLiveViewer(window);
    } catch (...) {
        delete viewer;
        return -1;
    }
    SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(viewer));
    return 0;
}

void OnDestroy(HWND window, ViewerWindow* viewer) {
    SetWindowLongPtrA(window, 0, 0);
    RemoveLiveViewer(window);
    if (viewer->busy) {
        viewer->destroyed = true;
    } else {
        delete viewer;
    }
}

LRESULT OnDisplay(ViewerWindow* viewer, const DisplayRequest* request) {
    const size_t needed = offsetof(DisplayRequest, documentPath) + sizeof request->documentPath;
    if (!request || request->recordSize < needed || !request->documentPath) {
        return 0;
    }
    LRESULT answer;
    {
        BusyScope busy(*viewer);
        ChunkSender sender(*viewer);
        // A viewer handed a request of an older engine reads no flags past its end.
        const size_t flagsEnd = offsetof(DisplayRequest, pathFlags) + sizeof request->pathFlags;
        const bool utf8 =
            request->recordSize >= flagsEnd && (request->pathFlags & TQ_PATHS_UTF8) != 0;
        answer = viewer->document
                             .Display(request->documentPath, sender,
                                      utf8 ? PathEncoding::Utf8 : PathEncoding::Ansi)
                             .outcome == StreamOutcome::Displayed
                     ? 1
                     : 0;
    }
    if (viewer->destroyed) {
        if (!viewer->busy) {
            delete viewer;
        }
        return 0;
    }
    viewer->screen.DocumentChanged(viewer->document);
    if (viewer->settings.displayNotify) {
        viewer->settings.displayNotify(viewer->settings.context, viewer->window, answer);
    }
    return answer;
}

LRESULT OnQuery(ViewerWindow* viewer, WPARAM code, LPARAM lParam) {
    switch (code) {
    case VWQ_FOCUS_WINDOW: {
        HWND* focus = reinterpret_cast<HWND*>(lParam);
        if (!focus) {
            return 0;
        }
        *focus = viewer->window;
        return 1;
    }
    case VWQ_DISPLAY:
        return OnDisplay(viewer, reinterpret_cast<const DisplayRequest*>(lParam));
    default:
        return 0;
    }
}

LRESULT Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        return OnCreate(window, reinterpret_cast<const CREATESTRUCTA*>(lParam));
    }
    ViewerWindow* viewer = FromWindow(window);
    if (!viewer) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_DESTROY:
        OnDestroy(window, viewer);
        return 0;
    case VWM_QUERY:
        return OnQuery(viewer, wParam, lParam);
    case VWM_SET_HIGHLIGHT_STYLE: {
        const HighlightStyle* style = reinterpret_cast<const HighlightStyle*>(lParam);
        if (!style) {
            return 0;
        }
        viewer->document.SetColors({style->textColor, style->backgroundColor});
        viewer->screen.HitsChanged();
        return 1;
    }
    case VWM_ADD_HIT:
        if (wParam > 0xFFFFFFFFu) {
            return 0;
        }
        viewer->document.AddHit(int64_t(lParam), uint32_t(wParam));
        viewer->screen.HitsChanged();
        return 1;
    case VWM_GOTO: {
        const GotoRecord* record = reinterpret_cast<const GotoRecord*>(lParam);
        if (!record) {
            return 0;
        }
        viewer->document.Goto(record->offset);
        viewer->screen.GoTo(viewer->document, record->offset);
        return 1;
    }
    case VWM_OPTION:
        // No option means anything to this viewer; accepting them lets a replay go on.
        return 1;
    default: {
        LRESULT answer = 0;
        if (viewer->screen.OnWindowMessage(viewer->document, message, wParam, &answer)) {
            return answer;
        }
        break;
    }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

LRESULT CALLBACK ReferenceViewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        return Dispatch(window, message, wParam, lParam);
    } catch (...) {
        // Out of memory while keeping a large text: the request fails, the window stays.
        return 0;
    }
}

extern "C" BOOL WINAPI RegisterReferenceViewer(HINSTANCE instance) {
    return RegisterReferenceViewerClass(instance, TQ_VIEWER_CLASS);
}

BOOL RegisterReferenceViewerClass(HINSTANCE instance, const char* className) {
    WNDCLASSA existing;
    if (GetClassInfoA(instance, className, &existing)) {
        return TRUE;
    }
    WNDCLASSA windowClass;
    std::memset(&windowClass, 0, sizeof windowClass);
    // The engine creates the viewer under the host's module handle, not the viewer's.
    windowClass.style = CS_GLOBALCLASS;
    windowClass.lpfnWndProc = ReferenceViewerProc;
    windowClass.cbWndExtra = sizeof(LONG_PTR);
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(INT_PTR(COLOR_WINDOW + 1));
    windowClass.lpszClassName = className;
    if (RegisterClassA(&windowClass)) {
        return TRUE;
    }
    return GetLastError() == ERROR_CLASS_ALREADY_EXISTS ? TRUE : FALSE;
}

const ViewerDocument* GetViewerDocument(HWND viewer) {
    if (!viewer || !IsLiveViewer(viewer)) {
        return nullptr;
    }
    ViewerWindow* state = FromWindow(viewer);
    return state ? &state->document : nullptr;
}
