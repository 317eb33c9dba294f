// The tests' one way to run their thread's queue: the host kit's pump, which dispatches a
// posted message as a host does, so that a scripted window can tell it was posted.
#pragma once

#include "kit/MessagePump.h"

using hostkit::Drain;
using hostkit::PumpFor;
using hostkit::PumpOnce;
using hostkit::PumpUntil;
