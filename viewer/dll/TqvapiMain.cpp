// tqvapi.dll: the reference viewer as a library of its own; loading it registers "tqVAPI",
// freeing it takes the class back.
#include "viewer/window/ReferenceViewer.h"

#include <tqxmlview.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        RegisterReferenceViewer(instance);
    } else if (reason == DLL_PROCESS_DETACH && !reserved) {
        // The class is global: left behind, it would be found by the next load of the library,
        // wherever that lands, with the window procedure of this one. At process exit
        // (reserved set) nothing is needed.
        UnregisterClassA(TQ_VIEWER_CLASS, instance);
    }
    return TRUE;
}
