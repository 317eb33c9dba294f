// The display timer over the system's SetTimer, on both builds.
#include "engine/DisplayTimer.h"

#include "engine/DeferredDisplay.h"
#include "tqxmlview.h"

namespace {
FailureSeam failures;
} // namespace

bool StartDisplayTimer(HWND window) {
    if (failures.Fails()) {
        return false;
    }
    // The window procedure as the timer's callback: each tick is dispatched straight to it.
    return SetTimer(window, TQ_DISPLAY_TIMER_ID, TQ_DISPLAY_TIMER_MS,
                    reinterpret_cast<TIMERPROC>(reinterpret_cast<void*>(VEWndProc))) != 0;
}

FailureSeam& DisplayTimerFailures() {
    return failures;
}
