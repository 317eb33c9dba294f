// The Win32 calls the engine relies on, run against real Win32 (under Wine) and our own layer:
// both builds must see the same sequences of the messages the engine handles.
#include "support/MessageRecorder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#ifndef _WIN32
#include "Win32Emu.h"

#include <thread>
#endif

namespace {

using Lines = std::vector<std::string>;

// Runs window creation, destruction, focus, visibility, timers, queue and class calls, and
// compares the logged messages with exact lists. The fixture starts each test without focus and
// with an empty queue, and afterwards destroys the recorder's windows and checks for leftovers.
// Window messages go to the recorder's log and timer procedure calls to the shared timerCalls, so
// tests clear both before the step they examine. A react callback can observe a message, or
// replace its answer by returning true. Where Wine and the own layer differ, the expectation is
// chosen by the preprocessor, and the last group is built only outside Windows.
struct TimerCall {
    HWND window;
    UINT message;
    UINT_PTR id;
};
// A timer procedure receives no pointer of the caller's, so its calls are collected in a global.
// The fixture empties it before each test.
std::vector<TimerCall> timerCalls;

VOID CALLBACK RecordTimer(HWND window, UINT message, UINT_PTR id, DWORD tick) {
    (void)tick;
    timerCalls.push_back({window, message, id});
}

// A handle that named a window once and names none now.
HWND DeadWindow(MessageRecorder& recorder) {
    HWND window = recorder.Create("dead", nullptr, WS_POPUP, {0, 0, 10, 10});
    DestroyWindow(window);
    // Also drops anything logged before the call, so a test must read earlier messages first.
    recorder.Clear();
    return window;
}

void DrainQueue() {
    MSG msg;
    // Takes messages out without dispatching them, so no procedure runs. The bound of 1000 ends
    // the loop even when a timer with a short period keeps supplying ticks.
    for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    }
}

// Pumps the queue with GetMessageA until the wanted message comes up (not dispatched), at most
// about a second; other messages are dispatched on the way.
bool WaitForMessage(MSG* msg, HWND window, UINT message, WPARAM wParam) {
    DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick counter wraps. The limit of 1500 ms is
    // looked at between messages only; a wait inside GetMessageA is not cut short.
    while (GetTickCount() - start < 1500) {
        // Covers both the 0 of WM_QUIT and the -1 of a failure; either ends the wait, because a
        // loop that tested for 0 alone would go on with an invalid record.
        if (GetMessageA(msg, nullptr, 0, 0) <= 0) {
            return false;
        }
        if (msg->hwnd == window && msg->message == message && msg->wParam == wParam) {
            return true;
        }
        DispatchMessageA(msg);
    }
    return false;
}

// Keeps one test from leaking into the next through the thread's focus, its queue or the timer
// list, all of which outlive a fixture object.
class Win32Layer : public ::testing::Test {
  protected:
    void SetUp() override {
        // Dropped before the queue is drained, so that anything queued by the change goes with the
        // rest.
        SetFocus(nullptr);
        DrainQueue();
        timerCalls.clear();
#ifndef _WIN32
        windowsBefore = Win32EmuWindowCount();
#endif
    }

    void TearDown() override {
        // Windows go first, because their timers and posted messages go with them; what the drain
        // then finds is thread messages, a pending quit or ticks of thread timers.
        recorder.DestroyAll();
        DrainQueue();
#ifndef _WIN32
        // Fails a test that leaves behind a window the recorder did not clean up, for example one
        // made directly with CreateWindowExA.
        EXPECT_EQ(Win32EmuWindowCount(), windowsBefore);
#endif
    }

    // The window is created hidden, so it takes neither activation nor focus. Its odd position and
    // size make a mix-up of x, y, width and height visible in the log.
    HWND Top(const char* role = "top") {
        return recorder.Create(role, nullptr, WS_POPUP, {10, 20, 300, 200});
    }

    MessageRecorder recorder;
#ifndef _WIN32
    // A baseline and not an assumed zero, so windows that exist before the test do not count
    // against it.
    int windowsBefore = 0;
#endif
};

// The creation parameter is logged in decimal: 0x55 appears as 85 and 0x66 as 102, which shows
// that each window got its own. Size comes before position here, the reverse of MoveWindow's
// order.
TEST_F(Win32Layer, CreationSendsNcCreateCreateThenSizeAndMove) {
    HWND top = recorder.Create("top", nullptr, WS_POPUP, {10, 20, 300, 200}, 0,
                               reinterpret_cast<void*>(0x55));
    HWND child =
        recorder.Create("child", top, WS_CHILD, {5, 6, 100, 50}, 7, reinterpret_cast<void*>(0x66));
    ASSERT_TRUE(top && child);
    EXPECT_EQ(recorder.Take(),
              Lines({"top WM_NCCREATE 0 85", "top WM_CREATE 0 85", "top WM_SIZE 0 300,200",
                     "top WM_MOVE 0 10,20", "child WM_NCCREATE 0 102", "child WM_CREATE 0 102",
                     "child WM_SIZE 0 100,50", "child WM_MOVE 0 5,6"}));
    EXPECT_EQ(GetParent(child), top);
    EXPECT_EQ(GetParent(top), nullptr);
    EXPECT_EQ(GetWindowLongA(child, GWL_ID), 7);
    EXPECT_EQ(GetWindowLongA(top, GWL_ID), 0);
    // Preset to -1, so the zeros of left and top must have been written by the call.
    RECT client = {-1, -1, -1, -1};
    ASSERT_TRUE(GetClientRect(child, &client));
    EXPECT_EQ(std::make_tuple(client.left, client.top, client.right, client.bottom),
              std::make_tuple(0, 0, 100, 50));
    // Compared as a whole and not bit by bit, so any style bit added by the creation would fail.
    EXPECT_EQ(DWORD(GetWindowLongA(child, GWL_STYLE)), DWORD(WS_CHILD));
    char className[64] = "";
    // The answer counts the characters without the terminator.
    EXPECT_EQ(GetClassNameA(child, className, sizeof className),
              int(std::string(MessageRecorder::ClassName()).size()));
    EXPECT_STREQ(className, MessageRecorder::ClassName());
}

TEST_F(Win32Layer, CreateStructCarriesTheArgumentsAndVisibilityComesAfterCreation) {
    HWND top = Top();
    CREATESTRUCTA seen = {};
    std::string seenClass; // the record's texts live only as long as the message
    LONG styleDuringCreate = 0;
    recorder.react = [&](HWND window, UINT message, WPARAM, LPARAM lParam, LRESULT*) {
        if (message == WM_CREATE) {
            // Copied because the record belongs to the creation call. Only plain values are read
            // from the copy later; the class text gets a copy of its own.
            seen = *reinterpret_cast<CREATESTRUCTA*>(lParam);
            seenClass = seen.lpszClass ? seen.lpszClass : "";
            styleDuringCreate = GetWindowLongA(window, GWL_STYLE);
        }
        // False lets the normal handling go on, so the callback only observes.
        return false;
    };
    HWND child = recorder.Create("child", top, WS_CHILD | WS_VISIBLE, {1, 2, 30, 40}, 9);
    ASSERT_TRUE(child);
    EXPECT_EQ(std::make_tuple(seen.x, seen.y, seen.cx, seen.cy), std::make_tuple(1, 2, 30, 40));
    EXPECT_EQ(seen.hwndParent, top);
    // For a child window the menu argument carries the identifier, so 9 arrives as a handle value.
    EXPECT_EQ(seen.hMenu, reinterpret_cast<HMENU>(9));
    EXPECT_EQ(seenClass, MessageRecorder::ClassName());
    // The window is still hidden while it handles WM_CREATE even though WS_VISIBLE was asked for;
    // the bit appears in the check after creation.
    EXPECT_EQ(styleDuringCreate & WS_VISIBLE, 0);
    EXPECT_NE(GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE, 0);
}

