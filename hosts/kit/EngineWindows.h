// Engine windows as a host makes them: the tqXMLVIEW class of a module, a window of it with
// a host's creation record, and the open command.
#pragma once

#include <windows.h>

#include <string>

#include "tqxmlview.h"

namespace hostkit {

// Where the tqXMLVIEW class is registered and its window procedure; module is null when
// the engine could not be had, and error says why.
struct EngineClass {
    HINSTANCE module = nullptr;
    WNDPROC procedure = nullptr;
    std::string error;
    explicit operator bool() const { return module != nullptr; }
};

// The class as a module registered it, found by its window procedure.
EngineClass FoundEngineClass(HINSTANCE module, WNDPROC procedure);

#ifdef _WIN32
// Loads the engine library (by default tqxmlview.dll, found as Windows finds libraries): its
// loading registers the class; its one export is the window procedure.
EngineClass LoadEngineLibrary(const char* name = "tqxmlview.dll");
#endif

// An engine window of the class as a child of parent, record its creation parameter.
HWND CreateEngineWindow(const EngineClass& engine, HWND parent, HostCreateRecord* record,
                        int width = 300, int height = 200, DWORD style = WS_CHILD, int id = 0);

// VEM_CONTROL / VEC_OPEN for a highlight-file path (or VEC_OPEN_UTF8 for a UTF-8 one); the
// engine's answer.
LRESULT OpenHighlightFile(HWND engine, const char* path, WPARAM form = VEC_OPEN);
// VEM_CONTROL / VEC_FAILURE_REASON: the TQ_FAILURE_ reason of the window's latest failure.
LONG FailureReason(HWND engine);

} // namespace hostkit
