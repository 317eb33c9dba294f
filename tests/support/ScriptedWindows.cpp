// A scripted host window and a scripted tqVAPI viewer that record every message they receive.
#include "support/ScriptedWindows.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/EngineInstance.h"
#include "engine/EngineWindow.h"

MessageLog hostLog;
MessageLog viewerLog;
ViewerScript viewerScript;
HostScript hostScript;
int displayCallbackCalls = 0;

namespace {

const char kHostClass[] = "tqTestHost";
const MSG* dispatching = nullptr; // the posted message being dispatched, if any

bool IsPosted(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return dispatching && dispatching->hwnd == window && dispatching->message == message &&
           dispatching->wParam == wParam && dispatching->lParam == lParam;
}

template <typename T> std::vector<uint8_t> Bytes(LPARAM lParam, size_t size = sizeof(T)) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(lParam);
    return p ? std::vector<uint8_t>(p, p + size) : std::vector<uint8_t>();
}

Received& Record(MessageLog& log, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    log.entries.push_back(
        {window, message, wParam, lParam, IsPosted(window, message, wParam, lParam), {}, {}});
    return log.entries.back();
}

void HandOverDocument(HWND viewer, const char* path) {
    FILE* file = fopen(path, "rb");
    if (!file)
        return;
    std::vector<char> buffer(viewerScript.chunkSize ? viewerScript.chunkSize : 1);
    LONG offset = 0;
    size_t got;
    while ((got = fread(buffer.data(), 1, buffer.size(), file)) > 0) {
        TextChunk chunk = {offset, static_cast<DWORD>(got), buffer.data()};
        SendMessageA(GetParent(viewer), VWN_TEXT, 0, reinterpret_cast<LPARAM>(&chunk));
        offset += static_cast<LONG>(got);
    }
    fclose(file);
}

LRESULT CALLBACK ViewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE)
        return DefWindowProcA(window, message, wParam, lParam);
    bool ours = message == WM_CREATE || message == WM_DESTROY || message == WM_SIZE ||
                message == WM_SETFOCUS || message >= WM_USER;
    if (!ours)
        return DefWindowProcA(window, message, wParam, lParam);
    Received& entry = Record(viewerLog, window, message, wParam, lParam);

    switch (message) {
    case WM_CREATE: {
        const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        entry.record = Bytes<ViewerCreateRecord>(reinterpret_cast<LPARAM>(create->lpCreateParams));
        return viewerScript.failCreate ? -1 : 0;
    }
    case VWM_QUERY:
        if (wParam == VWQ_FOCUS_WINDOW) {
            if (viewerScript.nameFocusWindow)
                *reinterpret_cast<HWND*>(lParam) =
                    viewerScript.focusWindow ? viewerScript.focusWindow : window;
            return viewerScript.focusAnswer;
        }
        if (wParam == VWQ_DISPLAY) {
            const DisplayRequest* request = reinterpret_cast<const DisplayRequest*>(lParam);
            entry.record = Bytes<DisplayRequest>(lParam);
            entry.text = request->documentPath;
            if (viewerScript.sendDocumentOnDisplay)
                HandOverDocument(window, request->documentPath);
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
        return 0;
    default:
        if (message < WM_USER)
            return DefWindowProcA(window, message, wParam, lParam);
        if (viewerScript.faultOnCommand)
            RaiseAccessViolation();
        return viewerScript.commandAnswer;
    }
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    bool ours = message == WM_NOTIFY || message >= WM_USER;
    if (!ours)
        return DefWindowProcA(window, message, wParam, lParam);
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
    if (message != HM_NOTIFY)
        return hostScript.otherAnswer;
    if (entry.posted)
        return 0;
    switch (wParam) {
    case HQ_VIEW_KIND:
        if (hostScript.writeViewKind)
            *reinterpret_cast<LONG*>(lParam) = hostScript.viewKind;
        return hostScript.viewKindAnswer;
    case HQ_VIEW_NAME_1:
    case HQ_VIEW_NAME_2: {
        SizedText* text = reinterpret_cast<SizedText*>(lParam);
        entry.record = Bytes<SizedText>(lParam);
        if (hostScript.fillViewNameArea)
            memset(text->text, 'n', sizeof text->text);
        else
            memcpy(text->text, hostScript.viewName.data(),
                   std::min(hostScript.viewName.size(), sizeof text->text));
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

LONG CALLBACK DisplayCallback(HostCreateRecord*, DisplayCallbackRecord* record) {
    ++displayCallbackCalls;
    if (hostScript.callbackFaults)
        RaiseAccessViolation();
    if (!hostScript.callbackPath.empty())
        strcpy(record->documentPath, hostScript.callbackPath.c_str());
    record->status = hostScript.callbackStatus;
    return 0;
}

void RegisterOnce(const char* name, WNDPROC procedure, int extraBytes) {
    WNDCLASSA existing;
    HINSTANCE module = GetModuleHandleA(nullptr);
    if (GetClassInfoA(module, name, &existing))
        return;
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
    for (const Received& entry : entries)
        if (entry.message >= first && entry.message <= last)
            picked.push_back(entry);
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
    RegisterEngineClass(GetModuleHandleA(nullptr));
    RegisterOnce(kHostClass, HostProc, 8);
    RegisterOnce(TQ_VIEWER_CLASS, ViewerProc, 0);
}

HWND CreateHostWindow() {
    RegisterTestClasses();
    return CreateWindowExA(0, kHostClass, "host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
}

HostCreateRecord MakeHostRecord(HWND host) {
    HostCreateRecord record;
    memset(&record, 0, sizeof record);
    record.hostWindow = host;
    record.moduleHandle = GetModuleHandleA(nullptr);
    record.displayCallback = DisplayCallback;
    return record;
}

HWND CreateEngineWindow(HWND parent, HostCreateRecord* record, int width, int height) {
    RegisterTestClasses();
    return CreateWindowExA(0, TQ_ENGINE_CLASS, nullptr, WS_CHILD, 0, 0, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(77)),
                           GetModuleHandleA(nullptr), record);
}

bool PumpOnce() {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        return false;
    dispatching = &msg;
    DispatchMessageA(&msg);
    dispatching = nullptr;
    return true;
}

bool PumpFor(unsigned milliseconds) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds)
        if (!PumpOnce())
            Sleep(1);
    return true;
}

HWND ViewerOf(HWND engine) {
    EngineInstance* instance = InstanceOf(engine);
    return instance ? instance->viewerWindow : nullptr;
}

LRESULT SendOpen(HWND engine, const char* path) {
    OpenPathRecord pathRecord = {path};
    OpenRequest request = {0, &pathRecord};
    return SendMessageA(engine, VEM_CONTROL, VEC_OPEN, reinterpret_cast<LPARAM>(&request));
}