// A refusal ends with WM_NCDESTROY alone, so clean-up placed in WM_DESTROY would not run for such
// a window. Only -1 from WM_CREATE refuses: the last case answers -2 and gets its window, with
// size and position messages.
TEST_F(Win32Layer, RefusedCreationSendsNcDestroyWithoutDestroy) {
    struct Case {
        const char* name;
        UINT message;
        LRESULT answer;
        bool created;
        Lines expected;
    };
    const Case cases[] = {
        {"WM_CREATE answers -1",
         WM_CREATE,
         -1,
         false,
         {"w WM_NCCREATE 0 0", "w WM_CREATE 0 0", "w WM_NCDESTROY 0 0"}},
        {"WM_NCCREATE answers 0",
         WM_NCCREATE,
         0,
         false,
         {"w WM_NCCREATE 0 0", "w WM_NCDESTROY 0 0"}},
        {"WM_CREATE answers -2",
         WM_CREATE,
         -2,
         true,
         {"w WM_NCCREATE 0 0", "w WM_CREATE 0 0", "w WM_SIZE 0 10,10", "w WM_MOVE 0 0,0"}},
    };
    HWND top = Top();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        // The callback refers to the loop's case and is replaced in each round. It answers one
        // kind of message and leaves the others to the normal handling.
        recorder.react = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT* answer) {
            *answer = c.answer;
            return message == c.message;
        };
        HWND window = recorder.Create("w", top, WS_CHILD, {0, 0, 10, 10});
        // Taken away before the clean-up, so that the destruction at the end of the round is
        // handled normally.
        recorder.react = nullptr;
        ASSERT_FALSE(recorder.Messages().empty());
        // A refused creation returns null, so the handle is taken from the first logged message to
        // check that it names no window any more.
        HWND attempted = recorder.Messages().front().window;
        EXPECT_EQ(recorder.Take(), c.expected);
        EXPECT_EQ(window != nullptr, c.created);
        EXPECT_EQ(IsWindow(attempted) != FALSE, c.created);
        if (window) {
            DestroyWindow(window);
        }
    }
}

// Each case breaks one argument of a call that would otherwise succeed; the last one shows that a
// null instance still finds a class registered for the main module. A destroyed parent is refused
// for children and owned popups alike.
TEST_F(Win32Layer, CreationRefusalsSetTheError) {
    HWND top = Top();
    HWND dead = DeadWindow(recorder);
    struct Case {
        const char* name;
        const char* className;
        HWND parent;
        DWORD style;
        HINSTANCE instance;
        DWORD error; // 0: the window is created
    };
    const HINSTANCE module = GetModuleHandleA(nullptr);
    const Case cases[] = {
        {"unknown class", "Win32LayerNoSuchClass", top, WS_CHILD, module,
         ERROR_CLASS_DOES_NOT_EXIST},
        {"class of another module instance", MessageRecorder::ClassName(), top, WS_CHILD,
         reinterpret_cast<HINSTANCE>(0x30000), ERROR_CLASS_DOES_NOT_EXIST},
        {"child without a parent", MessageRecorder::ClassName(), nullptr, WS_CHILD, module,
         ERROR_TLW_WITH_WSCHILD},
        {"child of a destroyed window", MessageRecorder::ClassName(), dead, WS_CHILD, module,
         ERROR_INVALID_WINDOW_HANDLE},
        {"popup owned by a destroyed window", MessageRecorder::ClassName(), dead, WS_POPUP, module,
         ERROR_INVALID_WINDOW_HANDLE},
        {"no instance stands for the main module", MessageRecorder::ClassName(), top, WS_CHILD,
         nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        // Called directly, because the class and the instance are themselves under test.
        HWND window = CreateWindowExA(0, c.className, nullptr, c.style, 0, 0, 10, 10, c.parent,
                                      nullptr, c.instance, nullptr);
        if (c.error) {
            EXPECT_EQ(window, nullptr);
            EXPECT_EQ(GetLastError(), c.error);
        } else {
            EXPECT_NE(window, nullptr);
            // Destroyed here by hand, since the recorder did not create this window.
            DestroyWindow(window);
        }
    }
}

// Owned windows go first and the newest of them leads: o2, then o1, each completely. After that
// WM_DESTROY walks down as top, c1, g1, c2, and WM_NCDESTROY comes back with children before
// parents as g1, c1, c2, top. A parent can thus still reach its children in WM_DESTROY but not in
// WM_NCDESTROY.
TEST_F(Win32Layer, DestroyingAParentDestroysOwnedWindowsFirstThenTheTreeTopDown) {
    HWND top = Top();
    HWND c1 = recorder.Create("c1", top, WS_CHILD, {0, 0, 10, 10}, 1);
    HWND g1 = recorder.Create("g1", c1, WS_CHILD, {0, 0, 10, 10}, 2);
    HWND c2 = recorder.Create("c2", top, WS_CHILD, {0, 0, 10, 10}, 3);
    // A window owned through a child is owned by the child's top-level window.
    HWND o1 = recorder.Create("o1", c1, WS_POPUP, {0, 0, 10, 10});
    HWND o2 = recorder.Create("o2", top, WS_POPUP, {0, 0, 10, 10});
    ASSERT_TRUE(top && c1 && g1 && c2 && o1 && o2);
    // The creation named c1 as owner, but a child cannot own a window, so its top-level window is
    // recorded.
    EXPECT_EQ(GetParent(o1), top);
    std::vector<std::pair<HWND, BOOL>> aliveDuringNcDestroy;
    recorder.react = [&](HWND window, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == WM_NCDESTROY) {
            // Stored and checked later, so the callback itself does nothing but look: a handle
            // must stay valid until its last message has been handled.
            aliveDuringNcDestroy.emplace_back(window, IsWindow(window));
        }
        return false;
    };
    recorder.Clear();
    EXPECT_TRUE(DestroyWindow(top));
    EXPECT_EQ(recorder.Take(),
              Lines({"o2 WM_DESTROY 0 0", "o2 WM_NCDESTROY 0 0", "o1 WM_DESTROY 0 0",
                     "o1 WM_NCDESTROY 0 0", "top WM_DESTROY 0 0", "c1 WM_DESTROY 0 0",
                     "g1 WM_DESTROY 0 0", "c2 WM_DESTROY 0 0", "g1 WM_NCDESTROY 0 0",
                     "c1 WM_NCDESTROY 0 0", "c2 WM_NCDESTROY 0 0", "top WM_NCDESTROY 0 0"}));
    for (HWND window : {top, c1, g1, c2, o1, o2}) {
        EXPECT_FALSE(IsWindow(window));
    }
    for (const auto& entry : aliveDuringNcDestroy) {
        EXPECT_TRUE(entry.second) << recorder.RoleOf(entry.first);
    }
}

