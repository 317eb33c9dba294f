// Sent and posted messages, the thread's queue, dispatch and the default window procedure.
#include "ThreadState.h"

#include <algorithm>

using namespace win32emu;

namespace {

const HWND threadMessagesOnly = reinterpret_cast<HWND>(-1);

// Win32's quota of posted messages per queue.
const size_t postedLimit = 10000;

// A window filter also lets through the posted messages of the window's descendants.
bool WindowMatches(HWND filter, HWND target) {
    if (!filter) {
        return true;
    }
    if (filter == threadMessagesOnly) {
        return target == nullptr;
    }
    return target == filter || IsDescendant(target, filter);
}

// An inverted range lets nothing through, as in Wine.
bool RangeMatches(UINT message, UINT first, UINT last) {
    if (first == 0 && last == 0) {
        return true;
    }
    return message >= first && message <= last;
}

bool FilterIsValid(HWND filter) {
    return !filter || filter == threadMessagesOnly || LiveWindow(filter);
}

// Posted messages first, then WM_QUIT (which no filter holds back), then due timers.
bool Peek(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
    ThreadState& state = Thread();
    for (auto it = state.posted.begin(); it != state.posted.end(); ++it) {
        if (WindowMatches(filter, it->hwnd) && RangeMatches(it->message, first, last)) {
            *msg = *it;
            if (remove) {
                state.posted.erase(it);
            }
            return true;
        }
    }
    if (state.quitPending) {
        *msg = MSG{nullptr, WM_QUIT, WPARAM(state.quitCode), 0, GetTickCount(), {0, 0}};
        if (remove) {
            state.quitPending = false;
        }
        return true;
    }
    if (!RangeMatches(WM_TIMER, first, last)) {
        return false;
    }
    uint64_t now = NowMs();
    Timer* timer = DueTimer(filter, now);
    if (!timer) {
        return false;
    }
    *msg = MSG{timer->window, WM_TIMER, timer->id, reinterpret_cast<LPARAM>(timer->procedure),
               DWORD(now),    {0, 0}};
    if (remove) {
        timer->due = now + timer->elapse;
    }
    return true;
}

} // namespace

namespace win32emu {

void DiscardMessagesOf(HWND window) {
    auto& posted = Thread().posted;
    posted.erase(std::remove_if(posted.begin(), posted.end(),
                                [window](const MSG& msg) { return msg.hwnd == window; }),
                 posted.end());
}

} // namespace win32emu

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = LiveWindow(window);
    if (!w) {
        return 0;
    }
    return w->procedure(window, message, wParam, lParam);
}

// A null window posts a thread message.
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && !LiveWindow(window)) {
        return FALSE;
    }
    if (Thread().posted.size() >= postedLimit) {
        Fail(ERROR_NOT_ENOUGH_QUOTA);
        return FALSE;
    }
    Thread().posted.push_back(MSG{window, message, wParam, lParam, GetTickCount(), {0, 0}});
    return TRUE;
}

BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    if (!msg) {
        Fail(ERROR_NOACCESS);
        return FALSE;
    }
    if (!FilterIsValid(window)) {
        return FALSE;
    }
    return Peek(msg, window, filterMin, filterMax, remove & PM_REMOVE) ? TRUE : FALSE;
}

// Nothing outside the thread can post to it, so a wait with no timer to end it answers -1.
BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax) {
    if (!msg) {
        Fail(ERROR_NOACCESS);
        return -1;
    }
    if (!FilterIsValid(window)) {
        return -1;
    }
    for (;;) {
        if (Peek(msg, window, filterMin, filterMax, true)) {
            return msg->message == WM_QUIT ? FALSE : TRUE;
        }
        uint64_t due = 0;
        if (!RangeMatches(WM_TIMER, filterMin, filterMax) || !NextTimerDue(window, &due)) {
            Fail(ERROR_POSSIBLE_DEADLOCK);
            return -1;
        }
        uint64_t now = NowMs();
        if (due > now) {
            Sleep(DWORD(std::min<uint64_t>(due - now, USER_TIMER_MAXIMUM)));
        }
    }
}

// A WM_TIMER that carries a timer procedure goes to that procedure, not to the window. Only
// procedures that SetTimer was given are called, so a forged message cannot jump anywhere.
// Hosts pass a window procedure as the timer procedure (same four arguments, same calling
// convention); like Win32, the call goes through the timer procedure's type.
#if defined(__clang__)
__attribute__((no_sanitize("function")))
#endif
static void
CallTimerProcedure(TIMERPROC procedure, const MSG* msg) {
    procedure(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    if (!msg) {
        Fail(ERROR_NOACCESS);
        return 0;
    }
    if (msg->message == WM_TIMER && msg->lParam) {
        TIMERPROC procedure = reinterpret_cast<TIMERPROC>(msg->lParam);
        if (!IsTimerProcedure(procedure)) {
            Fail(ERROR_INVALID_PARAMETER);
            return 0;
        }
        CallTimerProcedure(procedure, msg);
        return 0;
    }
    if (!msg->hwnd) {
        return 0;
    }
    Window* w = LiveWindow(msg->hwnd);
    if (!w) {
        return 0;
    }
    return w->procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
    (void)msg; // no keyboard, so no characters to make
    return FALSE;
}

VOID WINAPI PostQuitMessage(int exitCode) {
    Thread().quitPending = true;
    Thread().quitCode = exitCode;
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    Window* w = LiveWindow(window);
    if (!w) {
        return 0;
    }
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) {
            SetFocus(window);
        }
        return 0;
    }
    return 0;
}
