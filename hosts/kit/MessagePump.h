// The message loop of a host: posted messages and due timers dispatched one at a time, with
// the message being dispatched known, so that a window can tell a posted message from a
// sent one.
#pragma once

#include <windows.h>

namespace hostkit {

// Dispatches one posted message or due timer; false when there was none.
bool PumpOnce();
// Dispatches until nothing is left.
void Drain();
// Dispatches for about the given time.
void PumpFor(unsigned milliseconds);
// Dispatches until done() holds or timeout milliseconds pass; answers done().
template <typename Done> bool PumpUntil(Done done, unsigned timeout = 2000) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeout) {
            return false;
        }
        if (!PumpOnce()) {
            Sleep(1);
        }
    }
    return true;
}

// Whether the pump is dispatching exactly this posted message now.
bool IsBeingDispatched(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The engine's timer procedure is its window procedure; the pump calls it as one.
void NoteEngineProcedure(WNDPROC procedure);

} // namespace hostkit