// The engine destroys its viewer child while it handles its own WM_DESTROY.
TEST_F(Win32Layer, ChildDestroyedDuringItsParentsDestroyGoesAtOnceAndOnlyOnce) {
    HWND top = Top();
    HWND viewer = recorder.Create("viewer", top, WS_CHILD, {0, 0, 10, 10});
    BOOL nested = FALSE;
    recorder.react = [&](HWND window, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (window == top && message == WM_DESTROY) {
            // The child goes completely inside this call, before the parent's own WM_DESTROY
            // returns. The outer destruction then has to continue without it, or its two messages
            // would be logged twice.
            nested = DestroyWindow(viewer);
        }
        return false;
    };
    recorder.Clear();
    EXPECT_TRUE(DestroyWindow(top));
    EXPECT_TRUE(nested);
    EXPECT_EQ(recorder.Take(), Lines({"top WM_DESTROY 0 0", "viewer WM_DESTROY 0 0",
                                      "viewer WM_NCDESTROY 0 0", "top WM_NCDESTROY 0 0"}));
}

// Sets up both kinds of pending work for the child, a timer and a posted message, and a thread
// message as the control that must survive.
TEST_F(Win32Layer, DestroyedWindowTakesItsTimersAndPostedMessagesAlong) {
    HWND top = Top();
    HWND child = recorder.Create("child", top, WS_CHILD, {0, 0, 10, 10});
    ASSERT_NE(SetTimer(child, 3, 10, nullptr), 0u);
    ASSERT_TRUE(PostMessageA(child, WM_USER + 1, 0, 0));
    ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 2, 0, 0));
    ASSERT_TRUE(DestroyWindow(child));
    // Three times the timer's period, so a timer that outlived its window would have a tick due in
    // the loop below.
    Sleep(30);
    MSG msg;
    bool threadMessageKept = false;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        EXPECT_NE(msg.hwnd, child) << msg.message;
        // Gathers over the whole loop, because other messages may come before or after the one
        // that matters.
        threadMessageKept |= msg.hwnd == nullptr && msg.message == WM_USER + 2;
    }
    EXPECT_TRUE(threadMessageKept);
}

// Every call gets a handle that was once valid, which is a harder case than null. The failure
// answer differs: GetMessageA gives -1, because its 0 already means WM_QUIT, and the others give
// 0.
TEST_F(Win32Layer, CallsOnADestroyedWindowFail) {
    HWND dead = DeadWindow(recorder);
    struct Case {
        const char* name;
        // Brings calls with different return types to one type, so that a single table can hold
        // them.
        std::function<LONG_PTR()> call;
        LONG_PTR answer;
        bool checkError; // Wine's error codes differ from ERROR_INVALID_WINDOW_HANDLE for some
    };
    MSG msg = {};
    RECT rect;
    char name[16];
    const Case cases[] = {
        {"IsWindow", [&] { return LONG_PTR(IsWindow(dead)); }, FALSE, false},
        {"SendMessageA", [&] { return SendMessageA(dead, WM_USER, 0, 0); }, 0, true},
        {"PostMessageA", [&] { return LONG_PTR(PostMessageA(dead, WM_USER, 0, 0)); }, 0, true},
        {"PeekMessageA", [&] { return LONG_PTR(PeekMessageA(&msg, dead, 0, 0, PM_REMOVE)); }, 0,
         true},
        {"GetMessageA", [&] { return LONG_PTR(GetMessageA(&msg, dead, 0, 0)); }, -1, true},
        {"DefWindowProcA", [&] { return DefWindowProcA(dead, WM_USER, 0, 0); }, 0, true},
        {"GetWindowLongA", [&] { return LONG_PTR(GetWindowLongA(dead, 0)); }, 0, true},
        {"SetWindowLongA", [&] { return LONG_PTR(SetWindowLongA(dead, 0, 1)); }, 0, true},
        {"GetClientRect", [&] { return LONG_PTR(GetClientRect(dead, &rect)); }, 0, true},
        {"MoveWindow", [&] { return LONG_PTR(MoveWindow(dead, 0, 0, 1, 1, FALSE)); }, 0, true},
        {"ShowWindow", [&] { return LONG_PTR(ShowWindow(dead, SW_SHOW)); }, 0, true},
        {"GetParent", [&] { return reinterpret_cast<LONG_PTR>(GetParent(dead)); }, 0, true},
        {"SetFocus", [&] { return reinterpret_cast<LONG_PTR>(SetFocus(dead)); }, 0, true},
        {"InvalidateRect", [&] { return LONG_PTR(InvalidateRect(dead, nullptr, TRUE)); }, 0, true},
        {"DestroyWindow", [&] { return LONG_PTR(DestroyWindow(dead)); }, 0, false},
        {"SetTimer", [&] { return LONG_PTR(SetTimer(dead, 1, 10, nullptr)); }, 0, false},
        {"KillTimer", [&] { return LONG_PTR(KillTimer(dead, 1)); }, 0, false},
        {"GetClassNameA", [&] { return LONG_PTR(GetClassNameA(dead, name, sizeof name)); }, 0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before each call, so an error left by the previous case cannot pass for this
        // one.
        SetLastError(0);
        EXPECT_EQ(c.call(), c.answer);
        if (c.checkError) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
        }
    }
    // Null never names a window and is checked apart from the destroyed handle.
    EXPECT_FALSE(IsWindow(nullptr));
}

// A handle kept too long must not come to name a newer window. Fifty windows are made and
// destroyed one at a time, the pattern in which a freed slot would be taken up again at once.
TEST_F(Win32Layer, HandlesOfDestroyedWindowsStayStale) {
    std::set<HWND> stale;
    for (int i = 0; i < 50; ++i) {
        HWND window = recorder.Create("w", nullptr, WS_POPUP, {0, 0, 10, 10});
        ASSERT_NE(window, nullptr);
        // The insertion reports false for a handle that is already in the set.
        EXPECT_TRUE(stale.insert(window).second) << "handle reused at window " << i;
        DestroyWindow(window);
    }
    for (HWND window : stale) {
        EXPECT_FALSE(IsWindow(window));
    }
}

// Each message is sent only if its half of the placement changed, and position comes before size.
// A negative size counts as zero, so -3 by -4 is reported as 0,0.
TEST_F(Win32Layer, MoveWindowSendsMoveThenSizeForWhatChanged) {
    struct Case {
        const char* name;
        Placement to;
        Lines expected;
    };
    const Case cases[] = {
        {"same place", {5, 6, 100, 50}, {}},
        {"moved", {8, 9, 100, 50}, {"w WM_MOVE 0 8,9"}},
        {"resized", {5, 6, 120, 60}, {"w WM_SIZE 0 120,60"}},
        {"moved and resized", {1, 2, 30, 40}, {"w WM_MOVE 0 1,2", "w WM_SIZE 0 30,40"}},
        {"negative size", {5, 6, -3, -4}, {"w WM_SIZE 0 0,0"}},
        {"negative position", {-5, -6, 100, 50}, {"w WM_MOVE 0 -5,-6"}},
    };
    HWND top = Top();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, so all start from 5,6 with 100 by 50 and none depends on the
        // move before it.
        HWND window = recorder.Create("w", top, WS_CHILD, {5, 6, 100, 50});
        recorder.Clear();
        EXPECT_TRUE(MoveWindow(window, c.to.x, c.to.y, c.to.width, c.to.height, FALSE));
        EXPECT_EQ(recorder.Take(), c.expected);
        RECT client;
        ASSERT_TRUE(GetClientRect(window, &client));
        // Width and height are compared with right and bottom, since a client rectangle starts at
        // 0,0.
        EXPECT_EQ(client.right, std::max(c.to.width, 0));
        EXPECT_EQ(client.bottom, std::max(c.to.height, 0));
        DestroyWindow(window);
    }
}

