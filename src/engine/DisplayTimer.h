// The display timer, the one timer the engine starts, behind a seam that tests can fail.
#pragma once

#include <windows.h>

#include "base/FailurePlan.h"

// Starts the display timer of window, whose ticks reach VEWndProc as WM_TIMER; false when
// the system refuses it.
bool StartDisplayTimer(HWND window);

// Test seam: the calls of StartDisplayTimer since the plan was set. A call the plan fails
// never reaches SetTimer.
FailureSeam& DisplayTimerFailures();
