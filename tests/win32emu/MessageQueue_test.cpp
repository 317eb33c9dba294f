// Sent and posted messages, the queue's filters and order, dispatch and the default window
// procedure.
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

// The fixture's recorder makes windows whose messages are logged as lines of role, message name
// and parameters, and the tests compare those lines with exact lists. A test first posts or sends,
// then takes messages out with PeekMessageA or GetMessageA, and where needed hands them to
// DispatchMessageA, so a wrong order shows up as a different list. A react callback takes a
// message over by writing an answer and returning true. Creation logs messages too, so the log has
// to be cleared before the part under test. The last tests, built outside Windows, pin down
// answers for endless waits, bad arguments and a full queue.
TEST_F(Win32Layer, SentMessagesRunAtOncePostedOnesInTheirOrder) {
    HWND window = recorder.Create("w", nullptr, WS_POPUP, {0, 0, 10, 10});
    recorder.react = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT* answer) {
        if (message == WM_USER + 1) {
            // Posted while the loop below is dispatching, so it joins the tail of the queue,
            // behind the thread message that was already waiting. That is why the targets end in
            // null and then window.
            PostMessageA(window, WM_USER + 4, 4, 0);
        }
        *answer = 42;
        // True makes the 42 the procedure's answer. Messages below WM_USER return false, so the 42
        // written for them does not count.
        return message >= WM_USER;
    };
    recorder.Clear();
    ASSERT_TRUE(PostMessageA(window, WM_USER + 1, 1, 10));
    ASSERT_TRUE(PostMessageA(window, WM_USER + 2, 2, 20));
    ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 5, 5, 50));
    EXPECT_EQ(SendMessageA(window, WM_USER + 3, 3, 30), 42);
    // Two messages for this window are already queued, yet the log holds the sent one alone:
    // SendMessageA runs the procedure directly and leaves the queue untouched.
    EXPECT_EQ(recorder.Take(), Lines({"w WM_USER+3 3 30"}));
    MSG msg;
    std::vector<HWND> targets;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        targets.push_back(msg.hwnd);
        LRESULT answer = DispatchMessageA(&msg);
        // The thread message has no window and so no procedure to run; its dispatch answers 0 and
        // adds nothing to the log.
        EXPECT_EQ(answer, msg.hwnd ? 42 : 0);
    }
    EXPECT_EQ(targets, std::vector<HWND>({window, window, nullptr, window}));
    EXPECT_EQ(recorder.Take(), Lines({"w WM_USER+1 1 10", "w WM_USER+2 2 20", "w WM_USER+4 4 0"}));
}