// The steps build on each other, as each one starts from the focus the last one left. The first
// call answers top and not null, because activation has already given top the focus when c1 takes
// it. A destroyed target leaves the focus where it was.
TEST_F(Win32Layer, SetFocusSendsKillFocusThenSetFocus) {
    HWND top = Top();
    HWND c1 = recorder.Create("c1", top, WS_CHILD, {0, 0, 10, 10}, 1);
    HWND c2 = recorder.Create("c2", top, WS_CHILD, {0, 0, 10, 10}, 2);
    HWND dead = DeadWindow(recorder);
    HWND focusSeenByLoser = nullptr;
    recorder.react = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == WM_KILLFOCUS) {
            // Asks for the focus from inside the message, to learn whether the change has already
            // been made when the losing window hears of it.
            focusSeenByLoser = GetFocus();
        }
        return false;
    };
    struct Step {
        const char* name;
        HWND target;
        HWND answer;
        HWND focusAfter;
        Lines expected;
    };
    // The first focus activates the hidden top-level window, which takes the focus itself
    // (through DefWindowProcA) before passing it on.
    const Step steps[] = {
        {"first focus",
         c1,
         top,
         c1,
         {"top WM_SETFOCUS null 0", "top WM_KILLFOCUS c1 0", "c1 WM_SETFOCUS top 0"}},
        {"to a sibling", c2, c1, c2, {"c1 WM_KILLFOCUS c2 0", "c2 WM_SETFOCUS c1 0"}},
        {"to the focus itself", c2, c2, c2, {}},
        {"to a destroyed window", dead, nullptr, c2, {}},
        {"to nothing", nullptr, c2, nullptr, {"c2 WM_KILLFOCUS null 0"}},
    };
    recorder.Clear();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // A value that no step expects, so a stale result from the previous step cannot pass; null
        // would not do, since it is a possible focus.
        focusSeenByLoser = reinterpret_cast<HWND>(-1);
        EXPECT_EQ(SetFocus(step.target), step.answer);
        EXPECT_EQ(GetFocus(), step.focusAfter);
        EXPECT_EQ(recorder.Take(), step.expected);
        // Skips steps that send nothing, as there is no loser to ask, and the step to nothing,
        // whose last message is the WM_KILLFOCUS itself.
        if (!step.expected.empty() && step.expected.back().find("KILLFOCUS") == std::string::npos) {
            EXPECT_EQ(focusSeenByLoser, step.target) << "focus changes before WM_KILLFOCUS";
        }
    }
}

// The focus takes two moves: from c1 to top2 by activation, then from top2 to d1. The call
// therefore answers top2, the last holder before d1, and not c1, which had the focus when it was
// made.
TEST_F(Win32Layer, FocusInAnotherTopLevelWindowActivatesThatWindowFirst) {
    HWND top = Top();
    HWND c1 = recorder.Create("c1", top, WS_CHILD, {0, 0, 10, 10}, 1);
    HWND top2 = Top("top2");
    HWND d1 = recorder.Create("d1", top2, WS_CHILD, {0, 0, 10, 10}, 1);
    SetFocus(c1);
    recorder.Clear();
    EXPECT_EQ(SetFocus(d1), top2);
    EXPECT_EQ(recorder.Take(), Lines({"c1 WM_KILLFOCUS top2 0", "top2 WM_SETFOCUS c1 0",
                                      "top2 WM_KILLFOCUS d1 0", "d1 WM_SETFOCUS top2 0"}));
    EXPECT_EQ(GetActiveWindow(), top2);
}

