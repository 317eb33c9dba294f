// Library entry: the window class is registered at process and at every thread attach.
#include <windows.h>

#include "engine/EngineWindow.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH || reason == DLL_THREAD_ATTACH) {
        RegisterEngineClass(module);
    }
    return TRUE;
}
