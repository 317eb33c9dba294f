// Fault guard: a structured-exception frame on Windows, fault signals on Linux.
#include "engine/FaultGuard.h"

#if defined(_WIN32)
#include <malloc.h>
#include <windows.h>
#else
#include <algorithm>
#include <csetjmp>
#include <csignal>
#include <cxxabi.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

bool CallCatching(void (*body)(void* context), void* context) {
    try {
        body(context);
        return true;
#if !defined(_WIN32)
    } catch (abi::__forced_unwind&) {
        // Thread cancellation unwinds through here and must not be stopped.
        throw;
#endif
    } catch (...) {
        return false;
    }
}

} // namespace

#if defined(_WIN32)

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

#else

namespace {

struct GuardRecord {
    GuardRecord* outer;
    sigjmp_buf resume;
};

thread_local GuardRecord* innermostGuard = nullptr;

const int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
struct sigaction previousActions[sizeof kFaultSignals / sizeof kFaultSignals[0]];

void OnFaultSignal(int signalNumber, siginfo_t* info, void*) {
    GuardRecord* guard = innermostGuard;
    if (guard == nullptr) {
        // Not ours: hand the signal back to whoever had it, so the fault crashes as usual once
        // the faulting instruction runs again.
        for (size_t i = 0; i < sizeof kFaultSignals / sizeof kFaultSignals[0]; ++i) {
            if (kFaultSignals[i] == signalNumber) {
                sigaction(signalNumber, &previousActions[i], nullptr);
            }
        }
        if (info == nullptr || info->si_code <= 0) {
            raise(signalNumber); // sent, not raised by an instruction: nothing would repeat it
        }
        return;
    }
    // The jump leaves the handler without the kernel restoring the signal mask.
    sigset_t delivered;
    sigemptyset(&delivered);
    sigaddset(&delivered, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &delivered, nullptr);
    siglongjmp(guard->resume, 1);
}

// A stack overflow's signal cannot be taken on the stack that overflowed. A thread that runs
// guarded work gets a signal stack of its own unless it has one already (a sanitizer's, its
// host's), and gives it back at its exit.
class AlternateStack {
  public:
    AlternateStack() {
        stack_t current;
        if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE))
            return;
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        size = std::max<size_t>(64 << 10, SIGSTKSZ) + page;
        void* memory =
            mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            return;
        // A handler that runs past the bottom faults instead of writing over a neighbour.
        mprotect(memory, page, PROT_NONE);
        stack_t own = {};
        own.ss_sp = memory;
        own.ss_size = size;
        if (sigaltstack(&own, nullptr) != 0) {
            munmap(memory, size);
            return;
        }
        base = memory;
    }

    ~AlternateStack() {
        if (!base)
            return;
        stack_t current;
        if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == base) {
            if (current.ss_flags & SS_ONSTACK)
                return; // never at a thread's exit; kept rather than pulled from under a handler
            stack_t off = {};
            off.ss_flags = SS_DISABLE;
            if (sigaltstack(&off, nullptr) != 0)
                return;
        }
        munmap(base, size);
    }

    AlternateStack(const AlternateStack&) = delete;
    AlternateStack& operator=(const AlternateStack&) = delete;

  private:
    void* base = nullptr;
    size_t size = 0;
};

bool InstallFaultHandlers() {
    struct sigaction action = {};
    action.sa_sigaction = OnFaultSignal;
    // On the thread's alternate stack, so that even a stack overflow can be caught.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < sizeof kFaultSignals / sizeof kFaultSignals[0]; ++i) {
        sigaction(kFaultSignals[i], &action, &previousActions[i]);
    }
    return true;
}

} // namespace

// sigsetjmp without the signal mask costs no system call; the mask is mended on the fault path.
__attribute__((noinline)) bool RunGuarded(void (*body)(void* context), void* context) {
    static const bool installed = InstallFaultHandlers();
    (void)installed;
    thread_local AlternateStack alternateStack;
    GuardRecord record;
    record.outer = innermostGuard;
    if (sigsetjmp(record.resume, 0) != 0) {
        innermostGuard = record.outer;
        return false;
    }
    innermostGuard = &record;
    bool completed = CallCatching(body, context);
    innermostGuard = record.outer;
    return completed;
}

#endif