// The focus goes to the parent only when the focused window itself was visible and is hidden.
// Hiding an ancestor leaves it alone, and destroying a hidden child clears it without any message.
// Destroying a visible child counts as hiding it first, so the parent gets the focus before
// WM_DESTROY.
TEST_F(Win32Layer, HidingOrDestroyingMovesTheFocus) {
    struct Case {
        const char* name;
        bool visibleChild;
        // Receives all three windows so that every case fits one signature, and uses the one it
        // acts on.
        std::function<void(HWND top, HWND child, HWND grandchild)> act;
        bool focusOnGrandchild;
        Lines expected;
        // A role name as the recorder gives it, where "null" means that no window has the focus.
        const char* focusAfter;
        // 64-bit Wine 8 drops the focus of a destroyed active window without WM_KILLFOCUS,
        // where 32-bit Wine, and our layer after it, sends one first.
        bool differsOnWine64 = false;
    };
    const Case cases[] = {
        {"hiding the focused child gives the focus to its parent",
         true,
         [](HWND, HWND child, HWND) { ShowWindow(child, SW_HIDE); },
         false,
         {"child WM_KILLFOCUS top 0", "top WM_SETFOCUS child 0"},
         "top"},
        {"destroying a visible focused child hides it first",
         true,
         [](HWND, HWND child, HWND) { DestroyWindow(child); },
         false,
         {"child WM_KILLFOCUS top 0", "top WM_SETFOCUS child 0", "child WM_DESTROY 0 0",
          "grandchild WM_DESTROY 0 0", "grandchild WM_NCDESTROY 0 0", "child WM_NCDESTROY 0 0"},
         "top"},
        {"destroying a hidden focused child drops the focus silently",
         false,
         [](HWND, HWND child, HWND) { DestroyWindow(child); },
         false,
         {"child WM_DESTROY 0 0", "grandchild WM_DESTROY 0 0", "grandchild WM_NCDESTROY 0 0",
          "child WM_NCDESTROY 0 0"},
         "null"},
        {"hiding the parent of the focus keeps the focus",
         true,
         [](HWND, HWND child, HWND) { ShowWindow(child, SW_HIDE); },
         true,
         {},
         "grandchild"},
        {"destroying the active window takes the focus away first",
         false,
         [](HWND top, HWND, HWND) { DestroyWindow(top); },
         true,
         {"grandchild WM_KILLFOCUS null 0", "top WM_DESTROY 0 0", "child WM_DESTROY 0 0",
          "grandchild WM_DESTROY 0 0", "grandchild WM_NCDESTROY 0 0", "child WM_NCDESTROY 0 0",
          "top WM_NCDESTROY 0 0"},
         "null",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
#if defined(_WIN64)
        if (c.differsOnWine64) {
            continue;
        }
#endif
        HWND top = Top();
        // Child and grandchild share the style. The top window stays hidden in all cases, so it is
        // the child's own style bit that decides.
        DWORD style = WS_CHILD | (c.visibleChild ? WS_VISIBLE : 0);
        HWND child = recorder.Create("child", top, style, {0, 0, 10, 10}, 1);
        HWND grandchild = recorder.Create("grandchild", child, style, {0, 0, 5, 5}, 2);
        SetFocus(c.focusOnGrandchild ? grandchild : child);
        recorder.Clear();
        c.act(top, child, grandchild);
        EXPECT_EQ(recorder.Take(), c.expected);
        EXPECT_EQ(recorder.RoleOf(GetFocus()), c.focusAfter);
        // Clears away what the action left, which is nothing in the case that destroyed the top
        // window, so that the roles can be used again. The focus is then dropped to give the next
        // case the same start.
        recorder.DestroyAll();
        SetFocus(nullptr);
    }
}

// Creation as WS_VISIBLE shows the window last, so WM_SETFOCUS follows the size and position
// messages. The hidden top before it gets no focus message at all.
TEST_F(Win32Layer, ShowingATopLevelWindowActivatesAndFocusesIt) {
    HWND top = Top();
    HWND popup = recorder.Create("popup", nullptr, WS_POPUP | WS_VISIBLE, {0, 0, 10, 10});
    EXPECT_EQ(recorder.Take(),
              Lines({"top WM_NCCREATE 0 0", "top WM_CREATE 0 0", "top WM_SIZE 0 300,200",
                     "top WM_MOVE 0 10,20", "popup WM_NCCREATE 0 0", "popup WM_CREATE 0 0",
                     "popup WM_SIZE 0 10,10", "popup WM_MOVE 0 0,0", "popup WM_SETFOCUS null 0"}));
    EXPECT_EQ(GetActiveWindow(), popup);

    // SW_SHOWNA shows the window without activating it, so popup stays active. FALSE reports that
    // top was hidden before.
    EXPECT_FALSE(ShowWindow(top, SW_SHOWNA));
    EXPECT_TRUE(ShowWindow(top, SW_SHOW)) << "showing a visible window again changes nothing";
    EXPECT_TRUE(ShowWindow(top, SW_HIDE)) << "nor does hiding a window that is not active";
    EXPECT_EQ(recorder.Take(), Lines());
    EXPECT_EQ(GetActiveWindow(), popup);
    // Now hidden again, top is shown with the activating command, and the focus moves to it from
    // popup.
    EXPECT_FALSE(ShowWindow(top, SW_SHOW));
    EXPECT_EQ(recorder.Take(), Lines({"popup WM_KILLFOCUS top 0", "top WM_SETFOCUS popup 0"}));
    // Hiding the active window activates the other visible one.
    EXPECT_TRUE(ShowWindow(top, SW_HIDE));
    EXPECT_EQ(recorder.Take(), Lines({"top WM_KILLFOCUS popup 0", "popup WM_SETFOCUS top 0"}));
    EXPECT_EQ(GetActiveWindow(), popup);
    // With no other visible window, nothing is active and nothing has the focus.
    EXPECT_TRUE(DestroyWindow(popup));
    EXPECT_EQ(recorder.Take(), Lines({"popup WM_KILLFOCUS null 0", "popup WM_DESTROY 0 0",
                                      "popup WM_NCDESTROY 0 0"}));
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

// The answer tells the state before the call and not success, so FALSE is the normal answer to
// showing a hidden window. Each step starts from the state the previous one left.
TEST_F(Win32Layer, ShowWindowAnswersThePreviousVisibility) {
    HWND top = Top();
    HWND child = recorder.Create("child", top, WS_CHILD, {0, 0, 10, 10});
    struct Step {
        int command;
        BOOL answer;
        bool visibleAfter;
    };
    const Step steps[] = {{SW_SHOW, FALSE, true},
                          {SW_SHOW, TRUE, true},
                          {SW_HIDE, TRUE, false},
                          {SW_HIDE, FALSE, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        // Both sides are reduced to true or false, because a BOOL may be any nonzero value.
        EXPECT_EQ(ShowWindow(child, step.command) != FALSE, step.answer != FALSE);
        EXPECT_EQ((GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE) != 0, step.visibleAfter);
    }
}

// Win32 gives overlapped windows a frame, so only the names are compared here.
TEST_F(Win32Layer, OverlappedWindowHearsItsSizeWhenFirstShown) {
    // Unlike the popups elsewhere, an overlapped window does not report size and position during
    // creation; the first showing delivers them, and the second sends nothing.
    HWND window = recorder.Create("w", nullptr, WS_OVERLAPPED, {30, 40, 200, 100});
    EXPECT_EQ(recorder.TakeNames(), Lines({"w WM_NCCREATE", "w WM_CREATE"}));
    ShowWindow(window, SW_SHOWNOACTIVATE);
    EXPECT_EQ(recorder.TakeNames(), Lines({"w WM_SIZE", "w WM_MOVE"}));
    ShowWindow(window, SW_SHOWNOACTIVATE);
    EXPECT_EQ(recorder.TakeNames(), Lines());
}

// Each case sets a timer twice, waits for its tick and dispatches it, then checks that exactly one
// of the two receivers got it. The case without a replacement procedure shows that the second
// setting wins completely: the tick goes to the window.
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
        // Thread timers pass 0 in the table and get an identifier from the call; window timers
        // keep the one they asked for.
        UINT_PTR id = SetTimer(target, c.id, 10, c.first);
        ASSERT_NE(id, 0u);
        if (!c.threadTimer) {
            EXPECT_EQ(id, c.id);
        }
        EXPECT_EQ(SetTimer(target, id, 10, c.then), id);
        MSG msg = {};
        // Waits with an unfiltered pump, so ticks of other timers are dispatched on the way; for
        // that reason both logs are cleared after this and not before.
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
            // The other receiver is checked as well, since a tick delivered twice would satisfy
            // the log alone.
            EXPECT_TRUE(timerCalls.empty());
            EXPECT_EQ(recorder.Take(), Lines({"w WM_TIMER " + std::to_string(id) + " 0"}));
        }
        EXPECT_TRUE(KillTimer(target, id));
        // Shows that the timer was really removed; ticks do not end a timer, so it was still
        // running at the first kill.
        EXPECT_FALSE(KillTimer(target, id));
    }
}

// Window timers take the identifier they are given, while thread timers share one set of
// identifiers handed out by the call.
TEST_F(Win32Layer, TimerIdentifiers) {
    HWND window = recorder.Create("w", nullptr, WS_POPUP, {0, 0, 10, 10});
    // Identifier 0 is a timer of its own; success is still nonzero.
    EXPECT_EQ(SetTimer(window, 0, 10, nullptr), 1u);
    EXPECT_TRUE(KillTimer(window, 0));
    // A thread timer gets a fresh identifier unless it names a running thread timer.
    UINT_PTR first = SetTimer(nullptr, 0, 1000, RecordTimer);
    // The wish is first plus 1000, which no timer has. The answer must be neither that number nor
    // the one in use.
    UINT_PTR second = SetTimer(nullptr, first + 1000, 1000, RecordTimer);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_NE(second, first + 1000);
    // Replaces the procedure of the running timer with none and creates nothing new, so two kills
    // are enough to remove both.
    EXPECT_EQ(SetTimer(nullptr, first, 1000, nullptr), first);
    EXPECT_TRUE(KillTimer(nullptr, first));
    EXPECT_TRUE(KillTimer(nullptr, second));
    // The identifier has been given up, so this also shows that the repeated setting above did not
    // leave a second timer.
    EXPECT_FALSE(KillTimer(nullptr, first));
}

// A due tick is a state of the timer and not an entry in the queue: peeking may report it again
// and again, and removal starts the next period. Unlike posted messages, it does not match a
// parent's filter.
TEST_F(Win32Layer, DueTimerWaitsBehindPostedMessagesAndFollowsItsOwnWindowOnly) {
    HWND top = Top();
    HWND child = recorder.Create("child", top, WS_CHILD, {0, 0, 10, 10});
    ASSERT_NE(SetTimer(child, 4, 200, nullptr), 0u);
    // With a period of 200 ms the tick is due after 250. The calls that follow take far less than
    // another period, so no second tick interferes.
    Sleep(250);
    MSG msg = {};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("a peek without removal leaves the tick due");
        ASSERT_TRUE(PeekMessageA(&msg, child, WM_TIMER, WM_TIMER, PM_NOREMOVE));
        EXPECT_EQ(msg.wParam, 4u);
    }
    EXPECT_FALSE(PeekMessageA(&msg, top, WM_TIMER, WM_TIMER, PM_NOREMOVE))
        << "a parent's filter does not take its child's timer";
    // The tick is due but lies outside the range, so nothing is reported.
    EXPECT_FALSE(PeekMessageA(&msg, child, WM_USER, WM_USER + 10, PM_NOREMOVE));
    ASSERT_TRUE(PostMessageA(child, WM_USER + 7, 0, 0));
    ASSERT_TRUE(PeekMessageA(&msg, child, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 7));
    ASSERT_TRUE(PeekMessageA(&msg, child, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_TIMER));
    EXPECT_FALSE(PeekMessageA(&msg, child, 0, 0, PM_NOREMOVE)) << "the removed tick is rescheduled";
    KillTimer(child, 4);
}

