// A scripted host, on the host kit's host window, and a scripted tqVAPI viewer that record
// every message they receive.
#include "support/ScriptedWindows.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kit/EngineWindows.h"
#include "support/TestLibraries.h"

MessageLog hostLog;
MessageLog viewerLog;
ViewerScript viewerScript;
HostScript hostScript;
int displayCallbackCalls = 0;

namespace {

std::vector<HWND> liveViewers; // scripted viewers created and not yet destroyed

template <typename T> std::vector<uint8_t> Bytes(LPARAM lParam, size_t size = sizeof(T)) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(lParam);
    return p ? std::vector<uint8_t>(p, p + size) : std::vector<uint8_t>();
}

Received& Record(MessageLog& log, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    log.entries.push_back({window,
                           message,
                           wParam,
                           lParam,
                           hostkit::IsBeingDispatched(window, message, wParam, lParam),
                           {},
                           {}});
    return log.entries.back();
}

void HandOverDocument(HWND viewer, const char* path) {
    FILE* file = fopen(path, "rb");
    if (!file) {
        return;
    }
    std::vector<char> buffer(viewerScript.chunkSize ? viewerScript.chunkSize : 1);
    LONG offset = 0;
    size_t got;
    while ((got = fread(buffer.data(), 1, buffer.size(), file)) > 0) {
        TextChunk chunk = {offset, static_cast<DWORD>(got), buffer.data()};
        LRESULT encoded = 0;
        if (viewerScript.codePage) {
            encoded = SendMessageA(GetParent(viewer), VWN_TEXT_ENCODED, viewerScript.codePage,
                                   reinterpret_cast<LPARAM>(&chunk));
            viewerScript.encodedAnswers.push_back(encoded);
        }
        if (!encoded) {
            SendMessageA(GetParent(viewer), VWN_TEXT, 0, reinterpret_cast<LPARAM>(&chunk));
        }
        offset += static_cast<LONG>(got);
    }
    fclose(file);
}

LRESULT CALLBACK ViewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    bool ours = message == WM_CREATE || message == WM_DESTROY || message == WM_SIZE ||
                message == WM_SETFOCUS || message >= WM_USER;
    if (!ours) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    Received& entry = Record(viewerLog, window, message, wParam, lParam);

    switch (message) {
    case WM_CREATE: {
        const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        entry.record = Bytes<ViewerCreateRecord>(reinterpret_cast<LPARAM>(create->lpCreateParams));
        if (const ViewerCreateRecord* made =
                static_cast<const ViewerCreateRecord*>(create->lpCreateParams)) {
            const char* name = made->name2 ? made->name2 : made->name1;
            if (name) {
                entry.text = name;
            }
        }
        if (viewerScript.failCreate) {
            return -1;
        }
        liveViewers.push_back(window);
        return 0;
    }
    case WM_DESTROY:
        liveViewers.erase(std::remove(liveViewers.begin(), liveViewers.end(), window),
                          liveViewers.end());
        return 0;
    case VWM_QUERY:
        if (wParam == VWQ_FOCUS_WINDOW) {
            if (viewerScript.nameFocusWindow) {
                *reinterpret_cast<HWND*>(lParam) =
                    viewerScript.focusWindow ? viewerScript.focusWindow : window;
            }
            return viewerScript.focusAnswer;
        }
        if (wParam == VWQ_DISPLAY) {
            const DisplayRequest* request = reinterpret_cast<const DisplayRequest*>(lParam);
            entry.record = Bytes<DisplayRequest>(lParam);
            entry.text = request->documentPath;
            if (viewerScript.sendDocumentOnDisplay) {
                HandOverDocument(window, request->documentPath);
            }
            return viewerScript.displayAnswer;
        }
        return 0;
    case VWM_OPTION:
        if (wParam == VWO_CACHED_2 && lParam) {
            const LONG* array = reinterpret_cast<const LONG*>(lParam);
            entry.record = Bytes<LONG>(lParam, (static_cast<size_t>(array[0]) + 1) * 4);
        }
        return wParam < 16 ? viewerScript.optionAnswer[wParam] : 1;
    case VWM_SET_HIGHLIGHT_STYLE:
        entry.record = Bytes<HighlightStyle>(lParam);
        return 0;
    case VWM_GOTO:
        entry.record = Bytes<GotoRecord>(lParam);
        return 0;
    case VWM_ADD_HIT:
        if (viewerScript.onHit) {
            viewerScript.onHit(GetParent(window), static_cast<int>(viewerLog.Count(VWM_ADD_HIT)));
        }
        if (!viewerScript.chunkOnHit.empty()) {
            const std::string& more = viewerScript.chunkOnHit;
            TextChunk chunk = {500, static_cast<DWORD>(more.size()), more.data()};
            SendMessageA(GetParent(window), VWN_TEXT, 0, reinterpret_cast<LPARAM>(&chunk));
        }
        return 0;
    default:
        if (message < WM_USER) {
            return DefWindowProcA(window, message, wParam, lParam);
        }
        if (viewerScript.faultOnCommand) {
            RaiseAccessViolation();
        }
        return viewerScript.commandAnswer;
    }
}

