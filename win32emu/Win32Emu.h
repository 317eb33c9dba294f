// Test hooks of our Win32 layer (Linux build only): what the real API cannot be asked.
#pragma once

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

// Live windows of the calling thread.
int Win32EmuWindowCount(void);
// Timers of the window still running; a null window counts the thread timers.
int Win32EmuTimerCount(HWND window);
// InvalidateRect calls on the window since it was created; 0 for no window.
int Win32EmuInvalidations(HWND window);
// How the last InvalidateRect call on the window asked: the whole client area (no rectangle),
// and whether the background is to be erased. FALSE when the window was never invalidated.
BOOL Win32EmuLastInvalidation(HWND window, BOOL* wholeWindow, BOOL* erase);

#ifdef __cplusplus
}
#endif
