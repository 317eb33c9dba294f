// Last error, clock, sleep, module handle, system cursors and the system colours of our Win32
// layer.
#include "ThreadState.h"

#include <errno.h>
#include <time.h>

namespace {

// Each thread has its own last error, so a failure on one leaves the code another is about to read
// alone. Successful calls here don't clear it.
thread_local DWORD lastError = ERROR_SUCCESS;

// Wine's defaults in a fresh prefix, from COLOR_SCROLLBAR (0) to COLOR_MENUBAR (30).
const COLORREF systemColors[] = {
    0xffffff, 0x956f25, 0xfa9632, 0x808080, 0xffffff, 0xffffff, 0x9e9e9e, 0x000000,
    0x000000, 0x000000, 0xffffff, 0xffffff, 0x808080, 0xfa9630, 0xffffff, 0xf5f5f5,
    0xa6a6a6, 0xa6a6a6, 0x000000, 0xc8c8c8, 0xffffff, 0x6a6a6a, 0xe3e3e3, 0x000000,
    0xffffff, 0xffffff, 0xe0e0e0, 0xfa9632, 0x808080, 0xfa9630, 0xffffff,
};

const uintptr_t mainModule = 0x400000;

bool IsSystemCursor(uintptr_t id) {
    return (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32651);
}

} // namespace

namespace win32emu {

void Fail(DWORD error) {
    lastError = error;
}

// Timer due times are kept on this clock. It is monotonic, so setting the system time neither
// fires nor delays a timer.
uint64_t NowMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
}

} // namespace win32emu

DWORD WINAPI GetLastError(void) {
    return lastError;
}

VOID WINAPI SetLastError(DWORD error) {
    lastError = error;
}

// Only the low 32 bits survive, so the count wraps to 0 after about 49.7 days; due times stay in
// 64 bits for that reason.
DWORD WINAPI GetTickCount(void) {
    return DWORD(win32emu::NowMs());
}

VOID WINAPI Sleep(DWORD milliseconds) {
    timespec pause;
    pause.tv_sec = time_t(milliseconds / 1000);
    pause.tv_nsec = long(milliseconds % 1000) * 1000000L;
    // An interrupted nanosleep writes the time left back into pause, so the loop sleeps just the
    // remainder instead of starting over.
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    if (moduleName) {
        win32emu::Fail(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HMODULE>(mainModule);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
    // We have no resources: only the system cursors exist.
    if (instance) {
        win32emu::Fail(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    uintptr_t id = reinterpret_cast<uintptr_t>(cursorName);
    if (!IS_INTRESOURCE(cursorName) || !IsSystemCursor(id)) {
        win32emu::Fail(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    // Gives every cursor its own nonzero handle: id 32512 (0x7F00) becomes 0x67F00.
    return reinterpret_cast<HCURSOR>(0x60000 + id);
}

DWORD WINAPI GetSysColor(int index) {
    // An index outside 0 to 30 yields 0, which is also a real colour (index 7), and leaves the
    // last error as it was.
    if (index < 0 || index >= int(sizeof systemColors / sizeof systemColors[0])) {
        return 0;
    }
    return systemColors[index];
}
