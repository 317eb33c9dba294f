// Library entry: the window class is registered at process and at every thread attach, and
// taken back when the library is freed.
#include <windows.h>

#include "engine/EngineWindow.h"
#include "tqxmlview.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH || reason == DLL_THREAD_ATTACH) {
        RegisterEngineClass(module);
    } else if (reason == DLL_PROCESS_DETACH && !reserved) {
        // A class left behind would name a window procedure that is no longer mapped. At
        // process exit (reserved set) nothing may be reached any more and nothing is needed.
        UnregisterClassA(TQ_ENGINE_CLASS, module);
    }
    return TRUE;
}
