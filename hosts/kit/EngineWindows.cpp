// Engine windows as a host makes them.
#include "kit/EngineWindows.h"

#include "kit/MessagePump.h"

namespace hostkit {

// Turns a module handle and window procedure into a checked engine class, then creates engine
// windows from it and sends them commands. A class counts as found only when the module has it
// registered under that very procedure. Only then are module and procedure filled in, so an
// EngineClass tests true exactly on success and otherwise carries an error text. Success also
// tells the message pump which procedure is the engine's.
EngineClass FoundEngineClass(HINSTANCE module, WNDPROC procedure) {
    EngineClass found;
    WNDCLASSA info;
    if (!module || !procedure) {
        found.error = "no engine module or window procedure";
    } else if (!GetClassInfoA(module, TQ_ENGINE_CLASS, &info)) {
        found.error = "the module registered no " TQ_ENGINE_CLASS " class";
    } else if (info.lpfnWndProc != procedure) {
        found.error = "the " TQ_ENGINE_CLASS " class has another window procedure";
    } else {
        found.module = module;
        found.procedure = procedure;
        NoteEngineProcedure(procedure);
    }
    return found;
}

#ifdef _WIN32
EngineClass LoadEngineLibrary(const char* name) {
    HMODULE library = LoadLibraryA(name);
    if (!library) {
        EngineClass missing;
        missing.error = std::string("cannot load ") + name;
        return missing;
    }
    // FARPROC is the generic type of an export; through void* it becomes what it is.
    void* procedure = reinterpret_cast<void*>(GetProcAddress(library, "VEWndProc"));
    // A missing export arrives here as a null procedure, which FoundEngineClass rejects with its
    // own error.
    return FoundEngineClass(library, reinterpret_cast<WNDPROC>(procedure));
}
#endif

HWND CreateEngineWindow(const EngineClass& engine, HWND parent, HostCreateRecord* record, int width,
                        int height, DWORD style, int id) {
    // For a child window the menu parameter carries the child's id, hence the widening of id to a
    // handle.
    return CreateWindowExA(0, TQ_ENGINE_CLASS, nullptr, style, 0, 0, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), engine.module,
                           record);
}

LRESULT OpenHighlightFile(HWND engine, const char* path, WPARAM form) {
    OpenPathRecord pathRecord = {path};
    OpenRequest request = {0, &pathRecord};
    // Both records live on this stack frame; the send returns only after the engine has answered,
    // so they outlast its use of them.
    return SendMessageA(engine, VEM_CONTROL, form, reinterpret_cast<LPARAM>(&request));
}

LONG FailureReason(HWND engine) {
    return static_cast<LONG>(SendMessageA(engine, VEM_CONTROL, VEC_FAILURE_REASON, 0));
}

} // namespace hostkit
