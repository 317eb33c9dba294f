// Position, size, relations and repaint requests of windows in our Win32 layer.
#include "ThreadState.h"
#include "Win32Emu.h"

using namespace win32emu;

namespace win32emu {

void SendSizeAndMove(HWND window) {
    Window* w = LookupWindow(window);
    if (!w) {
        return;
    }
    // The position is copied because the WM_SIZE handler may destroy the window and free w.
    int x = w->x, y = w->y;
    // Both values travel as 16-bit halves, width in the low one: 800 by 600 is sent as 0x02580320.
    SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->width, w->height));
    if (LookupWindow(window)) {
        SendMessageA(window, WM_MOVE, 0, MAKELPARAM(x, y));
    }
}

} // namespace win32emu

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    (void)repaint; // nothing is painted
    Window* w = LiveWindow(window);
    if (!w) {
        return FALSE;
    }
    if (width < 0) {
        width = 0;
    }
    if (height < 0) {
        height = 0;
    }
    // Compared before the fields are overwritten, and after negative sizes became 0. A call that
    // changes nothing sends no message.
    bool moved = w->x != x || w->y != y;
    bool sized = w->width != width || w->height != height;
    w->x = x;
    w->y = y;
    w->width = width;
    w->height = height;
    // A move answers WM_MOVE before WM_SIZE, unlike creation.
    if (moved) {
        // The new values are stored by now, so a handler asking for the rectangle sees the final
        // size. The messages use the parameters, not w, which a handler may have freed.
        SendMessageA(window, WM_MOVE, 0, MAKELPARAM(x, y));
    }
    if (sized && LookupWindow(window)) {
        SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
    }
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
    Window* w = LiveWindow(window);
    if (!w) {
        return FALSE;
    }
    if (!rect) {
        Fail(ERROR_NOACCESS);
        return FALSE;
    }
    *rect = {0, 0, w->width, w->height};
    return TRUE;
}

// The parent of a child window; the owner of a popup; nothing for an overlapped window.
HWND WINAPI GetParent(HWND window) {
    Window* w = LiveWindow(window);
    if (!w) {
        return nullptr;
    }
    // The current style decides, so a change of WS_CHILD or WS_POPUP through SetWindowLongPtrA
    // changes the answer. With both bits set, the parent wins.
    if (w->style & WS_CHILD) {
        return w->parent;
    }
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    if (!window) {
        return TRUE; // the whole screen, which we do not have
    }
    Window* w = LiveWindow(window);
    if (!w) {
        return FALSE;
    }
    ++w->invalidations;
    // Only whether a rectangle was given is kept, not its coordinates; each request replaces the
    // details of the one before.
    w->lastInvalidationWhole = rect == nullptr;
    w->lastInvalidationErase = erase;
    return TRUE;
}

int Win32EmuWindowCount(void) {
    // Counts the calling thread's windows only, children included, and those being destroyed until
    // Release removes them.
    return int(Thread().windows.size());
}

int Win32EmuInvalidations(HWND window) {
    Window* w = LookupWindow(window);
    // 0 means either no request yet or no such window on this thread.
    return w ? w->invalidations : 0;
}

BOOL Win32EmuLastInvalidation(HWND window, BOOL* wholeWindow, BOOL* erase) {
    Window* w = LookupWindow(window);
    // On FALSE the outputs stay untouched. Either pointer may be null when the caller does not
    // want that value.
    if (!w || w->invalidations == 0) {
        return FALSE;
    }
    if (wholeWindow) {
        *wholeWindow = w->lastInvalidationWhole;
    }
    if (erase) {
        *erase = w->lastInvalidationErase;
    }
    return TRUE;
}
