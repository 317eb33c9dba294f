// The host side of an engine window: host window, creation record, display callback, status
// record.
#include "kit/HostWindow.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "kit/MessagePump.h"

namespace hostkit {

namespace {

// Implements a host window whose replies come from a HostBehaviour copied onto the heap and kept
// in the window's user data. Each message first updates the shared failure counter if it reports a
// failure, then goes to the behaviour's own answer, and falls back to DefaultAnswer when that
// declines. The display callback finds the same behaviour through the creation record's host
// window, so the record must name a window made here.
const char kHostClass[] = "tqHostKit";

// Host windows may live on several threads at once.
std::atomic<size_t> failureReports{0};

// The window's own copy of its behaviour, made at WM_NCCREATE, freed at WM_NCDESTROY.
HostBehaviour* BehaviourOf(HWND window) {
    return reinterpret_cast<HostBehaviour*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

LRESULT DefaultAnswer(const HostBehaviour& behaviour, const HostMessage& m) {
    if (m.message != HM_NOTIFY) {
        // Messages from WM_USER up have no system meaning and get 0; those below it keep normal
        // window handling.
        return m.message >= WM_USER ? 0 : DefWindowProcA(m.window, m.message, m.wParam, m.lParam);
    }
    switch (m.wParam) {
    case HQ_VIEW_NAME_1:
    case HQ_VIEW_NAME_2: {
        SizedText* name = reinterpret_cast<SizedText*>(m.lParam);
        if (!name) {
            return 0;
        }
        // Leaves room for the terminating zero: "host" copies 4 characters and ends at text[4],
        // while a name of 100 is cut to 75 and ends at text[75].
        size_t length = std::min<size_t>(behaviour.viewName.size(), TQ_VIEW_NAME_CAPACITY - 1);
        std::memcpy(name->text, behaviour.viewName.data(), length);
        name->text[length] = '\0';
        return 1;
    }
    default:
        return 0; // no view kind, no display value: the engine takes its defaults
    }
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        const HostBehaviour* given = static_cast<const HostBehaviour*>(create->lpCreateParams);
        // Copying lets the caller pass a temporary, as the default argument of CreateHostWindow
        // is.
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(new HostBehaviour(*given)));
        return DefWindowProcA(window, message, wParam, lParam);
    }
    HostBehaviour* behaviour = BehaviourOf(window);
    if (message == WM_NCDESTROY) {
        // Clear the slot before deleting, so that a later lookup finds null and not a freed
        // behaviour.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        delete behaviour;
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // Windows sends some messages, such as WM_GETMINMAXINFO, before WM_NCCREATE, when no behaviour
    // is stored yet.
    if (!behaviour) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // Counted before answer runs, so a behaviour that handles the status itself cannot keep it out
    // of the count.
    if (message == HM_NOTIFY && wParam == HN_STATUS && lParam == HN_STATUS_FAILED) {
        ++failureReports;
    }
    const HostMessage m = {window, message, wParam, lParam,
                           IsBeingDispatched(window, message, wParam, lParam)};
    LRESULT result = 0;
    if (behaviour->answer && behaviour->answer(m, &result)) {
        return result;
    }
    return DefaultAnswer(*behaviour, m);
}

LONG CALLBACK DisplayCallback(HostCreateRecord* record, DisplayCallbackRecord* display) {
    HostBehaviour* behaviour = record ? BehaviourOf(record->hostWindow) : nullptr;
    if (behaviour && behaviour->onDisplay) {
        behaviour->onDisplay(record, display);
    }
    return 0;
}

HINSTANCE RegisteredModule() {
    HINSTANCE module = GetModuleHandleA(nullptr);
    WNDCLASSA existing;
    // Registers on first use only; later host windows find the class already there.
    if (!GetClassInfoA(module, kHostClass, &existing)) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = HostProc;
        // The engine copies a host's slot 0 into an engine window created without a record.
        windowClass.cbWndExtra = 8;
        windowClass.hInstance = module;
        windowClass.lpszClassName = kHostClass;
        RegisterClassA(&windowClass);
    }
    return module;
}

} // namespace

HWND CreateHostWindow(const HostBehaviour& behaviour, const char* title) {
    HINSTANCE module = RegisteredModule();
    // The cast only satisfies the untyped creation parameter; HostProc reads the behaviour as
    // const and copies it before this call returns.
    return CreateWindowExA(0, kHostClass, title, WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                           nullptr, module, const_cast<HostBehaviour*>(&behaviour));
}

HostCreateRecord MakeHostRecord(HWND host) {
    HostCreateRecord record;
    // Zeroes the reserved fields and viewerData too, so the engine and viewer never see stack
    // leftovers.
    std::memset(&record, 0, sizeof record);
    record.hostWindow = host;
    record.moduleHandle = GetModuleHandleA(nullptr);
    record.displayCallback = DisplayCallback;
    return record;
}

size_t FailureReports() {
    return failureReports;
}

void ClearFailureReports() {
    failureReports = 0;
}

} // namespace hostkit
