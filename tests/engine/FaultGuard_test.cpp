// Tests of the fault guard: hardware faults and C++ exceptions end only the guarded work.
#include "engine/FaultGuard.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#if !defined(_WIN32)
#include <csignal>
#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>
#endif

// Only 32-bit Windows keeps the thread's handler frames in a chain headed at fs:0.
#if defined(_WIN32) && !defined(_WIN64)
#define TQ_HANDLER_CHAIN 1
#else
#define TQ_HANDLER_CHAIN 0
#endif

namespace {

// The sanitizers would report these faults themselves before the hardware sees them.
#define TQ_RAW_FAULT __attribute__((noinline, no_sanitize("undefined")))

TQ_RAW_FAULT void WriteThroughNull() {
    volatile int* volatile target = nullptr;
    *target = 1;
}

TQ_RAW_FAULT void ReadThroughNull() {
    volatile int* volatile source = nullptr;
    volatile int value = *source;
    (void)value;
}

// Not 1 / zero: GCC turns a division of 1 into a comparison that cannot fault.
TQ_RAW_FAULT void DivideByZero() {
    volatile int dividend = 7;
    volatile int zero = 0;
    volatile int quotient = dividend / zero;
    (void)quotient;
}

TQ_RAW_FAULT void ExecuteIllegalInstruction() {
    __builtin_trap();
}

void ThrowStandardException() {
    throw std::runtime_error("thrown in the guard");
}

void ThrowInteger() {
    throw 42;
}

#if defined(_WIN32)
void RaiseSoftwareException() {
    RaiseException(0xE0000001, 0, 0, nullptr);
}
#else
// A mapped page whose file has since been cut to nothing: reading it is the portable SIGBUS.
volatile char* TruncatedMapping() {
    static volatile char* const page = [] {
        FILE* file = tmpfile();
        long size = sysconf(_SC_PAGESIZE);
        void* mapped = MAP_FAILED;
        if (file != nullptr && ftruncate(fileno(file), size) == 0) {
            mapped = mmap(nullptr, size, PROT_READ, MAP_SHARED, fileno(file), 0);
        }
        if (mapped == MAP_FAILED || ftruncate(fileno(file), 0) != 0) {
            abort();
        }
        return static_cast<volatile char*>(mapped);
    }();
    return page;
}

TQ_RAW_FAULT void ReadPastMappedFile() {
    volatile char value = *TruncatedMapping();
    (void)value;
}
#endif

void CallThroughPointer(void* context) {
    reinterpret_cast<void (*)()>(context)();
}

bool Guard(void (*fault)()) {
    return RunGuarded(CallThroughPointer, reinterpret_cast<void*>(fault));
}

// The frame of an out-of-line call sits where the stack pointer is; a guard that leaks stack
// or leaves it misaligned moves it.
__attribute__((noinline)) uintptr_t StackDepth() {
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
}

struct FaultCase {
    const char* name;
    void (*fault)();
};

const FaultCase kFaults[] = {
    {"null write", WriteThroughNull},           {"null read", ReadThroughNull},
    {"integer divide by zero", DivideByZero},   {"illegal instruction", ExecuteIllegalInstruction},
    {"std::exception", ThrowStandardException}, {"non-class exception", ThrowInteger},
#if defined(_WIN32)
    {"RaiseException", RaiseSoftwareException},
#else
    {"bus error", ReadPastMappedFile},
#endif
};

TEST(FaultGuard, NormalBodyRunsOnceWithItsContext) {
    int calls = 0;
    EXPECT_TRUE(RunGuarded([](void* context) { ++*static_cast<int*>(context); }, &calls));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(RunGuarded([&] { ++calls; }));
    EXPECT_EQ(calls, 2);
}

TEST(FaultGuard, EachKindOfFaultEndsOnlyTheBody) {
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(c.name);
        bool reachedEnd = false;
        EXPECT_FALSE(RunGuarded([&] {
            c.fault();
            reachedEnd = true;
        }));
        EXPECT_FALSE(reachedEnd);
        int calls = 0;
        EXPECT_TRUE(RunGuarded([&] { ++calls; }));
        EXPECT_EQ(calls, 1);
    }
}

