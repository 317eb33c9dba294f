// Fault guard on 64-bit Windows. x64 has no fs:0 chain of handler frames: a frame's handler is
// found through the unwind tables, and the system's user-mode callbacks (a window procedure
// reached through SendMessageA) stop that search. A vectored handler sees every fault of the
// process first, so it takes the innermost guard of the faulting thread and resumes the thread
// at that guard's recovery point.
#include "engine/FaultGuard.h"

#include "engine/fault/CallCatching.h"

#include <malloc.h>
#include <windows.h>

namespace {

struct GuardRecord {
    GuardRecord* outer;
    void* resume[5]; // __builtin_setjmp buffer: frame pointer, resume address, stack pointer
    DWORD exceptionCode;
};

// A TLS slot rather than thread_local: the handler may run inside a fault in the allocator, and
// mingw's thread_local allocates on a thread's first use.
DWORD guardSlot = TLS_OUT_OF_INDEXES;

GuardRecord* InnermostGuard() {
    return static_cast<GuardRecord*>(TlsGetValue(guardSlot));
}

void SetInnermostGuard(GuardRecord* guard) {
    TlsSetValue(guardSlot, guard);
}

// Codes with the top bit clear are notices that a handler further down the stack expects to
// consume: debug output, thread names, and the C++ runtime's own throw, which CallCatching
// takes. Warnings and errors (access violations, breakpoints, RaiseException of an error code)
// end the guarded work.
bool EndsTheWork(DWORD code) {
    return (code & 0x80000000u) != 0;
}

// Resumes the thread as __builtin_longjmp would, by the context the system restores: the
// guard's frame pointer and stack pointer, at its recovery point. Only the handlers of the
// frames left behind never run.
LONG CALLBACK OnException(EXCEPTION_POINTERS* exception) {
    GuardRecord* guard = InnermostGuard();
    if (guard == nullptr || !EndsTheWork(exception->ExceptionRecord->ExceptionCode)) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    guard->exceptionCode = exception->ExceptionRecord->ExceptionCode;
    CONTEXT* context = exception->ContextRecord;
    context->Rbp = reinterpret_cast<DWORD64>(guard->resume[0]);
    context->Rip = reinterpret_cast<DWORD64>(guard->resume[1]);
    context->Rsp = reinterpret_cast<DWORD64>(guard->resume[2]);
    return EXCEPTION_CONTINUE_EXECUTION;
}

bool InstallHandler() {
    guardSlot = TlsAlloc();
    // First in the list, ahead of any handler that would report the fault as a crash.
    return guardSlot != TLS_OUT_OF_INDEXES && AddVectoredExceptionHandler(1, OnException);
}

// A fault can strand values on the x87 register stack (long double lives there on mingw-w64),
// which every caller expects empty; after eight of them every load would give a NaN. The
// control word is kept.
void EmptyFloatingPointStack() {
    unsigned short control;
    asm volatile("fnstcw %0\n\t"
                 "fninit\n\t"
                 "fldcw %0"
                 : "=m"(control));
}

} // namespace

// Only the record, which the handler reaches through the TLS slot, is used after the resume, so
// no local needs to survive it in a register.
__attribute__((noinline)) bool RunGuarded(void (*body)(void* context), void* context) {
    static const bool installed = InstallHandler();
    if (!installed) {
        return CallCatching(body, context);
    }
    volatile GuardRecord record;
    record.outer = InnermostGuard();
    if (__builtin_setjmp(const_cast<void**>(record.resume)) != 0) {
        SetInnermostGuard(record.outer);
        EmptyFloatingPointStack();
        if (record.exceptionCode == EXCEPTION_STACK_OVERFLOW) {
            _resetstkoflw(); // the guard page was spent; without it the next overflow kills
        }
        return false;
    }
    SetInnermostGuard(const_cast<GuardRecord*>(&record));
    bool completed = CallCatching(body, context);
    SetInnermostGuard(record.outer);
    return completed;
}
