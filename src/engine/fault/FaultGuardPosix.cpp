// Fault guard on Linux: fault signals that jump back to the innermost guard of the thread.
#include "engine/FaultGuard.h"

#include <algorithm>
#include <csetjmp>
#include <csignal>
#include <cxxabi.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

bool CallCatching(void (*body)(void* context), void* context) {
    try {
        body(context);
        return true;
    } catch (abi::__forced_unwind&) {
        // Thread cancellation unwinds through here and must not be stopped.
        throw;
    } catch (...) {
        return false;
    }
}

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
        if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) {
            return;
        }
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        size = std::max<size_t>(64 << 10, SIGSTKSZ) + page;
        void* memory =
            mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            return;
        }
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
        if (!base) {
            return;
        }
        stack_t current;
        if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == base) {
            if (current.ss_flags & SS_ONSTACK) {
                return; // never at a thread's exit; kept rather than pulled from under a handler
            }
            stack_t off = {};
            off.ss_flags = SS_DISABLE;
            if (sigaltstack(&off, nullptr) != 0) {
                return;
            }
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
