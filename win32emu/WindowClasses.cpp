// Window classes of our Win32 layer, one table for the process: local to a module instance
// unless CS_GLOBALCLASS.
#include "ThreadState.h"

#include "base/AsciiCase.h"

#include <cstring>

using namespace win32emu;

namespace {

// Far beyond any real use; a larger request is taken for a mistake rather than honoured.
const int extraBytesLimit = 0x10000;

// A null instance stands for the main module, so registering with null and later creating or
// unregistering with the main module's handle reach the same class.
HINSTANCE ModuleOrMain(HINSTANCE instance) {
    return instance ? instance : GetModuleHandleA(nullptr);
}

std::string Lower(const char* name) {
    std::string lower(name);
    for (char& c : lower) {
        c = char(AsciiLower(c));
    }
    return lower;
}

// These helpers run with the table's lock held.
ATOM AtomFor(const char* name) {
    // An atom is 0xC000 plus the name's place in atomNames, so the third distinct name gets
    // 0xC002. Entries must keep their places: a name registered again, in other letter case or by
    // another module, gets the atom it had before.
    ClassTable& state = Classes();
    std::string lower = Lower(name);
    for (size_t i = 0; i < state.atomNames.size(); ++i) {
        if (state.atomNames[i] == lower) {
            return ATOM(0xC000 + i);
        }
    }
    // With 0x3FFF names the atoms run from 0xC000 to 0xFFFE and still fit the 16-bit ATOM. The 0
    // returned here is what RegisterClassA takes as failure.
    if (state.atomNames.size() >= 0x3FFF) {
        return 0;
    }
    state.atomNames.push_back(lower);
    return ATOM(0xC000 + state.atomNames.size() - 1);
}

bool NameMatches(const WindowClass& windowClass, const char* name) {
    // Callers may pass an atom in place of a string, as MAKEINTATOM builds it. Such a value is a
    // small number, not an address, and must not reach the string comparison.
    if (IS_INTRESOURCE(name)) {
        return windowClass.atom == ATOM(reinterpret_cast<uintptr_t>(name));
    }
    return EqualNoCase(windowClass.name.c_str(), name);
}

bool IsGlobal(const WindowClass& windowClass) {
    return windowClass.style & CS_GLOBALCLASS;
}

// A null instance finds only global classes, as for the system classes of Win32.
std::vector<std::unique_ptr<WindowClass>>::iterator Find(const char* name, HINSTANCE instance) {
    // Callers compare the result with end() while still holding the lock, since a registration on
    // another thread could otherwise move the vector's storage under the iterator.
    auto& classes = Classes().classes;
    if (!name) {
        return classes.end();
    }
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        if (!IsGlobal(**it) && instance && (*it)->instance == instance && NameMatches(**it, name)) {
            return it;
        }
    }
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        if (IsGlobal(**it) && NameMatches(**it, name)) {
            return it;
        }
    }
    return classes.end();
}

} // namespace