#if TQ_HANDLER_CHAIN
// Read and written through fs directly: GCC 12 warns wrongly about NtCurrentTeb()'s read.
EXCEPTION_REGISTRATION_RECORD* ChainHead() {
    EXCEPTION_REGISTRATION_RECORD* head;
    asm volatile("movl %%fs:0, %0" : "=r"(head));
    return head;
}

void SetChainHead(EXCEPTION_REGISTRATION_RECORD* head) {
    asm volatile("movl %0, %%fs:0" : : "r"(head) : "memory");
}
#endif
#if !defined(_WIN32)
bool SignalBlocked(int signalNumber) {
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    return sigismember(&mask, signalNumber) == 1;
}
#endif

TEST(FaultGuard, ManyFaultsInARowLeaveTheThreadAsItWas) {
    const uintptr_t depth = StackDepth();
#if TQ_HANDLER_CHAIN
    EXCEPTION_REGISTRATION_RECORD* const head = ChainHead();
#endif
    const int kHardwareKinds = 4; // the first cases of the table
    int caught = 0;
    for (int i = 0; i < 10000; ++i) {
        caught += Guard(kFaults[i % kHardwareKinds].fault) ? 0 : 1;
    }
    EXPECT_EQ(caught, 10000);
    EXPECT_EQ(StackDepth(), depth);
#if TQ_HANDLER_CHAIN
    EXPECT_EQ(ChainHead(), head);
#elif !defined(_WIN32)
    EXPECT_FALSE(SignalBlocked(SIGSEGV));
    EXPECT_FALSE(SignalBlocked(SIGFPE));
    EXPECT_FALSE(SignalBlocked(SIGILL));
#endif
    int calls = 0;
    EXPECT_TRUE(RunGuarded([&] { ++calls; }));
    EXPECT_EQ(calls, 1);
}

// What the body itself handles is not a fault of the body: a C++ exception it catches, and on
// Windows the exception that OutputDebugStringA raises and takes back.
TEST(FaultGuard, ExceptionsTheBodyHandlesDoNotEndIt) {
    int caughtInside = 0;
    bool reachedEnd = false;
    EXPECT_TRUE(RunGuarded([&] {
        for (int i = 0; i < 3; ++i) {
            try {
                ThrowStandardException();
            } catch (const std::runtime_error&) {
                ++caughtInside;
            }
        }
#if defined(_WIN32)
        OutputDebugStringA("inside a guard\n");
#endif
        reachedEnd = true;
    }));
    EXPECT_EQ(caughtInside, 3);
    EXPECT_TRUE(reachedEnd);
}

TEST(FaultGuard, InnerFaultLeavesTheOuterGuardRunning) {
    bool innerCompleted = true;
    bool outerReachedEnd = false;
    EXPECT_TRUE(RunGuarded([&] {
        innerCompleted = Guard(WriteThroughNull);
        outerReachedEnd = true;
    }));
    EXPECT_FALSE(innerCompleted);
    EXPECT_TRUE(outerReachedEnd);
}

TEST(FaultGuard, FaultAfterTheInnerGuardReturnedGoesToTheOuter) {
    bool innerCompleted = false;
    bool outerReachedEnd = false;
    EXPECT_FALSE(RunGuarded([&] {
        innerCompleted = RunGuarded([] {});
        WriteThroughNull();
        outerReachedEnd = true;
    }));
    EXPECT_TRUE(innerCompleted);
    EXPECT_FALSE(outerReachedEnd);
}

