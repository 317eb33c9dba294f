// How many windows the calling thread owns, top-level and child, on either build.
#include "support/WindowCount.h"

#include <windows.h>

#ifdef _WIN32

namespace {

BOOL CALLBACK CountChild(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    EnumChildWindows(window, CountChild, count); // every descendant, not only direct children
    return TRUE;
}

} // namespace

int ThreadWindowCount() {
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountTopLevel, reinterpret_cast<LPARAM>(&count));
    return count;
}

#else

#include "Win32Emu.h"

int ThreadWindowCount() {
    return Win32EmuWindowCount();
}

#endif
