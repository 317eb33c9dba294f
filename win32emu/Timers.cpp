// Window and thread timers of our Win32 layer; the queue turns due ones into WM_TIMER.
#include "ThreadState.h"
#include "Win32Emu.h"

#include <algorithm>

using namespace win32emu;

namespace {

// The lower bound also keeps a rearmed timer from being due again at once: an elapse of 0 becomes
// USER_TIMER_MINIMUM.
UINT ClampElapse(UINT elapse) {
    if (elapse < USER_TIMER_MINIMUM) {
        return USER_TIMER_MINIMUM;
    }
    return elapse > USER_TIMER_MAXIMUM ? USER_TIMER_MAXIMUM : elapse;
}

// Window and id together name a timer, so two windows may both use id 1. The pointer holds only
// until a timer is added or removed.
Timer* FindTimer(HWND window, UINT_PTR id) {
    for (Timer& timer : Thread().timers) {
        if (timer.window == window && timer.id == id) {
            return &timer;
        }
    }
    return nullptr;
}

// Thread timers count down from 0x7fff, as Wine hands them out.
UINT_PTR FreshThreadTimerId() {
    ThreadState& state = Thread();
    for (;;) {
        UINT_PTR id = state.nextThreadTimerId;
        // Wraps from 1 back to 0x7fff and so never hands out 0, which SetTimer returns for
        // failure.
        state.nextThreadTimerId = id > 1 ? id - 1 : 0x7fff;
        if (!FindTimer(nullptr, id)) {
            return id;
        }
    }
}

// A window filter sees only that window's own timers, not its children's (unlike posted
// messages); -1 selects the thread timers.
bool TimerMatches(const Timer& timer, HWND filter) {
    if (!filter) {
        return true;
    }
    if (filter == reinterpret_cast<HWND>(-1)) {
        return timer.window == nullptr;
    }
    return timer.window == filter;
}

} // namespace

namespace win32emu {

Timer* DueTimer(HWND filter, uint64_t now) {
    Timer* earliest = nullptr;
    for (Timer& timer : Thread().timers) {
        // The strict comparison lets the timer that comes first in the list win a tie. With now at
        // 100 and timers due at 90 and 95, the one due at 90 is returned; once the queue moves it
        // on to now plus its elapse, the other gets its turn.
        if (TimerMatches(timer, filter) && timer.due <= now &&
            (!earliest || timer.due < earliest->due)) {
            earliest = &timer;
        }
    }
    return earliest;
}

bool NextTimerDue(HWND filter, uint64_t* due) {
    bool found = false;
    for (const Timer& timer : Thread().timers) {
        // Testing found first keeps the caller's due from being read before it is set; with no
        // match it stays untouched.
        if (TimerMatches(timer, filter) && (!found || timer.due < *due)) {
            *due = timer.due;
            found = true;
        }
    }
    return found;
}

// Without this, DueTimer would go on producing WM_TIMER for a window that is gone.
void DiscardTimersOf(HWND window) {
    auto& timers = Thread().timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [window](const Timer& timer) { return timer.window == window; }),
                 timers.end());
}

bool IsTimerProcedure(TIMERPROC procedure) {
    auto& known = Thread().timerProcedures;
    return std::find(known.begin(), known.end(), procedure) != known.end();
}

} // namespace win32emu

UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC timerProc) {
    if (window && !LiveWindow(window)) {
        return 0;
    }
    // Each procedure is listed once, and KillTimer leaves it listed, so a WM_TIMER fetched before
    // the kill can still be dispatched.
    if (timerProc && !IsTimerProcedure(timerProc)) {
        Thread().timerProcedures.push_back(timerProc);
    }
    // A thread timer keeps the caller's id only when that id names a running thread timer, which
    // is then replaced. On a fresh thread, asking for id 5 yields 0x7fff.
    if (!window && (!id || !FindTimer(nullptr, id))) {
        id = FreshThreadTimerId();
    }
    elapse = ClampElapse(elapse);
    uint64_t due = NowMs() + elapse;
    // Setting a running timer again starts its full period afresh instead of adding a second
    // timer.
    if (Timer* existing = FindTimer(window, id)) {
        existing->elapse = elapse;
        existing->procedure = timerProc;
        existing->due = due;
    } else {
        Thread().timers.push_back({window, id, elapse, timerProc, due});
    }
    return id ? id : 1; // a window timer may be numbered 0 but success must be nonzero
}

// WM_TIMER is made from this list on demand, so removing the entry leaves no tick waiting. A
// window timer numbered 0 is killed with 0, although SetTimer answered 1.
BOOL WINAPI KillTimer(HWND window, UINT_PTR id) {
    if (window && !LiveWindow(window)) {
        return FALSE;
    }
    auto& timers = Thread().timers;
    for (auto it = timers.begin(); it != timers.end(); ++it) {
        if (it->window == window && it->id == id) {
            timers.erase(it);
            return TRUE;
        }
    }
    Fail(ERROR_INVALID_PARAMETER);
    return FALSE;
}

int Win32EmuTimerCount(HWND window) {
    int count = 0;
    for (const Timer& timer : Thread().timers) {
        if (timer.window == window) {
            ++count;
        }
    }
    return count;
}