// Posts 1 and 2 to the window and 5 to the thread, then sends 3, which is handled before any of
// them. Dispatching 1 posts 4, and the loop takes that last.
TEST_F(Win32Layer, SentMessagesRunAtOncePostedOnesInTheirOrder) {
    HWND window = recorder.Create("w", nullptr, WS_POPUP, {0, 0, 10, 10});
    recorder.react = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT* answer) {
        if (message == WM_USER + 1) {
            // The window is caught by reference, and the loop below is still running when this
            // post arrives, so no second loop is needed to see it.
            PostMessageA(window, WM_USER + 4, 4, 0);
        }
        *answer = 42;
        return message >= WM_USER;
    };
    recorder.Clear();
    ASSERT_TRUE(PostMessageA(window, WM_USER + 1, 1, 10));
    ASSERT_TRUE(PostMessageA(window, WM_USER + 2, 2, 20));
    ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 5, 5, 50));
    EXPECT_EQ(SendMessageA(window, WM_USER + 3, 3, 30), 42);
    EXPECT_EQ(recorder.Take(), Lines({"w WM_USER+3 3 30"}));
    MSG msg;
    std::vector<HWND> targets;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Noted before the dispatch, so the order recorded is that of the queue.
        targets.push_back(msg.hwnd);
        LRESULT answer = DispatchMessageA(&msg);
        EXPECT_EQ(answer, msg.hwnd ? 42 : 0);
    }
    EXPECT_EQ(targets, std::vector<HWND>({window, window, nullptr, window}));
    EXPECT_EQ(recorder.Take(), Lines({"w WM_USER+1 1 10", "w WM_USER+2 2 20", "w WM_USER+4 4 0"}));
}

// One queue of five messages is taken apart by window and by range. Every peek that removes
// something changes what later steps find; those with PM_NOREMOVE must not, and the step near the
// end proves it for c2's message.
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
    // A filter value of its own, apart from null: null means any message of the thread, -1 only
    // those posted without a window.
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
        std::string got = "none";
        if (PeekMessageA(&msg, step.filter, step.first, step.last, step.remove)) {
            // The message number is turned back into its distance from WM_USER, which holds
            // because all five posts lie above it.
            got = recorder.RoleOf(msg.hwnd) + " WM_USER+" + std::to_string(msg.message - WM_USER);
        }
        EXPECT_EQ(got, step.expected);
    }
}

// A quit request is a pending state and not a queued message. It is reported when no posted
// message fits the filter, which makes it last in the plain loop and yet immediate for a filter
// that fits nothing.
TEST_F(Win32Layer, QuitComesAfterPostedMessagesAndPassesEveryFilter) {
    HWND window = recorder.Create("w", nullptr, WS_POPUP, {0, 0, 10, 10});
    HWND other = recorder.Create("other", nullptr, WS_POPUP, {0, 0, 10, 10});
    PostMessageA(window, WM_USER + 1, 0, 0);
    PostQuitMessage(3);
    PostMessageA(window, WM_USER + 2, 0, 0);
    MSG msg = {};
    ASSERT_TRUE(PeekMessageA(&msg, other, WM_USER + 100, WM_USER + 200, PM_NOREMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    std::vector<std::pair<UINT, WPARAM>> order;
    // Ends because removing WM_QUIT clears the request; PeekMessageA answers true for it, unlike
    // GetMessageA.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        order.emplace_back(msg.message, msg.message == WM_QUIT ? msg.wParam : 0);
    }
    EXPECT_EQ(order, (std::vector<std::pair<UINT, WPARAM>>{
                         {WM_USER + 1, 0}, {WM_USER + 2, 0}, {WM_QUIT, 3}}));
    PostQuitMessage(4);
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, 4u);
}

// The class has 8 extra bytes, so a 4-byte value fits at 0 and 4, while index 5 would end at 9 and
// index 8 at 12. The named fields have negative indexes, and other negative numbers are refused.
TEST_F(Win32Layer, WindowSlotsAndFields) {
    HWND top = Top();
    HWND window = recorder.Create("w", top, WS_CHILD, {0, 0, 10, 10}, 7);
    struct Case {
        const char* name;
        int index;
        DWORD error; // 0: the index holds a value
    };
    const Case cases[] = {
        {"slot 0", 0, 0},
        {"slot 4", 4, 0},
        {"past the 8 extra bytes", 8, ERROR_INVALID_INDEX},
        {"overlapping the end", 5, ERROR_INVALID_INDEX},
        {"negative, not a field", -1, ERROR_INVALID_INDEX},
        {"far negative", -100, ERROR_INVALID_INDEX},
        {"identifier", GWLP_ID, 0},
        {"user data", GWLP_USERDATA, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LONG before = GetWindowLongA(window, c.index);
        // A marker that no call here sets, so a success that touched the last error would be
        // noticed.
        SetLastError(0xBEEF);
        LONG previous = SetWindowLongA(window, c.index, 0x1234);
        if (c.error) {
            EXPECT_EQ(previous, 0);
            EXPECT_EQ(GetLastError(), c.error);
            // The write has already left the same error code, so it is cleared before the read is
            // tested by itself.
            SetLastError(0);
            EXPECT_EQ(GetWindowLongA(window, c.index), 0);
            EXPECT_EQ(GetLastError(), c.error);
            continue;
        }
        EXPECT_EQ(previous, before);
        // A negative value shows that the sign survives, and the answer shows that the previous
        // write took effect.
        EXPECT_EQ(SetWindowLongA(window, c.index, -2), 0x1234);
        EXPECT_EQ(GetWindowLongA(window, c.index), -2);
        EXPECT_EQ(GetLastError(), DWORD(0xBEEF)) << "success leaves the last error alone";
    }
    // Read after the user data was written as well, so the two fields do not share storage.
    EXPECT_EQ(GetWindowLongA(window, GWL_ID), -2);

    int object = 0;
    LONG_PTR pointer = reinterpret_cast<LONG_PTR>(&object);
#if defined(_WIN64)
    // Eight bytes from index 4 overrun the area: why the engine's class has 12 on x64.
    SetLastError(0);
    EXPECT_EQ(SetWindowLongPtrA(window, 4, pointer), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX));
#else
    // On 32-bit Windows a pointer fills just the four bytes from 4 to 7. Outside Windows a slot
    // takes a whole pointer whatever its index suggests.
    SetWindowLongPtrA(window, 4, pointer);
    EXPECT_EQ(GetWindowLongPtrA(window, 4), pointer) << "slot 4 of 8 extra bytes holds a pointer";
#endif
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC),
              reinterpret_cast<LONG_PTR>(&MessageRecorder::Procedure));

    // Win32 reads the bytes 2 to 5 of the area; our slots are whole 4-byte indexes.
    SetWindowLongA(window, 0, 0x11);
    SetWindowLongA(window, 4, 0x22);
    SetLastError(0);
    LONG overlapping = GetWindowLongA(window, 2);
#ifdef _WIN32
    // In little-endian order the area holds 11 00 00 00 22 00 00 00; bytes 2 to 5 are 00 00 22 00,
    // which read as 0x220000.
    EXPECT_EQ(overlapping, 0x220000);
#else
    EXPECT_EQ(overlapping, 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX));
#endif
}

