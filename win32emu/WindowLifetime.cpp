// Creation and destruction of windows in our Win32 layer, in the message order Wine shows.
#include "ThreadState.h"

#include <atomic>

using namespace win32emu;

namespace {

// Process-wide and only growing, so that a stale handle never names a new window.
std::atomic<uintptr_t> nextHandle{0x10010};

// What CW_USEDEFAULT gives a top-level window; child windows get 0, as in Win32.
const int defaultWidth = 800;
const int defaultHeight = 600;

// Takes the window out of the thread's state without sending a message. Every reference to the
// handle has to go before the record does, and a window already gone is ignored.
void Release(HWND window) {
    ThreadState& state = Thread();
    Window* w = LookupWindow(window);
    if (!w) {
        return;
    }
    if (state.focus == window) {
        state.focus = nullptr;
    }
    if (state.active == window) {
        state.active = nullptr;
    }
    DiscardTimersOf(window);
    DiscardMessagesOf(window);
    // Owned windows can outlive their owner, for instance when a refused creation frees it without
    // passing through DestroyWindow. They then become unowned instead of keeping a dead handle.
    for (auto& entry : state.windows) {
        if (entry.second->owner == window) {
            entry.second->owner = nullptr;
        }
    }
    // This must precede the erase below, which frees the record that w points to.
    ReleaseClass(w->windowClass);
    if (state.lastFound == window) {
        state.lastFound = nullptr;
    }
    state.windows.erase(reinterpret_cast<uintptr_t>(window));
}

// Children go first, so WM_NCDESTROY runs bottom-up.
void Free(HWND window) {
    Window* w = LookupWindow(window);
    if (!w) {
        return;
    }
    // Set here too, because a refused creation comes without SendDestroy. A DestroyWindow call
    // from the WM_NCDESTROY handler then returns at once instead of freeing the window twice.
    w->destroying = true;
    for (HWND child : ChildrenOf(window)) {
        Free(child);
    }
    SendMessageA(window, WM_NCDESTROY, 0, 0);
    // The WM_NCDESTROY handler may have created new children; this second pass frees them before
    // their parent's record disappears.
    for (HWND child : ChildrenOf(window)) {
        Free(child);
    }
    Release(window);
}

// Top-down: a window hears WM_DESTROY while its children still exist.
void SendDestroy(HWND window) {
    Window* w = LookupWindow(window);
    if (!w || w->destroying) {
        return;
    }
    // Marked before any message goes out, so that a handler calling DestroyWindow on this window
    // does not start over. From here on w is not used, as handlers may change the table.
    w->destroying = true;
    if (Thread().active == window) {
        ActivateOther(window);
    }
    SendMessageA(window, WM_DESTROY, 0, 0);
    for (HWND child : ChildrenOf(window)) {
        SendDestroy(child);
    }
}

// Handles only grow and the table is ordered by handle, so walking it backwards gives the newest
// first. The handles are copied out because destroying windows changes the table during the
// caller's loop.
std::vector<HWND> OwnedNewestFirst(HWND owner) {
    std::vector<HWND> owned;
    auto& windows = Thread().windows;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (it->second->owner == owner && !(it->second->style & WS_CHILD)) {
            owned.push_back(it->second->handle);
        }
    }
    return owned;
}

} // namespace

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
    // The class is claimed before the other checks, so each early return up to the record's
    // creation must call ReleaseClass. Later failures go through Free, which gives the claim back
    // in Release.
    WindowClass* windowClass = ClaimClassForWindow(className, instance);
    if (!windowClass) {
        Fail(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    bool child = style & WS_CHILD;
    if (child && !parent) {
        ReleaseClass(windowClass);
        Fail(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    if (parent && !LiveWindow(parent)) {
        ReleaseClass(windowClass);
        return nullptr;
    }
    // A default x overrides y as well: CW_USEDEFAULT with y = 50 gives 0, 0.
    if (x == CW_USEDEFAULT) {
        x = y = 0;
    }
    if (y == CW_USEDEFAULT) {
        y = 0;
    }
    // A default width decides the height too, whatever was passed. A default height alone is a
    // negative number and becomes 0 below.
    if (width == CW_USEDEFAULT) {
        width = child ? 0 : defaultWidth;
        height = child ? 0 : defaultHeight;
    }
    if (width < 0) {
        width = 0;
    }
    if (height < 0) {
        height = 0;
    }
    bool overlapped = (style & (WS_CHILD | WS_POPUP)) == 0;
    // WS_VISIBLE is held back until ShowWindowAs at the end, while WM_NCCREATE and WM_CREATE still
    // see it in the CREATESTRUCTA. A style of WS_VISIBLE alone is stored as 0x04C00000 and
    // reported as 0x14C00000.
    DWORD actualStyle = style & ~DWORD(WS_VISIBLE);
    if (!child) {
        actualStyle |= WS_CLIPSIBLINGS;
    }
    if (overlapped) {
        actualStyle |= WS_CAPTION;
    }

    auto record = std::make_unique<Window>();
    HWND window = reinterpret_cast<HWND>(nextHandle.fetch_add(4));
    record->handle = window;
    record->windowClass = windowClass;
    record->procedure = windowClass->procedure;
    record->instance = instance ? instance : GetModuleHandleA(nullptr);
    // At most one of parent and owner is set: a child has a parent, any other window can only have
    // an owner.
    record->parent = child ? parent : nullptr;
    record->owner = child || !parent ? nullptr : RootOf(parent);
    record->style = actualStyle;
    record->exStyle = exStyle;
    record->id = reinterpret_cast<LONG_PTR>(menu);
    record->userData = 0;
    record->x = x;
    record->y = y;
    record->width = width;
    record->height = height;
    // One slot for each 4 bytes asked for: 8 bytes give two slots, at indices 0 and 4. A remainder
    // is dropped, so 10 bytes also give two.
    record->slots.assign(size_t(windowClass->windowExtra / 4), 0);
    record->needsFirstSize = overlapped;
    record->destroying = false;
    record->activationStamp = ++Thread().activationClock;
    record->invalidations = 0;
    record->lastInvalidationWhole = false;
    record->lastInvalidationErase = FALSE;
    // The window must be in the table before WM_NCCREATE, since its handler may already make calls
    // on the handle. The record pointer is empty after this move.
    Thread().windows[reinterpret_cast<uintptr_t>(window)] = std::move(record);

    CREATESTRUCTA create;
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cy = height;
    create.cx = width;
    create.y = y;
    create.x = x;
    create.style = LONG(actualStyle | (style & WS_VISIBLE));
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;

    // A refused creation sends WM_NCDESTROY alone: no WM_DESTROY, as Wine does.
    if (!SendMessageA(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        Free(window);
        return nullptr;
    }
    // Any handler may destroy the window, so after each message it is looked up again by handle
    // and no older pointer is used.
    if (!LookupWindow(window)) {
        return nullptr;
    }
    if (SendMessageA(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        Free(window);
        return nullptr;
    }
    Window* created = LookupWindow(window);
    if (!created) {
        return nullptr;
    }
    // Child and popup windows hear their first WM_SIZE and WM_MOVE here; an overlapped window with
    // the flag still set does not.
    if (!created->needsFirstSize) {
        SendSizeAndMove(window);
    }
    if ((style & WS_VISIBLE) && LookupWindow(window)) {
        ShowWindowAs(window, SW_SHOW);
    }
    return LookupWindow(window) ? window : nullptr;
}

BOOL WINAPI DestroyWindow(HWND window) {
    Window* w = LiveWindow(window);
    if (!w) {
        return FALSE;
    }
    // A destruction already under way finishes the job; starting again would recurse.
    if (w->destroying) {
        return TRUE;
    }
    if (w->style & WS_VISIBLE) {
        ShowWindowAs(window, SW_HIDE);
    }
    // Hiding runs handlers that may already have destroyed the window, hence the new lookup. Owned
    // windows go completely before their owner hears WM_DESTROY.
    if (LookupWindow(window) && !(LookupWindow(window)->style & WS_CHILD)) {
        for (HWND owned : OwnedNewestFirst(window)) {
            // Destroying one owned window can take others in the list with it.
            if (LookupWindow(owned)) {
                DestroyWindow(owned);
            }
        }
    }
    // Two passes over the tree: with parent P and child C the order is WM_DESTROY to P, WM_DESTROY
    // to C, WM_NCDESTROY to C, WM_NCDESTROY to P.
    SendDestroy(window);
    Free(window);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND window) {
    // Still TRUE inside the WM_DESTROY and WM_NCDESTROY handlers, because the record leaves the
    // table only in Release.
    return LookupWindow(window) != nullptr;
}