TEST(FaultGuard, FaultInsideAnInnerGuardAfterAnOuterFaultIsStillCaught) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        int innerFaults = 0;
        EXPECT_FALSE(RunGuarded([&] {
            for (int i = 0; i < 3; ++i) {
                innerFaults += Guard(DivideByZero) ? 0 : 1;
            }
            ReadThroughNull();
        }));
        EXPECT_EQ(innerFaults, 3);
    }
}

__attribute__((noinline)) int RecurseWithoutEnd(volatile int* depth) {
    volatile char frame[256];
    frame[0] = static_cast<char>(*depth);
    if (++*depth < 0) {
        return 0; // never: keeps the compiler from seeing an endless recursion
    }
    return RecurseWithoutEnd(depth) + frame[0];
}

#if defined(_WIN32)
// An overflow is raised only while the stack still has a guard page below the pages in use;
// without one the next overflow ends the process, often with exit code 0, and no test result.
bool StackHasAGuardPage() {
    MEMORY_BASIC_INFORMATION here;
    if (!VirtualQuery(&here, &here, sizeof here)) {
        return false;
    }
    char* address = static_cast<char*>(here.AllocationBase);
    while (address < static_cast<char*>(here.BaseAddress)) {
        MEMORY_BASIC_INFORMATION region;
        if (!VirtualQuery(address, &region, sizeof region)) {
            return false;
        }
        if (region.State == MEM_COMMIT && (region.Protect & PAGE_GUARD)) {
            return true;
        }
        address = static_cast<char*>(region.BaseAddress) + region.RegionSize;
    }
    return false;
}
#endif

// Each overflow spends the stack's guard region; a second one is caught only if the first was
// cleaned up after.
void OverflowThreeTimes() {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
#if defined(_WIN32)
        ASSERT_TRUE(StackHasAGuardPage()) << "the overflow would end the process";
#endif
        volatile int depth = 0;
        EXPECT_FALSE(RunGuarded([&] { RecurseWithoutEnd(&depth); }));
        EXPECT_GT(depth, 1000);
    }
    EXPECT_TRUE(RunGuarded([] {}));
}

TEST(FaultGuard, StackOverflowIsCaughtAgainAndAgain) {
    OverflowThreeTimes();
}

#if !defined(_WIN32)
// The overflow's signal needs a stack of its own. A thread that has none gets the guard's; one
// that has one keeps it. Each case runs on a fresh thread, whose signal stack is set as the
// case says before its first guard and put back before it ends.
TEST(FaultGuard, StackOverflowOnAThreadWithOrWithoutASignalStackOfItsOwn) {
    static char ownStack[128 << 10];
    struct Case {
        const char* name;
        bool ownSignalStack;
    } cases[] = {{"a thread without a signal stack", false}, {"a thread with its own", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::thread([&] {
            stack_t previous;
            ASSERT_EQ(sigaltstack(nullptr, &previous), 0);
            stack_t start = {};
            start.ss_flags = SS_DISABLE;
            if (c.ownSignalStack) {
                start.ss_sp = ownStack;
                start.ss_size = sizeof ownStack;
                start.ss_flags = 0;
            }
            ASSERT_EQ(sigaltstack(&start, nullptr), 0);

            OverflowThreeTimes();
            stack_t used;
            ASSERT_EQ(sigaltstack(nullptr, &used), 0);
            EXPECT_FALSE(used.ss_flags & SS_DISABLE);
            EXPECT_EQ(used.ss_sp == ownStack, c.ownSignalStack);

            if (previous.ss_flags & SS_DISABLE) {
                previous.ss_flags = SS_DISABLE;
            }
            EXPECT_EQ(sigaltstack(&previous, nullptr), 0);
        }).join();
    }
}
#endif

#if defined(__i386__) || defined(__x86_64__)
// Leaves four values on the x87 register stack and faults before it can pop them.
TQ_RAW_FAULT void FaultWithFloatingPointValuesPushed() {
    asm volatile("fld1\n\t"
                 "fld1\n\t"
                 "fld1\n\t"
                 "fld1\n\t"
                 "ud2");
}

TEST(FaultGuard, FloatingPointArithmeticStillWorksAfterFaults) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Guard(FaultWithFloatingPointValuesPushed));
    }
    volatile long double factor = 1.5L;
    volatile long double other = 2.25L;
    EXPECT_EQ(factor * other, 3.375L);
}
#endif

