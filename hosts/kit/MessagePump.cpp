// The message loop of a host.
#include "kit/MessagePump.h"

namespace hostkit {

namespace {

// Per thread: each thread pumps its own queue, and an engine window lives on one.
thread_local const MSG* dispatching = nullptr;
WNDPROC engineProcedure = nullptr;

} // namespace

bool PumpOnce() {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        return false;
    }
    const MSG* outer = dispatching;
    dispatching = &msg;
#ifndef _WIN32
    if (msg.message == WM_TIMER && engineProcedure &&
        msg.lParam == reinterpret_cast<LPARAM>(engineProcedure)) {
        // DispatchMessageA would call it through the timer-procedure type, which clang's
        // function sanitizer stops at; this is the call it stands for.
        engineProcedure(msg.hwnd, WM_TIMER, msg.wParam, static_cast<LPARAM>(msg.time));
    } else {
        DispatchMessageA(&msg);
    }
#else
    DispatchMessageA(&msg);
#endif
    dispatching = outer;
    return true;
}

void Drain() {
    while (PumpOnce()) {
    }
}

void PumpFor(unsigned milliseconds) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        if (!PumpOnce()) {
            Sleep(1);
        }
    }
}

bool IsBeingDispatched(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return dispatching && dispatching->hwnd == window && dispatching->message == message &&
           dispatching->wParam == wParam && dispatching->lParam == lParam;
}

void NoteEngineProcedure(WNDPROC procedure) {
    engineProcedure = procedure;
}

} // namespace hostkit
