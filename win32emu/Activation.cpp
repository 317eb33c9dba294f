// Visibility, activation and keyboard focus in our Win32 layer, in the order Wine sends them.
#include "ThreadState.h"

using namespace win32emu;

namespace {

bool IsShowCommand(int command) {
    return command > SW_HIDE && command <= SW_FORCEMINIMIZE;
}

bool Activates(int command) {
    return command != SW_SHOWNOACTIVATE && command != SW_SHOWNA && command != SW_MINIMIZE &&
           command != SW_SHOWMINNOACTIVE && command != SW_FORCEMINIMIZE;
}

bool CanActivate(const Window& w) {
    return !(w.style & WS_CHILD) && (w.style & WS_VISIBLE) && !(w.style & WS_DISABLED) &&
           !w.destroying;
}

// The focus changes before WM_KILLFOCUS goes out, so the loser already sees its successor.
HWND SetFocusWindow(HWND window) {
    ThreadState& state = Thread();
    HWND previous = state.focus;
    if (previous == window) {
        return previous;
    }
    state.focus = window;
    if (previous && LookupWindow(previous)) {
        SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    }
    if (state.focus != window) {
        return previous;
    }
    if (window && LookupWindow(window)) {
        SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    }
    return previous;
}

// The newly active window takes the focus itself, through DefWindowProcA's WM_ACTIVATE.
void Activate(HWND window) {
    ThreadState& state = Thread();
    HWND previous = state.active;
    if (previous == window) {
        return;
    }
    state.active = window;
    if (Window* w = LookupWindow(window)) {
        w->activationStamp = ++state.activationClock;
    }
    if (previous && LookupWindow(previous)) {
        SendMessageA(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(window));
    }
    if (state.active != window) {
        return;
    }
    if (!window) {
        SetFocusWindow(nullptr);
        return;
    }
    if (LookupWindow(window)) {
        SendMessageA(window, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
    }
}

} // namespace

namespace win32emu {

// Wine prefers a popup's owner, then the window that was active before; we approximate the
// z-order by the order of activation.
void ActivateOther(HWND leaving) {
    Window* w = LookupWindow(leaving);
    HWND next = nullptr;
    Window* owner = w && (w->style & WS_POPUP) ? LookupWindow(w->owner) : nullptr;
    if (owner && CanActivate(*owner)) {
        next = owner->handle;
    } else {
        unsigned long newest = 0;
        for (auto& entry : Thread().windows) {
            Window& candidate = *entry.second;
            if (candidate.handle != leaving && CanActivate(candidate) &&
                candidate.activationStamp >= newest) {
                newest = candidate.activationStamp;
                next = candidate.handle;
            }
        }
    }
    Activate(next);
}

void ShowWindowAs(HWND window, int command) {
    Window* w = LookupWindow(window);
    if (!w) {
        return;
    }
    bool child = w->style & WS_CHILD;
    if (command == SW_HIDE) {
        w->style &= ~DWORD(WS_VISIBLE);
        if (child && Thread().focus == window) {
            SetFocus(w->parent);
        } else if (!child && Thread().active == window) {
            ActivateOther(window);
        }
        return;
    }
    w->style |= WS_VISIBLE;
    if (!child && Activates(command)) {
        Activate(window);
    }
    w = LookupWindow(window);
    if (w && w->needsFirstSize) {
        w->needsFirstSize = false;
        SendSizeAndMove(window);
    }
}

} // namespace win32emu

BOOL WINAPI ShowWindow(HWND window, int command) {
    Window* w = LiveWindow(window);
    if (!w) {
        return FALSE;
    }
    BOOL wasVisible = (w->style & WS_VISIBLE) != 0;
    // Showing a visible window again neither activates it nor sends anything, as in Wine.
    if (command == SW_HIDE ? wasVisible : !wasVisible && IsShowCommand(command)) {
        ShowWindowAs(window, command);
    }
    return wasVisible;
}

// Focusing a window activates its top-level window first, as Win32 does.
HWND WINAPI SetFocus(HWND window) {
    ThreadState& state = Thread();
    if (window) {
        Window* w = LiveWindow(window);
        if (!w) {
            return nullptr;
        }
        if (window == state.focus) {
            return window;
        }
        for (Window* up = w; up; up = (up->style & WS_CHILD) ? LookupWindow(up->parent) : nullptr) {
            if (up->style & (WS_DISABLED | WS_MINIMIZE)) {
                return nullptr;
            }
        }
        HWND root = RootOf(window);
        if (root != state.active) {
            Activate(root);
            if (!LookupWindow(window) || state.active != root) {
                return nullptr;
            }
        }
    } else if (!state.focus) {
        return nullptr;
    }
    return SetFocusWindow(window);
}

HWND WINAPI GetFocus(void) {
    return Thread().focus;
}

HWND WINAPI GetActiveWindow(void) {
    return Thread().active;
}