int CompareFaulting(const void*, const void*) {
    WriteThroughNull();
    return 0;
}

TEST(FaultGuard, FaultInsideACallbackIsCaught) {
    void (*volatile callback)() = WriteThroughNull;
    EXPECT_FALSE(RunGuarded([&] { callback(); }));
    // The C library's frames lie between the guard and this fault.
    int values[] = {3, 1, 2};
    EXPECT_FALSE(RunGuarded([&] { qsort(values, 3, sizeof values[0], CompareFaulting); }));
}

TEST(FaultGuard, FaultsOnSeveralThreadsGoToEachThreadsOwnGuard) {
    std::atomic<int> caught{0};
    std::atomic<int> completed{0};
    auto work = [&] {
        for (int i = 0; i < 1000; ++i) {
            if (!Guard(WriteThroughNull)) {
                ++caught;
            }
            if (RunGuarded([] {})) {
                ++completed;
            }
        }
    };
    std::thread first(work);
    std::thread second(work);
    first.join();
    second.join();
    EXPECT_EQ(caught.load(), 2000);
    EXPECT_EQ(completed.load(), 2000);
}

// A window of our own class, reached through SendMessageA as the engine reaches the viewer.
const UINT kFaultMessage = WM_USER + 1;
const UINT kGuardedFaultMessage = WM_USER + 2;
const UINT kEchoMessage = WM_USER + 3;
const char kClassName[] = "FaultGuardTestWindow";

LRESULT CALLBACK FaultingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kFaultMessage:
        WriteThroughNull();
        return 1;
    case kGuardedFaultMessage:
        // As the engine's own window procedure guards each message it is sent.
        return Guard(WriteThroughNull) ? 1 : 2;
    case kEchoMessage:
        return static_cast<LRESULT>(wParam + 1);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

LRESULT Send(HWND window, UINT message, WPARAM wParam = 0) {
    return SendMessageA(window, message, wParam, 0);
}

// Each case runs on a thread of its own that creates and owns the window. Under Wine, SendMessageA
// counts the nesting of window-procedure calls per thread and delivers nothing past 64 levels; a
// fault caught across it never returns through that count, so each one costs the thread a level
// for good. The thread takes its losses with it.
struct FaultGuardWindow : ::testing::Test {
    // The class is registered by the owning thread too: in our Linux layer classes belong to the
    // thread that registers them, in Win32 to the process.
    template <typename Check> void OnOwnThread(Check check) {
        bool created = false;
        std::thread owner([&] {
            WNDCLASSA windowClass = {};
            windowClass.lpfnWndProc = FaultingWindowProc;
            windowClass.hInstance = GetModuleHandleA(nullptr);
            windowClass.lpszClassName = kClassName;
            RegisterClassA(&windowClass);
            HWND window = CreateWindowExA(0, kClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr,
                                          nullptr, GetModuleHandleA(nullptr), nullptr);
            created = window != nullptr;
            if (created) {
                check(window);
                EXPECT_TRUE(DestroyWindow(window));
            }
            UnregisterClassA(kClassName, GetModuleHandleA(nullptr));
        });
        owner.join();
        EXPECT_TRUE(created);
    }
};

// Well inside Wine's 64 levels, with room for the messages DestroyWindow sends.
const int kFaultsAcrossSendMessage = 32;

