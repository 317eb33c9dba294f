// A host of the host kit and a plain tqVAPI viewer for the fuzz targets that drive an engine
// window.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kit/EngineWindows.h"
#include "kit/HostWindow.h"
#include "kit/MessagePump.h"
#include "kit/linked/LinkedEngine.h"
#include "support/EngineInsides.h"
#include "support/TestFolder.h"
#include "tqxmlview.h"

namespace peers {

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

inline void Check(bool holds, const char* what) {
    if (!holds) {
        Fail(what);
    }
}

struct Hit {
    WPARAM length;
    LPARAM offset;
};

// How the viewer behaves and what it saw. One set for the process: one road at a time.
struct ViewerState {
    LRESULT displayAnswer = 1;
    LRESULT optionAnswer = 1;
    LRESULT commandAnswer = 3;
    LRESULT focusAnswer = 1;
    bool nameFocusWindow = true;
    bool chunkFromInsideHit = false; // hands a chunk back from inside a hit request
    // The document the viewer hands over instead of the one the path names.
    std::string document;
    std::vector<uint32_t> chunkSizes = {4096}; // used in turn; 0 sends an empty chunk
    // Nonzero: chunks go as VWN_TEXT_ENCODED with this code page, and as VWN_TEXT again when
    // the engine answers 0.
    WPARAM codePage = 0;

