// The per-thread world of our Win32 layer and the lookups every call starts with.
#include "ThreadState.h"

namespace win32emu {

// The body runs before the windows map is destroyed, so each record can still name its class.
ThreadState::~ThreadState() {
    for (auto& entry : windows) {
        ReleaseClass(entry.second->windowClass);
    }
}

ThreadState& Thread() {
    static thread_local ThreadState state;
    return state;
}

Window* LookupWindow(HWND window) {
    ThreadState& state = Thread();
    // The cached pointer survives changes to the map because each Window is allocated separately.
    // Whoever removes this window must clear the cache too, or the next lookup returns a freed
    // record.
    if (window && window == state.lastFound) {
        return state.lastFoundWindow;
    }
    auto found = state.windows.find(reinterpret_cast<uintptr_t>(window));
    if (found == state.windows.end()) {
        return nullptr;
    }
    state.lastFound = window;
    state.lastFoundWindow = found->second.get();
    return state.lastFoundWindow;
}

Window* LiveWindow(HWND window) {
    Window* found = LookupWindow(window);
    if (!found) {
        Fail(ERROR_INVALID_WINDOW_HANDLE);
    }
    return found;
}

// Returns a snapshot in creation order, so windows may be destroyed while a caller walks it; look
// each handle up again before use.
std::vector<HWND> ChildrenOf(HWND window) {
    std::vector<HWND> children;
    for (auto& entry : Thread().windows) {
        if (entry.second->parent == window) {
            children.push_back(entry.second->handle);
        }
    }
    return children;
}

bool IsDescendant(HWND window, HWND ancestor) {
    for (Window* w = LookupWindow(window); w && w->parent; w = LookupWindow(w->parent)) {
        if (w->parent == ancestor) {
            return true;
        }
    }
    return false;
}

// An unknown window gives null; a top-level window is its own root.
HWND RootOf(HWND window) {
    Window* w = LookupWindow(window);
    while (w && w->parent) {
        Window* up = LookupWindow(w->parent);
        if (!up) {
            break;
        }
        w = up;
    }
    return w ? w->handle : nullptr;
}

} // namespace win32emu
