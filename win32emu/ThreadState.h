// The records behind our Win32 layer: the process's classes; the windows, timers and message
// queue of a thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace win32emu {

struct WindowClass {
    std::string name;
    ATOM atom;
    UINT style;
    WNDPROC procedure;
    int classExtra;
    int windowExtra;
    HINSTANCE instance;
    HICON icon;
    HCURSOR cursor;
    HBRUSH background;
    std::string menuName;
    bool hasMenuName;
    LPCSTR menuResource;
    int liveWindows; // under the classes' lock
};

struct Window {
    HWND handle;
    WindowClass* windowClass;
    WNDPROC procedure;
    HINSTANCE instance;
    HWND parent; // child windows only
    HWND owner;  // top-level windows only
    DWORD style;
    DWORD exStyle;
    LONG_PTR id;
    LONG_PTR userData;
    // In the parent's client coordinates; kept apart so that no far position can overflow.
    int x;
    int y;
    int width;
    int height;
    std::vector<LONG_PTR> slots;
    bool needsFirstSize; // overlapped windows learn their size when first shown
    bool destroying;
    unsigned long activationStamp;
    int invalidations;
    bool lastInvalidationWhole;
    BOOL lastInvalidationErase;
};

struct Timer {
    HWND window; // null for a thread timer
    UINT_PTR id;
    UINT elapse;
    TIMERPROC procedure;
    uint64_t due;
};

// As in Win32, a class belongs to the process: a window of it may be made on any thread. The
// record stays where it is while a window of it lives.
struct ClassTable {
    std::mutex lock;
    std::vector<std::unique_ptr<WindowClass>> classes;
    std::vector<std::string> atomNames; // lower case; atom = 0xC000 + index
};

ClassTable& Classes();

struct ThreadState {
    // A thread that ends with windows left gives their classes back, so that they can still
    // be unregistered; the windows go without messages.
    ~ThreadState();
    // Keyed by handle value; handles only grow, so the map's order is the creation order.
    std::map<uintptr_t, std::unique_ptr<Window>> windows;
    // The window found last: a chunk's hits are sent to the same viewer again and again, and
    // each send and each slot read starts with a lookup. Forgotten when that window goes.
    HWND lastFound = nullptr;
    Window* lastFoundWindow = nullptr;
    std::deque<MSG> posted;
    bool quitPending = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    std::vector<TIMERPROC> timerProcedures; // every one SetTimer was given
    UINT_PTR nextThreadTimerId = 0x7fff;
    HWND focus = nullptr;
    HWND active = nullptr;
    unsigned long activationClock = 0;
};

ThreadState& Thread();

void Fail(DWORD error);
uint64_t NowMs();

// CreateWindowExA's class lookup: a null instance stands for the main module. The class found
// is held for one more window until ReleaseClass, so no thread can unregister it meanwhile.
WindowClass* ClaimClassForWindow(const char* name, HINSTANCE instance);
void ReleaseClass(WindowClass* windowClass);

Window* LookupWindow(HWND window);
// As LookupWindow, but a missing window sets ERROR_INVALID_WINDOW_HANDLE.
Window* LiveWindow(HWND window);
std::vector<HWND> ChildrenOf(HWND window);
bool IsDescendant(HWND window, HWND ancestor);
HWND RootOf(HWND window);

// WM_SIZE then WM_MOVE with the window's present place.
void SendSizeAndMove(HWND window);

// Activation and focus moves that creation, showing and destruction set off.
void ShowWindowAs(HWND window, int command);
void ActivateOther(HWND leaving);

void DiscardTimersOf(HWND window);
// The due timer that a message filter lets through, earliest first; null when none.
Timer* DueTimer(HWND filter, uint64_t now);
// When the next timer that the filter lets through falls due; false when there is none.
bool NextTimerDue(HWND filter, uint64_t* due);
bool IsTimerProcedure(TIMERPROC procedure);

void DiscardMessagesOf(HWND window);

} // namespace win32emu
