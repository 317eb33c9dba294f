// Window extra bytes and the negative-index window fields of our Win32 layer.
#include "ThreadState.h"

using namespace win32emu;

namespace {

// On a 64-bit build a LONG cannot carry a pointer field, as on Win64.
const bool longsHoldPointers = sizeof(LONG) == sizeof(LONG_PTR);

// Turns a byte index into a slot. With 8 extra bytes there are two slots: index 4 gives the
// second, while 6 and 8 fail. The pointer is good only as long as the window lives.
LONG_PTR* Slot(Window& w, int index) {
    if (index < 0 || index % 4 != 0 || size_t(index / 4) >= w.slots.size()) {
        Fail(ERROR_INVALID_INDEX);
        return nullptr;
    }
    return &w.slots[size_t(index / 4)];
}

bool IsPointerField(int index) {
    return index == GWLP_WNDPROC || index == GWLP_HINSTANCE || index == GWLP_HWNDPARENT;
}

// Named fields are tried first and every other index is taken as extra bytes, so an unknown
// negative index fails in Slot.
bool Read(Window& w, int index, LONG_PTR* value) {
    switch (index) {
    // The step through LONG keeps the sign, as a 32-bit read would: a style with WS_POPUP set
    // comes out negative on a 64-bit build too.
    case GWL_STYLE:
        *value = LONG_PTR(LONG(w.style));
        return true;
    case GWL_EXSTYLE:
        *value = LONG_PTR(LONG(w.exStyle));
        return true;
    case GWLP_ID:
        *value = w.id;
        return true;
    case GWLP_USERDATA:
        *value = w.userData;
        return true;
    case GWLP_WNDPROC:
        *value = reinterpret_cast<LONG_PTR>(w.procedure);
        return true;
    case GWLP_HINSTANCE:
        *value = reinterpret_cast<LONG_PTR>(w.instance);
        return true;
    case GWLP_HWNDPARENT:
        *value = reinterpret_cast<LONG_PTR>((w.style & WS_CHILD) ? w.parent : w.owner);
        return true;
    }
    LONG_PTR* slot = Slot(w, index);
    if (!slot) {
        return false;
    }
    *value = *slot;
    return true;
}

// Answers the previous value; false when the index names nothing writable.
bool Write(Window& w, int index, LONG_PTR value, LONG_PTR* previous) {
    // Reading first fetches the old value and also checks the index, so the Slot call at the end
    // cannot return null.
    if (!Read(w, index, previous)) {
        return false;
    }
    switch (index) {
    // Only the stored bits change; no message is sent and the window is neither shown nor hidden.
    case GWL_STYLE:
        w.style = DWORD(value);
        return true;
    case GWL_EXSTYLE:
        w.exStyle = DWORD(value);
        return true;
    case GWLP_ID:
        w.id = value;
        return true;
    case GWLP_USERDATA:
        w.userData = value;
        return true;
    // Replaces the procedure of this window alone, since each window got its own copy from the
    // class at creation. A null value leaves the old one in place.
    case GWLP_WNDPROC:
        if (!value) {
            Fail(ERROR_INVALID_PARAMETER);
            return false;
        }
        w.procedure = reinterpret_cast<WNDPROC>(value);
        return true;
    case GWLP_HINSTANCE:
        w.instance = reinterpret_cast<HINSTANCE>(value);
        return true;
    case GWLP_HWNDPARENT:
        Fail(ERROR_INVALID_INDEX); // owners are fixed at creation here
        return false;
    }
    *Slot(w, index) = value;
    return true;
}

} // namespace

LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index) {
    Window* w = LiveWindow(window);
    LONG_PTR value = 0;
    // A result of 0 can be a stored 0 as well as a failure.
    if (!w || !Read(*w, index, &value)) {
        return 0;
    }
    return value;
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    Window* w = LiveWindow(window);
    LONG_PTR previous = 0;
    if (!w || !Write(*w, index, value, &previous)) {
        return 0;
    }
    return previous;
}

LONG WINAPI GetWindowLongA(HWND window, int index) {
    if (!longsHoldPointers && IsPointerField(index)) {
        // The window is looked up first so that a dead handle is reported as such, and not as a
        // bad index.
        Fail(LookupWindow(window) ? ERROR_INVALID_INDEX : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // On a 64-bit build the ID, user data and extra slots are cut to their low 32 bits here.
    return LONG(GetWindowLongPtrA(window, index));
}

LONG WINAPI SetWindowLongA(HWND window, int index, LONG value) {
    if (!longsHoldPointers && IsPointerField(index)) {
        Fail(LookupWindow(window) ? ERROR_INVALID_INDEX : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // The value is widened with its sign and replaces the whole slot: -1 stays -1, and no upper
    // half of an earlier pointer remains.
    return LONG(SetWindowLongPtrA(window, index, LONG_PTR(value)));
}