TEST_F(FaultGuardWindow, FaultInsideAnotherWindowProcedureIsCaught) {
    OnOwnThread([](HWND window) {
        const uintptr_t depth = StackDepth();
#if TQ_HANDLER_CHAIN
        EXCEPTION_REGISTRATION_RECORD* const head = ChainHead();
#endif
        for (int i = 0; i < kFaultsAcrossSendMessage; ++i) {
            SCOPED_TRACE(i);
            bool reachedEnd = false;
            EXPECT_FALSE(RunGuarded([&] {
                Send(window, kFaultMessage);
                reachedEnd = true;
            }));
            EXPECT_FALSE(reachedEnd);
        }
        EXPECT_EQ(StackDepth(), depth);
#if TQ_HANDLER_CHAIN
        EXPECT_EQ(ChainHead(), head);
#endif
        EXPECT_EQ(Send(window, kEchoMessage, 41), 42);
    });
}

// The engine's pattern: its window procedure guards each message, also one sent to it from
// inside a guarded handler, so the fault never has to leave the window procedure.
TEST_F(FaultGuardWindow, GuardInsideTheWindowProcedureCatchesFirst) {
    OnOwnThread([](HWND window) {
        int innerFaults = 0;
        bool outerReachedEnd = false;
        EXPECT_FALSE(RunGuarded([&] {
            for (int i = 0; i < 10000; ++i) {
                innerFaults += Send(window, kGuardedFaultMessage) == 2 ? 1 : 0;
            }
            EXPECT_EQ(Send(window, kEchoMessage, 6), 7);
            Send(window, kFaultMessage);
            outerReachedEnd = true;
        }));
        EXPECT_EQ(innerFaults, 10000);
        EXPECT_FALSE(outerReachedEnd);
        EXPECT_EQ(Send(window, kEchoMessage, 1), 2);
    });
}

#if TQ_HANDLER_CHAIN
// A frame of someone else's between the guard and the fault: it is offered the exception first
// and then told of the unwind, as a __finally or a destructor frame would be. It must lie above
// the guard on the stack, as a real one would, so it is built inside the body.
struct ForeignFrame {
    EXCEPTION_REGISTRATION_RECORD registration;
    int* offered;
    int* unwound;
};

EXCEPTION_DISPOSITION __cdecl ForeignHandler(EXCEPTION_RECORD* record, void* frame, CONTEXT*,
                                             void*) {
    ForeignFrame* foreign = static_cast<ForeignFrame*>(frame);
    ++*(record->ExceptionFlags & EXCEPTION_UNWINDING ? foreign->unwound : foreign->offered);
    return ExceptionContinueSearch;
}

TEST(FaultGuard, FramesBetweenTheGuardAndTheFaultAreUnwound) {
    EXCEPTION_REGISTRATION_RECORD* const head = ChainHead();
    int offered = 0;
    int unwound = 0;
    EXPECT_FALSE(RunGuarded([&] {
        ForeignFrame foreign = {{}, &offered, &unwound};
        foreign.registration.Next = ChainHead();
        foreign.registration.Handler = reinterpret_cast<PEXCEPTION_ROUTINE>(&ForeignHandler);
        SetChainHead(&foreign.registration);
        WriteThroughNull();
        SetChainHead(foreign.registration.Next);
    }));
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(unwound, 1);
    EXPECT_EQ(ChainHead(), head);
}
#endif

#if defined(_WIN32)
BOOL CALLBACK FaultingEnumProc(HWND, LPARAM) {
    WriteThroughNull();
    return TRUE;
}

TEST_F(FaultGuardWindow, FaultInsideAUser32CallbackIsCaught) {
    OnOwnThread([](HWND window) {
        for (int i = 0; i < 100; ++i) {
            EXPECT_FALSE(
                RunGuarded([] { EnumThreadWindows(GetCurrentThreadId(), FaultingEnumProc, 0); }));
        }
        EXPECT_EQ(Send(window, kEchoMessage, 2), 3);
    });
}
#else
TEST(FaultGuardDeathTest, FaultOutsideEveryGuardStillCrashes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            RunGuarded([] {});
            WriteThroughNull();
        },
        "");
}
#endif

} // namespace
