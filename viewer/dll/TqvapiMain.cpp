// tqvapi.dll: the reference viewer as a library of its own; loading it registers "tqVAPI".
#include "ReferenceViewer.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        RegisterReferenceViewer(instance);
    }
    return TRUE;
}
