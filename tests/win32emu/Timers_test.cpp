// Window and thread timers: their identifiers, their ticks through the queue and their order.
#include "support/Win32LayerFixture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Follows timers from SetTimer through the queue to either the window procedure or a timer
// procedure. Ticks handed to a procedure land in the shared list timerCalls, the others in the
// recorder's log, so each test can tell which way a tick went. Both have to be emptied between
// waiting for a tick and dispatching it. The remaining tests settle how identifiers are given out,
// when a due tick is delivered, and that an unknown procedure address is refused.
TEST_F(Win32Layer, TimerTicksArriveThroughGetMessageAndDispatch) {
    struct Case {
        const char* name;
        bool threadTimer;
        UINT_PTR id;
        TIMERPROC first;
        TIMERPROC then; // set again on the same identifier before the tick
        bool toProcedure;
    };
    const Case cases[] = {
        {"window timer without a procedure", false, 7, nullptr, nullptr, false},
        {"window timer with a procedure", false, 5, RecordTimer, RecordTimer, true},
        {"procedure replaced by none", false, 9, RecordTimer, nullptr, false},
        {"thread timer", true, 0, RecordTimer, RecordTimer, true},
    };
    HWND window = recorder.Create("w", nullptr, WS_POPUP, {0, 0, 10, 10});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND target = c.threadTimer ? nullptr : window;
        // A thread timer's identifier is chosen by the call, so the rest of the case uses the
        // returned value and not the one in the table.
        UINT_PTR id = SetTimer(target, c.id, 10, c.first);
        ASSERT_NE(id, 0u);
        if (!c.threadTimer) {
            EXPECT_EQ(id, c.id);
        }
        // Setting a running timer again replaces its procedure and keeps its identifier. The third
        // case depends on it: the tick must go to the window after the procedure is taken away.
        EXPECT_EQ(SetTimer(target, id, 10, c.then), id);
        MSG msg = {};
        ASSERT_TRUE(WaitForMessage(&msg, target, WM_TIMER, id));
        // Wine puts a handle of its own there, not the procedure's address.
        EXPECT_EQ(msg.lParam != 0, c.then != nullptr);
        recorder.Clear();
        timerCalls.clear();
        DispatchMessageA(&msg);
        if (c.toProcedure) {
            ASSERT_EQ(timerCalls.size(), 1u);
            EXPECT_EQ(
                std::make_tuple(timerCalls[0].window, timerCalls[0].message, timerCalls[0].id),
                std::make_tuple(target, UINT(WM_TIMER), id));
            EXPECT_EQ(recorder.Take(), Lines());
        } else {
            EXPECT_TRUE(timerCalls.empty());
            EXPECT_EQ(recorder.Take(), Lines({"w WM_TIMER " + std::to_string(id) + " 0"}));
        }
        EXPECT_TRUE(KillTimer(target, id));
        // The second kill fails because the first has removed the timer.
        EXPECT_FALSE(KillTimer(target, id));
    }
}

TEST_F(Win32Layer, TimerIdentifiers) {
    HWND window = recorder.Create("w", nullptr, WS_POPUP, {0, 0, 10, 10});
    // Identifier 0 is a timer of its own; success is still nonzero.
    EXPECT_EQ(SetTimer(window, 0, 10, nullptr), 1u);
    EXPECT_TRUE(KillTimer(window, 0));
    // A thread timer gets a fresh identifier unless it names a running thread timer.
    UINT_PTR first = SetTimer(nullptr, 0, 1000, RecordTimer);
    // This asks for an identifier that no running thread timer has, so the wish is ignored and a
    // fresh one comes back.
    UINT_PTR second = SetTimer(nullptr, first + 1000, 1000, RecordTimer);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_NE(second, first + 1000);
    // Here the identifier does name a running timer, so that timer is changed in place.
    EXPECT_EQ(SetTimer(nullptr, first, 1000, nullptr), first);
    EXPECT_TRUE(KillTimer(nullptr, first));
    EXPECT_TRUE(KillTimer(nullptr, second));
    EXPECT_FALSE(KillTimer(nullptr, first));
}

TEST_F(Win32Layer, DueTimerWaitsBehindPostedMessagesAndFollowsItsOwnWindowOnly) {
    HWND top = Top();
    HWND child = recorder.Create("child", top, WS_CHILD, {0, 0, 10, 10});
    ASSERT_NE(SetTimer(child, 4, 200, nullptr), 0u);
    // Waits past the 200 ms period so that the tick is due. The long period also leaves room for
    // the last check, where the next tick must not be due yet.
    Sleep(250);
    MSG msg = {};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("a peek without removal leaves the tick due");
        ASSERT_TRUE(PeekMessageA(&msg, child, WM_TIMER, WM_TIMER, PM_NOREMOVE));
        EXPECT_EQ(msg.wParam, 4u);
    }
    EXPECT_FALSE(PeekMessageA(&msg, top, WM_TIMER, WM_TIMER, PM_NOREMOVE))
        << "a parent's filter does not take its child's timer";
    EXPECT_FALSE(PeekMessageA(&msg, child, WM_USER, WM_USER + 10, PM_NOREMOVE));
    // The tick has been due for some time, yet this later post is taken out first: timers yield to
    // posted messages.
    ASSERT_TRUE(PostMessageA(child, WM_USER + 7, 0, 0));
    ASSERT_TRUE(PeekMessageA(&msg, child, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 7));
    ASSERT_TRUE(PeekMessageA(&msg, child, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_TIMER));
    EXPECT_FALSE(PeekMessageA(&msg, child, 0, 0, PM_NOREMOVE)) << "the removed tick is rescheduled";
    KillTimer(child, 4);
}

#ifndef _WIN32
// What only our layer can be asked, and where it is stricter than Win32.

TEST_F(Win32Layer, ForgedTimerProcedureIsNotCalled) {
    // The address was never given to SetTimer, so it must be refused with an error; calling it
    // would jump to an arbitrary place.
    MSG forged = {nullptr, WM_TIMER, 1, 0x1234, 0, {0, 0}};
    SetLastError(0);
    EXPECT_EQ(DispatchMessageA(&forged), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}
#endif

} // namespace