LRESULT ScriptedHostAnswer(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Received& entry = Record(hostLog, window, message, wParam, lParam);

    if (message == WM_NOTIFY) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        entry.record = Bytes<NMHDR>(lParam);
        if (header->code == static_cast<UINT>(NM_KEYDOWN)) {
            entry.record = Bytes<NMKEY>(lParam);
            return hostScript.keyDownAnswer;
        }
        if (header->code == static_cast<UINT>(NM_CHAR)) {
            entry.record = Bytes<NMCHAR>(lParam);
            return 1;
        }
        return hostScript.notifyAnswer;
    }
    if (message != HM_NOTIFY) {
        return hostScript.otherAnswer;
    }
    if (entry.posted) {
        return 0;
    }
    switch (wParam) {
    case HQ_VIEW_KIND:
        if (hostScript.writeViewKind) {
            *reinterpret_cast<LONG*>(lParam) = hostScript.viewKind;
        }
        return hostScript.viewKindAnswer;
    case HQ_VIEW_NAME_1:
    case HQ_VIEW_NAME_2: {
        SizedText* text = reinterpret_cast<SizedText*>(lParam);
        entry.record = Bytes<SizedText>(lParam);
        if (hostScript.fillViewNameArea) {
            memset(text->text, 'n', sizeof text->text);
        } else {
            memcpy(text->text, hostScript.viewName.data(),
                   std::min(hostScript.viewName.size(), sizeof text->text));
        }
        return 1;
    }
    case HQ_DISPLAY_VALUE:
        entry.record = Bytes<LONG>(lParam);
        *reinterpret_cast<LONG*>(lParam) = hostScript.displayValue;
        return hostScript.displayValueAnswer;
    default:
        return 0;
    }
}

void ScriptedDisplay(HostCreateRecord*, DisplayCallbackRecord* record) {
    ++displayCallbackCalls;
    if (hostScript.callbackFaults) {
        RaiseAccessViolation();
    }
    if (!hostScript.callbackPath.empty()) {
        strcpy(record->documentPath, hostScript.callbackPath.c_str());
    }
    record->status = hostScript.callbackStatus;
}

void RegisterOnce(const char* name, WNDPROC procedure, int extraBytes) {
    WNDCLASSA existing;
    HINSTANCE module = GetModuleHandleA(nullptr);
    // A global class of the name (a viewer library's) is found too, but is not ours.
    if (GetClassInfoA(module, name, &existing) && existing.lpfnWndProc == procedure) {
        return;
    }
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.cbWndExtra = extraBytes;
    windowClass.hInstance = module;
    windowClass.lpszClassName = name;
    RegisterClassA(&windowClass);
}

} // namespace

void RaiseAccessViolation() {
    // A non-null address in the never-mapped first page: a real fault, not undefined
    // behaviour that a sanitizer would stop at first.
    volatile uintptr_t nowhere = 16;
    *reinterpret_cast<volatile int*>(nowhere) = 1;
}

std::vector<Received> MessageLog::Only(UINT first, UINT last) const {
    std::vector<Received> picked;
    for (const Received& entry : entries) {
        if (entry.message >= first && entry.message <= last) {
            picked.push_back(entry);
        }
    }
    return picked;
}

void ResetScripts() {
    hostLog.Clear();
    viewerLog.Clear();
    viewerScript = ViewerScript();
    hostScript = HostScript();
    displayCallbackCalls = 0;
}

void RegisterTestClasses() {
    TestEngine();
    RegisterOnce(TQ_VIEWER_CLASS, ViewerProc, 0);
}

HWND CreateHostWindow(std::function<bool(const hostkit::HostMessage&, LRESULT*)> answer) {
    RegisterTestClasses();
    hostkit::HostBehaviour behaviour;
    behaviour.answer = [answer](const hostkit::HostMessage& m, LRESULT* result) {
        if (answer && answer(m, result)) {
            return true;
        }
        if (m.message != WM_NOTIFY && m.message < WM_USER) {
            return false;
        }
        *result = ScriptedHostAnswer(m.window, m.message, m.wParam, m.lParam);
        return true;
    };
    behaviour.onDisplay = ScriptedDisplay;
    return hostkit::CreateHostWindow(behaviour);
}

HWND CreateEngineWindow(HWND parent, HostCreateRecord* record, int width, int height) {
    RegisterTestClasses();
    return hostkit::CreateEngineWindow(TestEngine(), parent, record, width, height, WS_CHILD, 77);
}

HWND ViewerOf(HWND engine) {
    for (auto it = liveViewers.rbegin(); it != liveViewers.rend(); ++it) {
        if (GetParent(*it) == engine) {
            return *it;
        }
    }
    return nullptr;
}

LRESULT SendOpen(HWND engine, const char* path) {
    return hostkit::OpenHighlightFile(engine, path);
}