// A class is found by its name together with its instance. The same name lives under a and b at
// once, cannot be registered twice under a, and is unknown under c and null; removing a's class
// leaves b's in place.
TEST_F(Win32Layer, ClassesAreLocalToTheirModuleInstance) {
    const char* name = "Win32LayerLocalClass";
    // Plain numbers that serve as keys; no module is loaded at these addresses.
    const HINSTANCE a = reinterpret_cast<HINSTANCE>(0x10000);
    const HINSTANCE b = reinterpret_cast<HINSTANCE>(0x20000);
    const HINSTANCE c = reinterpret_cast<HINSTANCE>(0x30000);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = MessageRecorder::Procedure;
    windowClass.cbWndExtra = 12;
    windowClass.hInstance = a;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(INT_PTR(COLOR_WINDOW + 1));
    windowClass.lpszClassName = name;
    ATOM atom = RegisterClassA(&windowClass);
    EXPECT_NE(atom, 0);
    SetLastError(0);
    EXPECT_EQ(RegisterClassA(&windowClass), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_ALREADY_EXISTS));
    windowClass.hInstance = b;
    // The atom stands for the name and not for the class, so both registrations share it.
    EXPECT_EQ(RegisterClassA(&windowClass), atom) << "the same name under another instance";

    WNDCLASSA found = {};
    // Differs from the registered name in case only, so the lookup has to ignore case.
    const char* lowerName = "win32layerlocalclass";
    EXPECT_TRUE(GetClassInfoA(a, lowerName, &found));
    EXPECT_EQ(found.lpfnWndProc, &MessageRecorder::Procedure);
    EXPECT_EQ(found.cbWndExtra, 12);
    EXPECT_EQ(found.hInstance, a);
    // Compares pointers and not text: the record gets back the very name that was passed in, so it
    // is valid no longer than the caller's string.
    EXPECT_EQ(found.lpszClassName, lowerName);
    EXPECT_EQ(found.hCursor, LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(found.hbrBackground, reinterpret_cast<HBRUSH>(INT_PTR(COLOR_WINDOW + 1)));
    for (HINSTANCE missing : {c, HINSTANCE(nullptr)}) {
        SetLastError(0);
        EXPECT_FALSE(GetClassInfoA(missing, name, &found));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_DOES_NOT_EXIST));
    }

    HWND window =
        CreateWindowExA(0, name, nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, a, nullptr);
    ASSERT_NE(window, nullptr);
    SetLastError(0);
    // The existing window keeps its class registered, so the window has to be destroyed before the
    // next attempt.
    EXPECT_FALSE(UnregisterClassA(name, a));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_HAS_WINDOWS));
    DestroyWindow(window);
    EXPECT_TRUE(UnregisterClassA(name, a));
    SetLastError(0);
    EXPECT_FALSE(UnregisterClassA(name, a));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_DOES_NOT_EXIST));
    EXPECT_FALSE(GetClassInfoA(a, name, &found));
    EXPECT_TRUE(GetClassInfoA(b, name, &found));
    EXPECT_TRUE(UnregisterClassA(name, b));
}

// The global style removes the instance from the lookup: the registering instance, a strange one
// and null all find the class, and creation under yet another instance works too. Removal is asked
// for with the instance that registered it.
TEST_F(Win32Layer, GlobalClassIsFoundUnderEveryInstance) {
    const char* name = "Win32LayerGlobalClass";
    WNDCLASSA windowClass = {};
    windowClass.style = CS_GLOBALCLASS;
    windowClass.lpfnWndProc = MessageRecorder::Procedure;
    windowClass.hInstance = reinterpret_cast<HINSTANCE>(0x10000);
    windowClass.lpszClassName = name;
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    WNDCLASSA found;
    for (uintptr_t instance : {0x10000u, 0x30000u, 0u}) {
        SCOPED_TRACE(instance);
        EXPECT_TRUE(GetClassInfoA(reinterpret_cast<HINSTANCE>(instance), name, &found));
    }
    HWND window = CreateWindowExA(0, name, nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  reinterpret_cast<HINSTANCE>(0x40000), nullptr);
    EXPECT_NE(window, nullptr);
    DestroyWindow(window);
    EXPECT_TRUE(UnregisterClassA(name, reinterpret_cast<HINSTANCE>(0x10000)));
}

// The capacity includes the terminator: 4 leaves room for three characters and 1 for the empty
// text. The answer is the number of characters written, so it does not reveal that the name was
// cut.
TEST_F(Win32Layer, GetClassNameCutsToTheBuffer) {
    HWND window = recorder.Create("w", nullptr, WS_POPUP, {0, 0, 10, 10});
    const std::string full = MessageRecorder::ClassName();
    struct Case {
        int capacity;
        int answer;
        std::string text;
    };
    const Case cases[] = {{64, int(full.size()), full}, {4, 3, full.substr(0, 3)}, {1, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        char text[64];
        // Filled so that no zero byte is there by chance; a missing terminator would then show as
        // extra characters.
        std::fill(std::begin(text), std::end(text), 'x');
        EXPECT_EQ(GetClassNameA(window, text, c.capacity), c.answer);
        EXPECT_EQ(std::string(text), c.text);
    }
    char untouched[4] = "abc";
    // With no room even for a terminator, the buffer must not be written at all.
    EXPECT_EQ(GetClassNameA(window, untouched, 0), 0);
    EXPECT_STREQ(untouched, "abc");
}

// The messages go straight to the default procedure, with valid records where the parameter is a
// pointer. Apart from WM_NCCREATE all answers in the table are 0, and none of the calls may send
// further messages.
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
    // The one default here with an effect: it destroys the window by way of both destruction
    // messages, so it follows the checks that need a live window.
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

// Looks at DispatchMessageA alone, with hand-made records that give the window, the message and
// the parameter in combinations a queue would not deliver, such as a tick for a destroyed window.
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
    // Posted messages can outlast their window in a program's own record, so this has to fail with
    // an error and must not reach any procedure.
    EXPECT_EQ(DispatchMessageA(&toDead), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));

    MSG toThread = {nullptr, WM_USER + 1, 1, 2, 0, {0, 0}};
    EXPECT_EQ(DispatchMessageA(&toThread), 0);

    // The timer procedure rule comes before the window is looked at.
    MSG tick = {dead, WM_TIMER, 4, reinterpret_cast<LPARAM>(RecordTimer), 0, {0, 0}};
    timerCalls.clear();
    DispatchMessageA(&tick);
    ASSERT_EQ(timerCalls.size(), 1u);
    EXPECT_EQ(timerCalls[0].window, dead);
    EXPECT_EQ(timerCalls[0].id, 4u);
    EXPECT_EQ(recorder.Take(), Lines());
}

