// Fault guard on 32-bit Windows: a structured-exception frame on the thread's fs:0 chain.
#include "engine/FaultGuard.h"

#include "engine/fault/CallCatching.h"

#include <malloc.h>
#include <windows.h>

namespace {

// The registration record must come first: the system hands its address back to the handler.
struct GuardFrame {
    EXCEPTION_REGISTRATION_RECORD registration;
    void* resume[5]; // __builtin_setjmp buffer: frame pointer, resume address, stack pointer
    DWORD exceptionCode;
};

// fs:0 heads the thread's chain of exception registrations. NtCurrentTeb() would do, but GCC 12
// mistakes its fs-relative read for an out-of-bounds one.
EXCEPTION_REGISTRATION_RECORD* ChainHead() {
    EXCEPTION_REGISTRATION_RECORD* head;
    asm volatile("movl %%fs:0, %0" : "=r"(head));
    return head;
}

void SetChainHead(EXCEPTION_REGISTRATION_RECORD* head) {
    asm volatile("movl %0, %%fs:0" : : "r"(head) : "memory");
}

// RtlUnwind returns with ebx, esi and edi cleared on Windows, so it is called with every
// register the compiler may rely on saved around it.
__attribute__((noinline)) void UnwindFramesAbove(GuardFrame* frame, EXCEPTION_RECORD* record) {
    void* unwind = reinterpret_cast<void*>(&RtlUnwind);
    asm volatile("pushl %%ebp\n\t"
                 "pushl %%ebx\n\t"
                 "pushl %%esi\n\t"
                 "pushl %%edi\n\t"
                 "pushl $0\n\t"
                 "pushl %1\n\t"
                 "pushl $0\n\t"
                 "pushl %0\n\t"
                 "call *%2\n\t"
                 "popl %%edi\n\t"
                 "popl %%esi\n\t"
                 "popl %%ebx\n\t"
                 "popl %%ebp"
                 :
                 : "r"(frame), "r"(record), "r"(unwind)
                 : "eax", "ecx", "edx", "memory", "cc");
}

// x86 exception handlers are cdecl, whatever the header's type says; the dispatcher restores the
// stack pointer after the call either way.
EXCEPTION_DISPOSITION __cdecl GuardHandler(EXCEPTION_RECORD* record, void* establisherFrame,
                                           CONTEXT*, void*) {
    if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) {
        return ExceptionContinueSearch;
    }
    GuardFrame* frame = static_cast<GuardFrame*>(establisherFrame);
    frame->exceptionCode = record->ExceptionCode;
    UnwindFramesAbove(frame, record);
    SetChainHead(frame->registration.Next);
    __builtin_longjmp(frame->resume, 1);
}

// A fault can strand values on the x87 register stack, which every caller expects empty; after
// eight of them every load would give a NaN. The control word is kept.
void EmptyFloatingPointStack() {
    unsigned short control;
    asm volatile("fnstcw %0\n\t"
                 "fninit\n\t"
                 "fldcw %0"
                 : "=m"(control));
}

} // namespace

// Only the frame record, which lives in memory the handler writes through, is used after the
// jump back, so no local needs to survive it in a register.
__attribute__((noinline)) bool RunGuarded(void (*body)(void* context), void* context) {
    volatile GuardFrame frame;
    frame.registration.Next = ChainHead();
    frame.registration.Handler = reinterpret_cast<PEXCEPTION_ROUTINE>(&GuardHandler);
    if (__builtin_setjmp(const_cast<void**>(frame.resume)) != 0) {
        EmptyFloatingPointStack();
        if (frame.exceptionCode == EXCEPTION_STACK_OVERFLOW) {
            _resetstkoflw(); // the guard page was spent; without it the next overflow kills
        }
        return false;
    }
    SetChainHead(const_cast<EXCEPTION_REGISTRATION_RECORD*>(&frame.registration));
    bool completed = CallCatching(body, context);
    SetChainHead(frame.registration.Next);
    return completed;
}