namespace win32emu {

// The table is built on the first call, which C++ guarantees to happen once even when several
// threads arrive together.
ClassTable& Classes() {
    static ClassTable table;
    return table;
}

// CreateWindowExA takes a null instance as the main module's.
WindowClass* ClaimClassForWindow(const char* name, HINSTANCE instance) {
    HINSTANCE module = ModuleOrMain(instance);
    // Lookup and count share one lock. Were it released between them, UnregisterClassA on another
    // thread could erase the class before the new window was counted.
    std::lock_guard<std::mutex> held(Classes().lock);
    auto found = Find(name, module);
    if (found == Classes().classes.end()) {
        return nullptr;
    }
    ++(*found)->liveWindows;
    // The pointer outlives the lock: the vector holds unique_ptrs, so its growth does not move the
    // record, and a count above 0 keeps UnregisterClassA from erasing it.
    return found->get();
}

// Gives back one claim of ClaimClassForWindow, exactly once for each. Afterwards the caller must
// not use the pointer, as the class may be unregistered at once.
void ReleaseClass(WindowClass* windowClass) {
    std::lock_guard<std::mutex> held(Classes().lock);
    --windowClass->liveWindows;
}

} // namespace win32emu

ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass) {
    // The name must be a real, non-empty string; its first character is read only after null and
    // atom values are ruled out. Extra byte counts from 0 up to and including extraBytesLimit
    // pass.
    if (!windowClass || !windowClass->lpszClassName || IS_INTRESOURCE(windowClass->lpszClassName) ||
        !windowClass->lpszClassName[0] || !windowClass->lpfnWndProc ||
        windowClass->cbClsExtra < 0 || windowClass->cbWndExtra < 0 ||
        windowClass->cbClsExtra > extraBytesLimit || windowClass->cbWndExtra > extraBytesLimit) {
        Fail(ERROR_INVALID_PARAMETER);
        return 0;
    }
    HINSTANCE instance = ModuleOrMain(windowClass->hInstance);
    bool global = windowClass->style & CS_GLOBALCLASS;
    std::lock_guard<std::mutex> held(Classes().lock);
    // A global class clashes with every class of the same name, whichever module owns it. Two
    // local classes clash only within one module, so modules A and B may each register "View".
    for (auto& existing : Classes().classes) {
        if (NameMatches(*existing, windowClass->lpszClassName) &&
            (global || IsGlobal(*existing) || existing->instance == instance)) {
            Fail(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    ATOM atom = AtomFor(windowClass->lpszClassName);
    if (!atom) {
        Fail(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    auto record = std::make_unique<WindowClass>();
    record->name = windowClass->lpszClassName;
    record->atom = atom;
    record->style = windowClass->style;
    record->procedure = windowClass->lpfnWndProc;
    record->classExtra = windowClass->cbClsExtra;
    record->windowExtra = windowClass->cbWndExtra;
    record->instance = instance;
    record->icon = windowClass->hIcon;
    record->cursor = windowClass->hCursor;
    record->background = windowClass->hbrBackground;
    record->menuResource = nullptr;
    record->hasMenuName = false;
    // A menu name is either a resource number, kept as the pointer value itself, or a string,
    // copied so that the caller's buffer may go away. hasMenuName tells the two apart.
    if (windowClass->lpszMenuName && IS_INTRESOURCE(windowClass->lpszMenuName)) {
        record->menuResource = windowClass->lpszMenuName;
    } else if (windowClass->lpszMenuName) {
        record->menuName = windowClass->lpszMenuName;
        record->hasMenuName = true;
    }
    record->liveWindows = 0;
    Classes().classes.push_back(std::move(record));
    return atom;
}

BOOL WINAPI GetClassInfoA(HINSTANCE instance, LPCSTR className, LPWNDCLASSA windowClass) {
    if (!windowClass) {
        Fail(ERROR_NOACCESS);
        return FALSE;
    }
    std::lock_guard<std::mutex> held(Classes().lock);
    // The instance goes in as given, without ModuleOrMain, so here null does not stand for the
    // main module.
    auto found = Find(className, instance);
    if (found == Classes().classes.end()) {
        Fail(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    const WindowClass& record = **found;
    windowClass->style = record.style;
    windowClass->lpfnWndProc = record.procedure;
    windowClass->cbClsExtra = record.classExtra;
    windowClass->cbWndExtra = record.windowExtra;
    windowClass->hInstance = record.instance;
    windowClass->hIcon = record.icon;
    windowClass->hCursor = record.cursor;
    windowClass->hbrBackground = record.background;
    // A string menu name points into the class record and is valid only while the class stays
    // registered.
    windowClass->lpszMenuName = record.hasMenuName ? record.menuName.c_str() : record.menuResource;
    // This is the caller's own pointer, so it may be an atom, and its letter case may differ from
    // the registered name.
    windowClass->lpszClassName = className;
    return record.atom;
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    HINSTANCE module = ModuleOrMain(instance);
    std::lock_guard<std::mutex> held(Classes().lock);
    auto found = Find(className, module);
    if (found == Classes().classes.end()) {
        Fail(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Live windows of any thread count here, because each holds a plain pointer to the record that
    // erase would free.
    if ((*found)->liveWindows > 0) {
        Fail(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    Classes().classes.erase(found);
    return TRUE;
}

int WINAPI GetClassNameA(HWND window, LPSTR name, int capacity) {
    Window* w = LiveWindow(window);
    if (!w) {
        return 0;
    }
    if (!name || capacity <= 0) {
        Fail(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // No lock is needed to read the name: the window's claim keeps the record in place. The text
    // is cut to leave room for the terminator, so "Button" with capacity 4 gives "But" and returns
    // 3.
    size_t length = w->windowClass->name.size();
    if (length > size_t(capacity - 1)) {
        length = size_t(capacity - 1);
    }
    std::memcpy(name, w->windowClass->name.data(), length);
    name[length] = '\0';
    return int(length);
}
