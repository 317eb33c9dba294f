// Runs a piece of work so that a hardware fault or a C++ exception inside it ends only that work.
#pragma once

#include <type_traits>

// Runs body(context) inside a guard. Answers true when body returned normally, false when a
// fault ended it: a structured exception on Windows (access violation, divide by zero, ...; on
// x64 every warning or error code, while notices such as debug output reach the handlers that
// take them), SIGSEGV/SIGBUS/SIGFPE/SIGILL on Linux, or any C++ exception.
// On x64 the guard sees a fault before any handler between it and the fault: a handler frame
// of the system's inside the body is not offered it.
// Guards nest per thread; a fault goes to the innermost active one. A fault jumps straight back
// to the guard: destructors of the frames it leaves do not run.
// A fault inside another window's procedure reached through SendMessageA is caught as well, but
// under Wine 8 each such catch costs the thread one of its 64 levels of nested window-procedure
// calls for good. A C++ exception cannot unwind through the system's frames: one thrown inside a
// window procedure reached that way ends the process on Windows.
bool RunGuarded(void (*body)(void* context), void* context);

template <typename Work> bool RunGuarded(Work&& work) {
    using WorkType = std::remove_reference_t<Work>;
    return RunGuarded([](void* context) { (*static_cast<WorkType*>(context))(); },
                      const_cast<void*>(static_cast<const void*>(&work)));
}
