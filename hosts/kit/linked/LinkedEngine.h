// The engine linked into the program: its class registered in the program's own module.
#pragma once

#include "kit/EngineWindows.h"

namespace hostkit {

EngineClass LinkedEngine();

} // namespace hostkit