// The colours are fixed values and not taken from the desktop, so drawing that uses them gives the
// same result on both builds; an unknown index gives 0.
TEST_F(Win32Layer, SystemColoursAreWinesDefaults) {
    struct Case {
        int index;
        DWORD colour;
    };
    const Case cases[] = {{COLOR_WINDOW, RGB(255, 255, 255)},
                          {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
                          {COLOR_HIGHLIGHT, RGB(48, 150, 250)},
                          {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
                          {99, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(GetSysColor(c.index), c.colour);
    }
}

// The instance decides where a cursor is looked for: null means the system's own set, the main
// module has no arrow. An unknown module is an error, while a null name means the program itself.
TEST_F(Win32Layer, CursorAndModuleLookups) {
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
    EXPECT_EQ(LoadCursorA(GetModuleHandleA(nullptr), IDC_ARROW), nullptr);
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    SetLastError(0);
    EXPECT_EQ(GetModuleHandleA("no-such-module.dll"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
    EXPECT_TRUE(InvalidateRect(nullptr, nullptr, TRUE));
}

#ifndef _WIN32
// What only our layer can be asked, and where it is stricter than Win32.

TEST_F(Win32Layer, GetMessageWithNothingToWaitForAnswersMinusOne) {
    MSG msg;
    SetLastError(0);
    // Waiting here could never end, since only this thread could add a message or timer, so the
    // layer reports a deadlock instead of blocking.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_POSSIBLE_DEADLOCK));
    HWND window = recorder.Create("w", nullptr, WS_POPUP, {0, 0, 10, 10});
    SetTimer(window, 1, 10, nullptr);
    // The timer exists, but no tick of it can fall into this range, so the filter counts when the
    // layer decides whether waiting makes sense.
    EXPECT_EQ(GetMessageA(&msg, nullptr, WM_USER, WM_USER + 10), -1)
        << "the filter keeps the timer out";
    // The window filter lets the timer through, so this call waits about 10 ms and returns the
    // tick.
    EXPECT_EQ(GetMessageA(&msg, window, 0, 0), TRUE);
    EXPECT_EQ(msg.message, UINT(WM_TIMER));
}

// Checks the layer's counting functions, which other tests can use to find leaks and redraws.
// Counts for a window return to 0 when it is destroyed, and the total returns to its starting
// value.
TEST_F(Win32Layer, HooksCountWindowsTimersAndInvalidations) {
    int before = Win32EmuWindowCount();
    HWND top = Top();
    HWND child = recorder.Create("child", top, WS_CHILD, {0, 0, 10, 10});
    EXPECT_EQ(Win32EmuWindowCount(), before + 2);
    SetTimer(child, 1, 1000, nullptr);
    SetTimer(child, 2, 1000, nullptr);
    // Sets identifier 1 a second time, which restarts that timer, so the count is two and not
    // three.
    SetTimer(child, 1, 1000, nullptr);
    EXPECT_EQ(Win32EmuTimerCount(child), 2);

    BOOL whole = FALSE, erase = FALSE;
    // False means that nothing has been invalidated yet, so the two flags have no meaning until a
    // call answers true.
    EXPECT_FALSE(Win32EmuLastInvalidation(top, &whole, &erase));
    EXPECT_TRUE(InvalidateRect(top, nullptr, TRUE));
    EXPECT_EQ(Win32EmuInvalidations(top), 1);
    EXPECT_TRUE(Win32EmuLastInvalidation(top, &whole, &erase));
    // A null rectangle stands for the whole client area. The partial call below turns both flags
    // off, so they describe the latest call and are not added up.
    EXPECT_TRUE(whole && erase);
    RECT part = {1, 1, 2, 2};
    EXPECT_TRUE(InvalidateRect(top, &part, FALSE));
    EXPECT_EQ(Win32EmuInvalidations(top), 2);
    EXPECT_TRUE(Win32EmuLastInvalidation(top, &whole, &erase));
    EXPECT_FALSE(whole || erase);
    EXPECT_EQ(Win32EmuInvalidations(child), 0);

    DestroyWindow(top);
    EXPECT_EQ(Win32EmuWindowCount(), before);
    EXPECT_EQ(Win32EmuTimerCount(child), 0);
    EXPECT_EQ(Win32EmuInvalidations(top), 0);
}

// Wine recurses until the stack is gone; we let the destruction under way finish.
TEST_F(Win32Layer, DestroyWindowInsideItsOwnDestroyIsHarmless) {
    HWND window = recorder.Create("w", nullptr, WS_POPUP, {0, 0, 10, 10});
    BOOL nested = FALSE;
    // Destroys the window again from both of its destruction messages. Each nested call must
    // answer TRUE without sending anything, or the messages would repeat without end.
    recorder.react = [&](HWND target, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == WM_DESTROY || message == WM_NCDESTROY) {
            nested = DestroyWindow(target);
        }
        return false;
    };
    recorder.Clear();
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_TRUE(nested);
    EXPECT_EQ(recorder.Take(), Lines({"w WM_DESTROY 0 0", "w WM_NCDESTROY 0 0"}));
    EXPECT_FALSE(IsWindow(window));
}

// Extreme coordinates, incomplete records and a full queue must end in a defined answer. None of
// the calls may overflow, read through null or reserve memory without limit.
TEST_F(Win32Layer, BadArgumentsGetAClearAnswer) {
    HWND window = recorder.Create("w", nullptr, WS_POPUP, {0x7ffffff0, -0x7ffffff0, 0x7fffffff, 5});
    ASSERT_NE(window, nullptr);
    RECT client;
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, 0x7fffffff);
    // Moves to the opposite extreme, where the bottom edge no longer fits a 32-bit integer, and
    // still succeeds.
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
    // The copies are changed step by step so that each record has one thing wrong, and the shared
    // error code can be traced to it.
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
    // Stops at the first refusal. Nothing takes messages out meanwhile, so the count is the
    // capacity of the queue; the outer bound keeps a queue without one from running on.
    while (posted < 20000 && PostMessageA(window, WM_USER, 0, 0)) {
        ++posted;
    }
    EXPECT_EQ(posted, 10000) << "the queue has Win32's quota";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_QUOTA));
}

// The parameter of a WM_TIMER record is taken as an address to call. As any code can build such a
// record, the address is compared with those given to SetTimer and refused if it is not among
// them.
TEST_F(Win32Layer, ForgedTimerProcedureIsNotCalled) {
    MSG forged = {nullptr, WM_TIMER, 1, 0x1234, 0, {0, 0}};
    SetLastError(0);
    EXPECT_EQ(DispatchMessageA(&forged), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// Slots store the full pointer width: 0x123456789abc comes back whole from the wide call, while
// the 32-bit call gives its low half, 0x56789abc. For the window procedure such a cut address
// would be useless, so the 32-bit read is refused.
TEST_F(Win32Layer, PointerFieldsNeedThePointerSizedCalls) {
    HWND window = recorder.Create("w", nullptr, WS_POPUP, {0, 0, 10, 10});
    LONG_PTR wide = LONG_PTR(0x123456789abcLL);
    SetWindowLongPtrA(window, 0, wide);
    EXPECT_EQ(GetWindowLongPtrA(window, 0), wide);
    EXPECT_EQ(GetWindowLongA(window, 0), LONG(wide));
    SetLastError(0);
    EXPECT_EQ(GetWindowLongA(window, GWLP_WNDPROC), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX));
}

TEST_F(Win32Layer, EveryThreadHasItsOwnWindows) {
    HWND mine = recorder.Create("mine", nullptr, WS_POPUP, {0, 0, 10, 10});
    HWND theirs = nullptr;
    // Starts as TRUE, so the final check fails if the other thread never gets to ask.
    BOOL theySeeMine = TRUE;
    std::thread other([&] {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "Win32LayerThreadClass";
        // Registered on the second thread and with a null instance, which the creation below
        // repeats so that the lookup matches.
        RegisterClassA(&windowClass);
        theirs = CreateWindowExA(0, "Win32LayerThreadClass", nullptr, WS_POPUP, 0, 0, 1, 1, nullptr,
                                 nullptr, nullptr, nullptr);
        theySeeMine = IsWindow(mine);
        DestroyWindow(theirs);
    });
    // The results are written through references, so they may be read only after the thread has
    // ended.
    other.join();
    EXPECT_NE(theirs, nullptr);
    EXPECT_NE(theirs, mine);
    EXPECT_FALSE(theySeeMine);
    EXPECT_FALSE(IsWindow(theirs));
}
#endif

} // namespace
