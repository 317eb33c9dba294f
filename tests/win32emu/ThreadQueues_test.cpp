// Classes belong to the process; windows, posted messages and timers to the thread that made
// them. The same cases hold under Win32 and in our layer.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Threads.h"

namespace {

// Checks what threads share and what they keep apart: one registered class serves windows on
// several threads, while posted messages and timers reach the queue of the window's own thread. A
// ProcessClass object registers the class for the length of a test, MakeWindow creates windows of
// it on the calling thread, and TakeQueue empties and counts that thread's queue. Thread bodies
// write their results into locals of the test, which are checked after RunTogether, outside the
// bodies. Windows have to be destroyed before the class can be given back.
const char kClass[] = "Win32LayerQueueClass";
const UINT kMark = WM_USER + 77;

// Ties the registration to a scope. The destructor ignores the result of UnregisterClassA, which
// fails while a window of the class exists, so a test must destroy its windows before this object
// goes.
struct ProcessClass {
    ProcessClass() {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kClass;
        registered = RegisterClassA(&windowClass) != 0;
    }
    ~ProcessClass() { UnregisterClassA(kClass, GetModuleHandleA(nullptr)); }
    bool registered = false;
};

HWND MakeWindow() {
    return CreateWindowExA(0, kClass, nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

// What a thread's queue holds of kMark and WM_TIMER, taken out and counted.
struct Taken {
    int marks = 0;
    int timers = 0;
};

// Acts on the calling thread's queue, since a null filter covers that thread alone. The messages
// are removed without being dispatched, and other kinds are dropped uncounted.
Taken TakeQueue() {
    Taken taken;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        taken.marks += msg.message == kMark;
        taken.timers += msg.message == WM_TIMER;
    }
    return taken;
}

TEST(Win32LayerThreads, AClassOfOneThreadMakesWindowsOnAnother) {
    ProcessClass windowClass;
    ASSERT_TRUE(windowClass.registered);
    HWND made = nullptr;
    BOOL unregisteredMeanwhile = TRUE;
    DWORD error = 0;
    RunTogether({[&] {
        made = MakeWindow();
        // Its window keeps the class, whichever thread asks.
        unregisteredMeanwhile = UnregisterClassA(kClass, GetModuleHandleA(nullptr));
        // Read before DestroyWindow, which could change this thread's last error.
        error = GetLastError();
        DestroyWindow(made);
    }});
    EXPECT_NE(made, nullptr);
    EXPECT_FALSE(unregisteredMeanwhile);
    EXPECT_EQ(error, DWORD(ERROR_CLASS_HAS_WINDOWS));
}

TEST(Win32LayerThreads, PostedMessagesAndTimersStayOnTheOwnersQueue) {
    ProcessClass windowClass;
    ASSERT_TRUE(windowClass.registered);
    HWND mine = MakeWindow();
    ASSERT_NE(mine, nullptr);
    // Removes whatever creation may have left, so the count at the end covers the one post below.
    TakeQueue();
    ASSERT_TRUE(PostMessageA(mine, kMark, 0, 0));

    Taken theirsBefore, theirsAfter;
    RunTogether({[&] {
        theirsBefore = TakeQueue(); // mine is not in this queue
        HWND theirs = MakeWindow();
        PostMessageA(theirs, kMark, 0, 0);
        PostMessageA(theirs, kMark, 1, 0);
        SetTimer(theirs, 1, 1, nullptr);
        // Far longer than the timer's 1 ms period, so a tick is due by the time the queue is read.
        // The number of ticks depends on timing, hence the check for at least one.
        Sleep(30);
        theirsAfter = TakeQueue();
        KillTimer(theirs, 1);
        DestroyWindow(theirs);
    }});
    Sleep(30);
    const Taken mineAfter = TakeQueue();

    EXPECT_EQ(theirsBefore.marks, 0);
    EXPECT_EQ(theirsAfter.marks, 2);
    EXPECT_GE(theirsAfter.timers, 1);
    EXPECT_EQ(mineAfter.marks, 1) << "only the message posted to this thread's window";
    EXPECT_EQ(mineAfter.timers, 0);
    DestroyWindow(mine);
}

TEST(Win32LayerThreads, ThreadsMakeAndDestroyWindowsOfOneClassAtOnce) {
    ProcessClass windowClass;
    ASSERT_TRUE(windowClass.registered);
    const int threads = 8;
    const int windowsEach = 200;
    // Each thread writes its own element of made and failures, and both are sized before the
    // threads start, so the bodies need no lock.
    std::vector<std::vector<HWND>> made(threads);
    std::vector<int> failures(threads, 0);
    std::vector<std::function<void()>> bodies;
    for (int t = 0; t < threads; ++t) {
        bodies.push_back([t, &made, &failures] {
            for (int i = 0; i < windowsEach; ++i) {
                HWND window = MakeWindow();
                if (!window) {
                    ++failures[size_t(t)];
                    continue;
                }
                // Odd rounds destroy at once and even ones keep the window, so with 200 rounds
                // creation runs against both a growing set of 100 windows and constant destruction
                // on the other threads.
                if (i % 2) {
                    DestroyWindow(window);
                } else {
                    made[size_t(t)].push_back(window);
                }
            }
            for (HWND window : made[size_t(t)]) {
                DestroyWindow(window);
            }
        });
    }
    RunTogether(bodies);
    for (int t = 0; t < threads; ++t) {
        EXPECT_EQ(failures[size_t(t)], 0) << "thread " << t;
        for (HWND window : made[size_t(t)]) {
            EXPECT_FALSE(IsWindow(window));
        }
    }
    // One class reference lost or counted twice under contention would make this fail. The later
    // call in the destructor then finds no class to remove.
    EXPECT_TRUE(UnregisterClassA(kClass, GetModuleHandleA(nullptr)))
        << "every window of every thread has given the class back";
}

} // namespace
