// A host of the host kit, and the scripted tqVAPI viewer held to the records' rules, for the
// fuzz targets that drive an engine window.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "kit/EngineWindows.h"
#include "kit/HostWindow.h"
#include "kit/MessagePump.h"
#include "kit/linked/LinkedEngine.h"
#include "support/EngineInsides.h"
#include "support/HitRequest.h"
#include "support/ScriptedViewer.h"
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

struct HostState {
    size_t postedFailures = 0; // HN_STATUS with HN_STATUS_FAILED, posted
    size_t callbacks = 0;
    LONG callbackStatus = 0;
    LRESULT viewKindAnswer = 1;
    LONG viewKind = 0;
    std::string viewName = "fuzz view";
    void (*onCallback)(HWND engine) = nullptr;
};

// What a viewer that hands a chunk back from inside each hit request hands back.
inline const std::string kChunkFromInsideHit = "again and again";

inline HostState host;

using hostkit::Drain;

// The scripted viewer hands kChunkFromInsideHit back, at offset 0, from inside each hit request.
inline void HandChunkFromInsideHit(bool hand) {
    viewerScript.chunkOnHit = hand ? kChunkFromInsideHit : std::string();
    viewerScript.chunkOnHitOffset = 0;
}

inline bool ChunkFromInsideHit() {
    return !viewerScript.chunkOnHit.empty();
}

// Every option of the viewer answers this.
inline void AnswerOptions(LRESULT answer) {
    std::fill(std::begin(viewerScript.optionAnswer), std::end(viewerScript.optionAnswer), answer);
    viewerScript.otherOptionAnswer = answer;
}

inline size_t DisplayQueries() {
    size_t count = 0;
    for (const Received& entry : viewerLog.entries) {
        count += entry.message == VWM_QUERY && entry.wParam == VWQ_DISPLAY;
    }
    return count;
}

// Display queries answered with anything but 1; the answer stays for the whole input.
inline size_t FailedDisplays() {
    return viewerScript.displayAnswer == 1 ? 0 : DisplayQueries();
}

// The offsets of the go-to requests the engine posted.
inline std::vector<LONG> GotoOffsets() {
    std::vector<LONG> offsets;
    for (const Received& entry : viewerLog.entries) {
        if (entry.message == VWM_GOTO && entry.record.size() == sizeof(GotoRecord)) {
            offsets.push_back(reinterpret_cast<const GotoRecord*>(entry.record.data())->offset);
        }
    }
    return offsets;
}

// What the engine hands the viewer must hold to its records' rules; a fault here ends the run.
inline void CheckViewerMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == VWM_QUERY && wParam == VWQ_DISPLAY) {
        const DisplayRequest* request = reinterpret_cast<const DisplayRequest*>(lParam);
        Check(request->recordSize == sizeof(DisplayRequest), "DisplayRequest size");
        Check(std::strlen(request->documentPath) < TQ_DOCUMENT_PATH_SIZE, "documentPath");
        Check(std::strlen(request->highlightFilePath) < TQ_HIGHLIGHT_PATH_SIZE,
              "highlightFilePath");
    }
    if (message == VWM_OPTION && wParam == VWO_CACHED_2) { // only ever the engine's own copy
        const LONG* array = reinterpret_cast<const LONG*>(lParam);
        Check(array && array[0] >= 0 && array[0] <= 64, "a replayed array");
    }
}

inline void CheckChunkAnswer(UINT message, WPARAM codePage, LRESULT answer) {
    if (message == VWN_TEXT_ENCODED) {
        Check(answer == (codePage == TQ_CODE_PAGE_UTF8 || codePage == TQ_CODE_PAGE_1252),
              "VWN_TEXT_ENCODED answers 1 for the code pages it splits");
    } else {
        Check(answer == 0, "VWN_TEXT answers 0");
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

// The engine linked into the target, with the scripted viewer's class registered beside it.
inline const hostkit::EngineClass& Engine() {
    static const hostkit::EngineClass engine = [] {
        RegisterScriptedViewer();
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

// A viewer that hands over its own document and holds the engine to its records, and a
// fresh host.
inline void ResetState() {
    ResetViewer();
    viewerScript.commandAnswer = 3;
    viewerScript.document = std::string();
    viewerScript.inspect = CheckViewerMessage;
    viewerScript.onChunkAnswer = CheckChunkAnswer;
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