    size_t displayQueries = 0;
    size_t failedDisplays = 0; // display queries answered with anything but 1
    std::vector<Hit> hits;
    std::vector<LONG> gotoOffsets; // of the go-to requests the engine posted
    size_t styles = 0;
};

struct HostState {
    size_t postedFailures = 0; // HN_STATUS with HN_STATUS_FAILED, posted
    size_t callbacks = 0;
    LONG callbackStatus = 0;
    LRESULT viewKindAnswer = 1;
    LONG viewKind = 0;
    std::string viewName = "fuzz view";
    void (*onCallback)(HWND engine) = nullptr;
};

// What a viewer with chunkFromInsideHit hands back from inside each hit request.
inline const std::string kChunkFromInsideHit = "again and again";

inline ViewerState viewer;
inline HostState host;
inline bool handingOver = false; // the viewer is inside its chunk loop

using hostkit::Drain;
using hostkit::PumpOnce;

inline void HandOverDocument(HWND window) {
    const std::string& text = viewer.document;
    size_t done = 0;
    size_t turn = 0;
    handingOver = true;
    do {
        uint32_t size = viewer.chunkSizes[turn++ % viewer.chunkSizes.size()];
        if (size > text.size() - done) {
            size = static_cast<uint32_t>(text.size() - done);
        }
        // A block of exactly the chunk's size: a read past its end is caught.
        std::unique_ptr<char[]> bytes(new char[size ? size : 1]);
        std::memcpy(bytes.get(), text.data() + done, size);
        TextChunk chunk = {static_cast<LONG>(done), size, bytes.get()};
        LRESULT encoded = 0;
        if (viewer.codePage) {
            encoded = SendMessageA(GetParent(window), VWN_TEXT_ENCODED, viewer.codePage,
                                   reinterpret_cast<LPARAM>(&chunk));
            Check(encoded == (viewer.codePage == TQ_CODE_PAGE_UTF8 ||
                              viewer.codePage == TQ_CODE_PAGE_1252),
                  "VWN_TEXT_ENCODED answers 1 for the code pages it splits");
        }
        if (!encoded) {
            Check(SendMessageA(GetParent(window), VWN_TEXT, 0, reinterpret_cast<LPARAM>(&chunk)) ==
                      0,
                  "VWN_TEXT answers 0");
        }
        done += size;
        if (size == 0 && turn > viewer.chunkSizes.size()) {
            break; // only empty chunks were chosen
        }
    } while (done < text.size());
    handingOver = false;
}

inline LRESULT CALLBACK ViewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case VWM_QUERY:
        if (wParam == VWQ_FOCUS_WINDOW) {
            if (viewer.nameFocusWindow) {
                *reinterpret_cast<HWND*>(lParam) = window;
            }
            return viewer.focusAnswer;
        }
        if (wParam == VWQ_DISPLAY) {
            const DisplayRequest* request = reinterpret_cast<const DisplayRequest*>(lParam);
            Check(request->recordSize == sizeof(DisplayRequest), "DisplayRequest size");
            Check(std::strlen(request->documentPath) < TQ_DOCUMENT_PATH_SIZE, "documentPath");
            Check(std::strlen(request->highlightFilePath) < TQ_HIGHLIGHT_PATH_SIZE,
                  "highlightFilePath");
            volatile BYTE last = request->viewerBlock[TQ_VIEWER_BLOCK_SIZE - 1];
            (void)last;
            ++viewer.displayQueries;
            if (viewer.displayAnswer != 1) {
                ++viewer.failedDisplays;
            }
            HandOverDocument(window);
            return viewer.displayAnswer;
        }
        return 0;
    case VWM_OPTION:
        if (wParam == VWO_CACHED_2) { // only ever the engine's own copy
            const LONG* array = reinterpret_cast<const LONG*>(lParam);
            Check(array && array[0] >= 0 && array[0] <= 64, "a replayed array");
            volatile ULONG sum = 0;
            for (LONG i = 0; i <= array[0]; ++i) {
                sum = sum + static_cast<ULONG>(array[i]);
            }
        }
        return viewer.optionAnswer;
    case VWM_SET_HIGHLIGHT_STYLE: {
        HighlightStyle style;
        std::memcpy(&style, reinterpret_cast<const void*>(lParam), sizeof style);
        ++viewer.styles;
        return 0;
    }
    case VWM_ADD_HIT:
        viewer.hits.push_back({wParam, lParam});
        if (viewer.chunkFromInsideHit) {
            TextChunk chunk = {0, static_cast<DWORD>(kChunkFromInsideHit.size()),
                               kChunkFromInsideHit.data()};
            SendMessageA(GetParent(window), VWN_TEXT, 0, reinterpret_cast<LPARAM>(&chunk));
        }
        return 0;
    case VWM_GOTO:
        // The engine posts its own record; a host command may send anything.
        if (hostkit::IsBeingDispatched(window, message, wParam, lParam)) {
            viewer.gotoOffsets.push_back(reinterpret_cast<const GotoRecord*>(lParam)->offset);
        }
        return 0;
    default:
        if (message >= WM_USER) {
            return viewer.commandAnswer;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// The host's answers; relayed events carry whatever the viewer sent: nothing to read.
inline LRESULT HostAnswer(const hostkit::HostMessage& m) {
    if (m.message == WM_NOTIFY) {
        volatile UINT code = reinterpret_cast<const NMHDR*>(m.lParam)->code;
        (void)code;
        return 0;
    }
    if (m.message != HM_NOTIFY) {
        return 5;
    }
    if (m.posted) {
        if (m.wParam == HN_STATUS && m.lParam == HN_STATUS_FAILED) {
            ++host.postedFailures;
        }
        return 0;
    }
    switch (m.wParam) {
    case HQ_VIEW_KIND:
        *reinterpret_cast<LONG*>(m.lParam) = host.viewKind;
        return host.viewKindAnswer;
    case HQ_VIEW_NAME_1:
    case HQ_VIEW_NAME_2: {
        SizedText* text = reinterpret_cast<SizedText*>(m.lParam);
        Check(text->capacity == TQ_VIEW_NAME_CAPACITY, "SizedText capacity");
        std::memcpy(text->text, host.viewName.data(),
                    std::min(host.viewName.size(), sizeof text->text));
        return 1;
    }
    case HQ_DISPLAY_VALUE:
        *reinterpret_cast<LONG*>(m.lParam) = 7;
        return 1;
    default:
        return 0;
    }
}

inline void OnDisplay(HostCreateRecord* record, DisplayCallbackRecord* display) {
    ++host.callbacks;
    Check(std::strlen(display->documentPath) < TQ_DOCUMENT_PATH_SIZE, "callback documentPath");
    display->status = host.callbackStatus;
    if (host.onCallback) {
        host.onCallback(reinterpret_cast<HWND>(record->hostReserved1[0]));
    }
}

// The engine linked into the target, with the viewer class registered beside it.
inline const hostkit::EngineClass& Engine() {
    static const hostkit::EngineClass engine = [] {
        WNDCLASSA windowClass = {};
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpfnWndProc = ViewerProc;
        windowClass.lpszClassName = TQ_VIEWER_CLASS;
        RegisterClassA(&windowClass);
        return hostkit::LinkedEngine();
    }();
    return engine;
}

// A host window and the creation record of its engine window; the record names the
// engine window in a host word the engine never reads, for the display callback.
struct Host {
    HWND window = nullptr;
    HostCreateRecord record = {};
    HWND engine = nullptr;

    Host() {
        Check(static_cast<bool>(Engine()), "engine class");
        hostkit::HostBehaviour behaviour;
        behaviour.viewName = "fuzz view";
        behaviour.answer = [](const hostkit::HostMessage& m, LRESULT* result) {
            if (m.message != WM_NOTIFY && m.message < WM_USER) {
                return false;
            }
            *result = HostAnswer(m);
            return true;
        };
        behaviour.onDisplay = OnDisplay;
        window = hostkit::CreateHostWindow(behaviour);
        Check(window != nullptr, "host window");
        record = hostkit::MakeHostRecord(window);
    }

    HWND CreateEngine() {
        engine = hostkit::CreateEngineWindow(Engine(), window, &record, 320, 200, WS_CHILD, 7);
        record.hostReserved1[0] = reinterpret_cast<DWORD_PTR>(engine);
        return engine;
    }

    ~Host() {
        if (window) {
            DestroyWindow(window);
        }
    }
};

inline void ResetState() {
    viewer = ViewerState();
    host = HostState();
}

inline std::string ScratchPath(const char* name) {
    return TestFolderPath(name);
}

inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* out = std::fopen(path.c_str(), "wb");
    Check(out != nullptr, "scratch file");
    Check(std::fwrite(data, 1, size, out) == size, "scratch file written");
    std::fclose(out);
}

inline LRESULT SendOpen(HWND engine, const char* path) {
    return hostkit::OpenHighlightFile(engine, path);
}

} // namespace peers
