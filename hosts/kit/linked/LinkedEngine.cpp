// The engine linked into the program: its class registered in the program's own module.
#include "kit/linked/LinkedEngine.h"

#include "engine/EngineWindow.h"

namespace hostkit {

EngineClass LinkedEngine() {
    HINSTANCE module = GetModuleHandleA(nullptr);
    RegisterEngineClass(module);
    return FoundEngineClass(module, VEWndProc);
}

} // namespace hostkit