// The steps share one queue and depend on each other's removals, so their order matters. It starts
// as c1+1, c2+2, null+3, g1+4, c1+5; the c1 filter takes 1, 4 and 5, the thread filter takes 3,
// and c2's message stays until the last removal.
TEST_F(Win32Layer, PeekMessageFilters) {
    HWND top = Top();
    HWND c1 = recorder.Create("c1", top, WS_CHILD, {0, 0, 10, 10}, 1);
    HWND c2 = recorder.Create("c2", top, WS_CHILD, {0, 0, 10, 10}, 2);
    HWND g1 = recorder.Create("g1", c1, WS_CHILD, {0, 0, 10, 10}, 3);
    PostMessageA(c1, WM_USER + 1, 0, 0);
    PostMessageA(c2, WM_USER + 2, 0, 0);
    PostMessageA(nullptr, WM_USER + 3, 0, 0);
    PostMessageA(g1, WM_USER + 4, 0, 0);
    PostMessageA(c1, WM_USER + 5, 0, 0);
    struct Step {
        const char* name;
        HWND filter;
        UINT first;
        UINT last;
        UINT remove;
        const char* expected;
    };
    const HWND threadOnly = reinterpret_cast<HWND>(-1);
    const Step steps[] = {
        {"a range takes the first message inside it", nullptr, WM_USER + 2, WM_USER + 4,
         PM_NOREMOVE, "c2 WM_USER+2"},
        {"a window takes its own messages", c1, 0, 0, PM_REMOVE, "c1 WM_USER+1"},
        {"and its descendants'", c1, 0, 0, PM_REMOVE, "g1 WM_USER+4"},
        {"in order", c1, 0, 0, PM_REMOVE, "c1 WM_USER+5"},
        {"until none is left", c1, 0, 0, PM_REMOVE, "none"},
        {"-1 takes thread messages", threadOnly, 0, 0, PM_REMOVE, "null WM_USER+3"},
        {"an inverted range takes nothing", nullptr, WM_USER + 5, WM_USER + 1, PM_REMOVE, "none"},
        {"a range from 0 ends at its last", nullptr, 0, WM_USER + 1, PM_NOREMOVE, "none"},
        {"a range up to 0 is inverted", nullptr, WM_USER + 1, 0, PM_NOREMOVE, "none"},
        {"no removal left the message", nullptr, 0, 0, PM_REMOVE, "c2 WM_USER+2"},
        {"empty", nullptr, 0, 0, PM_REMOVE, "none"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        MSG msg = {};
        // Stays in place when the peek finds nothing, so an empty result is compared in the same
        // way as a message.
        std::string got = "none";
        if (PeekMessageA(&msg, step.filter, step.first, step.last, step.remove)) {
            got = recorder.RoleOf(msg.hwnd) + " WM_USER+" + std::to_string(msg.message - WM_USER);
        }
        EXPECT_EQ(got, step.expected);
    }
}

TEST_F(Win32Layer, QuitComesAfterPostedMessagesAndPassesEveryFilter) {
    HWND window = recorder.Create("w", nullptr, WS_POPUP, {0, 0, 10, 10});
    HWND other = recorder.Create("other", nullptr, WS_POPUP, {0, 0, 10, 10});
    PostMessageA(window, WM_USER + 1, 0, 0);
    PostQuitMessage(3);
    PostMessageA(window, WM_USER + 2, 0, 0);
    MSG msg = {};
    // Neither the window nor the range fits a posted message, so only the pending quit can answer.
    // PM_NOREMOVE keeps it pending for the loop below, which has to see it last although it was
    // requested between the two posts.
    ASSERT_TRUE(PeekMessageA(&msg, other, WM_USER + 100, WM_USER + 200, PM_NOREMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    std::vector<std::pair<UINT, WPARAM>> order;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // The parameter is kept for WM_QUIT alone, where it carries the exit code.
        order.emplace_back(msg.message, msg.message == WM_QUIT ? msg.wParam : 0);
    }
    EXPECT_EQ(order, (std::vector<std::pair<UINT, WPARAM>>{
                         {WM_USER + 1, 0}, {WM_USER + 2, 0}, {WM_QUIT, 3}}));
    PostQuitMessage(4);
    // GetMessageA answers FALSE for WM_QUIT but still fills the record, which is how a message
    // loop ends and learns the exit code.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, 4u);
}

// Calls the default procedure directly, past the window's own, so the log stays empty unless the
// default handling itself sends something. WM_NCCREATE must answer TRUE here, since 0 would refuse
// the creation of a window that relies on the default.
TEST_F(Win32Layer, DefWindowProcAnswersForTheEngineMessages) {
    HWND window = recorder.Create("w", nullptr, WS_POPUP, {0, 0, 10, 10});
    CREATESTRUCTA create = {};
    NMHDR header = {window, 0, 5};
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT answer;
    };
    const Case cases[] = {
        {"WM_NCCREATE", WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create), TRUE},
        {"WM_CREATE", WM_CREATE, 0, reinterpret_cast<LPARAM>(&create), 0},
        {"WM_SETFOCUS", WM_SETFOCUS, 0, 0, 0},
        {"WM_KILLFOCUS", WM_KILLFOCUS, 0, 0, 0},
        {"WM_SIZE", WM_SIZE, 0, MAKELPARAM(10, 10), 0},
        {"WM_KEYDOWN", WM_KEYDOWN, 'A', 0, 0},
        {"WM_CHAR", WM_CHAR, 'a', 0, 0},
        {"WM_NOTIFY", WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header), 0},
        {"WM_TIMER", WM_TIMER, 1, 0, 0},
        {"WM_USER+5", WM_USER + 5, 1, 2, 0},
        {"WM_USER+4500", WM_USER + 4500, 1, 2, 0},
    };
    recorder.Clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DefWindowProcA(window, c.message, c.wParam, c.lParam), c.answer);
    }
    EXPECT_EQ(recorder.Take(), Lines());
    EXPECT_TRUE(IsWindow(window));
    // Comes last because the default answer to WM_CLOSE destroys the window, and the table above
    // needs it alive.
    EXPECT_EQ(DefWindowProcA(window, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(recorder.Take(), Lines({"w WM_DESTROY 0 0", "w WM_NCDESTROY 0 0"}));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(Win32Layer, MissingRecordsGetAFailureAnswer) {
    EXPECT_FALSE(PeekMessageA(nullptr, nullptr, 0, 0, PM_REMOVE));
    // Wine first waits for a message, then fails to store it.
    PostMessageA(nullptr, WM_USER, 0, 0);
    EXPECT_EQ(GetMessageA(nullptr, nullptr, 0, 0), -1);
}

// Covers the four routes of a dispatch: to a live window, to a destroyed one, to no window, and to
// a timer procedure. The records are built by hand, so the queue plays no part.
TEST_F(Win32Layer, DispatchRules) {
    HWND window = recorder.Create("w", nullptr, WS_POPUP, {0, 0, 10, 10});
    HWND dead = DeadWindow(recorder);
    recorder.react = [](HWND, UINT message, WPARAM, LPARAM, LRESULT* answer) {
        *answer = 42;
        return message == WM_USER + 1;
    };
    // Our layer calls only procedures that SetTimer was given.
    UINT_PTR known = SetTimer(nullptr, 0, 1000, RecordTimer);
    KillTimer(nullptr, known);

    MSG toWindow = {window, WM_USER + 1, 1, 2, 0, {0, 0}};
    EXPECT_EQ(DispatchMessageA(&toWindow), 42);
    EXPECT_EQ(recorder.Take(), Lines({"w WM_USER+1 1 2"}));

    MSG toDead = {dead, WM_USER + 1, 1, 2, 0, {0, 0}};
    SetLastError(0);
    EXPECT_EQ(DispatchMessageA(&toDead), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));

    MSG toThread = {nullptr, WM_USER + 1, 1, 2, 0, {0, 0}};
    EXPECT_EQ(DispatchMessageA(&toThread), 0);

    // The timer procedure rule comes before the window is looked at.
    MSG tick = {dead, WM_TIMER, 4, reinterpret_cast<LPARAM>(RecordTimer), 0, {0, 0}};
    timerCalls.clear();
    DispatchMessageA(&tick);
    ASSERT_EQ(timerCalls.size(), 1u);
    // The destroyed handle is passed on to the procedure unchanged, and no window procedure runs.
    EXPECT_EQ(timerCalls[0].window, dead);
    EXPECT_EQ(timerCalls[0].id, 4u);
    EXPECT_EQ(recorder.Take(), Lines());
}

#ifndef _WIN32
// What only our layer can be asked, and where it is stricter than Win32.

TEST_F(Win32Layer, GetMessageWithNothingToWaitForAnswersMinusOne) {
    MSG msg;
    SetLastError(0);
    // With no message, quit request or timer, nothing on this thread could ever end the wait, so
    // the call returns at once instead of hanging.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_POSSIBLE_DEADLOCK));
    HWND window = recorder.Create("w", nullptr, WS_POPUP, {0, 0, 10, 10});
    SetTimer(window, 1, 10, nullptr);
    // WM_TIMER lies below WM_USER, so the running timer could never satisfy this range. The next
    // call drops the range, and the same timer then ends its wait.
    EXPECT_EQ(GetMessageA(&msg, nullptr, WM_USER, WM_USER + 10), -1)
        << "the filter keeps the timer out";
    EXPECT_EQ(GetMessageA(&msg, window, 0, 0), TRUE);
    EXPECT_EQ(msg.message, UINT(WM_TIMER));
}

TEST_F(Win32Layer, BadArgumentsGetAClearAnswer) {
    // Left edge plus width exceeds the largest 32-bit integer, so the right edge of this window
    // cannot be held in an int. The client width must still come out exact.
    HWND window = recorder.Create("w", nullptr, WS_POPUP, {0x7ffffff0, -0x7ffffff0, 0x7fffffff, 5});
    ASSERT_NE(window, nullptr);
    RECT client;
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, 0x7fffffff);
    EXPECT_TRUE(MoveWindow(window, -0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff, TRUE));
    EXPECT_FALSE(GetClientRect(window, nullptr));

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "Win32LayerHugeClass";
    windowClass.cbWndExtra = 1 << 30;
    struct Case {
        const char* name;
        const WNDCLASSA* record;
    };
    // Each record differs from a valid one in a single respect: this one drops the huge extra area
    // along with the procedure, and the next puts the procedure back before it drops the name.
    WNDCLASSA noProcedure = windowClass;
    noProcedure.cbWndExtra = 0;
    noProcedure.lpfnWndProc = nullptr;
    WNDCLASSA noName = noProcedure;
    noName.lpfnWndProc = DefWindowProcA;
    noName.lpszClassName = nullptr;
    const Case cases[] = {{"no record", nullptr},
                          {"huge extra area", &windowClass},
                          {"no procedure", &noProcedure},
                          {"no name", &noName}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        EXPECT_EQ(RegisterClassA(c.record), 0);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    EXPECT_FALSE(GetClassInfoA(nullptr, MessageRecorder::ClassName(), nullptr));
    EXPECT_EQ(DispatchMessageA(nullptr), 0) << "Win32 faults here";

    int posted = 0;
    // The bound of 20000 ends the loop even if no quota stops it. Nothing is called between the
    // refused post and the GetLastError below except the count's check, so the error is that of
    // post 10001.
    while (posted < 20000 && PostMessageA(window, WM_USER, 0, 0)) {
        ++posted;
    }
    EXPECT_EQ(posted, 10000) << "the queue has Win32's quota";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_QUOTA));
}
#endif

} // namespace
