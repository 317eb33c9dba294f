// Creation and destruction of windows, in the message order the engine sees on both builds.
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

// Takes windows from creation to destruction and compares the recorded messages with exact lists,
// in which a line gives the window's role, the message, wParam and lParam. A test that needs to
// act inside a message sets recorder.react; its result tells whether the answer it stored replaces
// the normal one. Where earlier steps would add lines, the recorder is cleared first, so the list
// holds just the step under test. The later tests look at what remains after destruction: timers,
// posted messages and stale handles.
TEST_F(Win32Layer, CreationSendsNcCreateCreateThenSizeAndMove) {
    HWND top = recorder.Create("top", nullptr, WS_POPUP, {10, 20, 300, 200}, 0,
                               reinterpret_cast<void*>(0x55));
    HWND child =
        recorder.Create("child", top, WS_CHILD, {5, 6, 100, 50}, 7, reinterpret_cast<void*>(0x66));
    ASSERT_TRUE(top && child);
    // The creation parameters 0x55 and 0x66 come back as 85 and 102. Size comes before move here,
    // the reverse of the order MoveWindow uses.
    EXPECT_EQ(recorder.Take(),
              Lines({"top WM_NCCREATE 0 85", "top WM_CREATE 0 85", "top WM_SIZE 0 300,200",
                     "top WM_MOVE 0 10,20", "child WM_NCCREATE 0 102", "child WM_CREATE 0 102",
                     "child WM_SIZE 0 100,50", "child WM_MOVE 0 5,6"}));
    EXPECT_EQ(GetParent(child), top);
    EXPECT_EQ(GetParent(top), nullptr);
    EXPECT_EQ(GetWindowLongA(child, GWL_ID), 7);
    EXPECT_EQ(GetWindowLongA(top, GWL_ID), 0);
    // Filled with -1 so that the zeros for left and top prove that the call wrote them.
    RECT client = {-1, -1, -1, -1};
    ASSERT_TRUE(GetClientRect(child, &client));
    EXPECT_EQ(std::make_tuple(client.left, client.top, client.right, client.bottom),
              std::make_tuple(0, 0, 100, 50));
    EXPECT_EQ(DWORD(GetWindowLongA(child, GWL_STYLE)), DWORD(WS_CHILD));
    char className[64] = "";
    EXPECT_EQ(GetClassNameA(child, className, sizeof className),
              int(std::string(MessageRecorder::ClassName()).size()));
    EXPECT_STREQ(className, MessageRecorder::ClassName());
}

TEST_F(Win32Layer, CreateStructCarriesTheArgumentsAndVisibilityComesAfterCreation) {
    HWND top = Top();
    CREATESTRUCTA seen = {};
    std::string seenClass; // the record's texts live only as long as the message
    LONG styleDuringCreate = 0;
    // The record is copied while the message is being handled, because lParam is valid no longer
    // than that. The copy is shallow, so the class name needs its own string. Returning false
    // makes this a mere observer.
    recorder.react = [&](HWND window, UINT message, WPARAM, LPARAM lParam, LRESULT*) {
        if (message == WM_CREATE) {
            seen = *reinterpret_cast<CREATESTRUCTA*>(lParam);
            seenClass = seen.lpszClass ? seen.lpszClass : "";
            styleDuringCreate = GetWindowLongA(window, GWL_STYLE);
        }
        return false;
    };
    HWND child = recorder.Create("child", top, WS_CHILD | WS_VISIBLE, {1, 2, 30, 40}, 9);
    ASSERT_TRUE(child);
    EXPECT_EQ(std::make_tuple(seen.x, seen.y, seen.cx, seen.cy), std::make_tuple(1, 2, 30, 40));
    EXPECT_EQ(seen.hwndParent, top);
    EXPECT_EQ(seen.hMenu, reinterpret_cast<HMENU>(9));
    EXPECT_EQ(seenClass, MessageRecorder::ClassName());
    // WS_VISIBLE was asked for, yet the window must not carry it during WM_CREATE; it is there
    // once creation has returned.
    EXPECT_EQ(styleDuringCreate & WS_VISIBLE, 0);
    EXPECT_NE(GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE, 0);
}

TEST_F(Win32Layer, RefusedCreationSendsNcDestroyWithoutDestroy) {
    struct Case {
        const char* name;
        UINT message;
        LRESULT answer;
        bool created;
        Lines expected;
    };
    // WM_CREATE cancels creation only with -1, so -2 goes on to the size and move messages.
    // WM_NCCREATE cancels with 0, before WM_CREATE is sent. A cancelled window gets WM_NCDESTROY
    // but no WM_DESTROY.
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
        // The answer is stored for every message but counts only where the callback returns true,
        // which is for the message of the case.
        recorder.react = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT* answer) {
            *answer = c.answer;
            return message == c.message;
        };
        HWND window = recorder.Create("w", top, WS_CHILD, {0, 0, 10, 10});
        // The callback refers to this round's case, so it is dropped before the loop moves on.
        recorder.react = nullptr;
        ASSERT_FALSE(recorder.Messages().empty());
        // A refused creation returns null, so the handle of the attempt has to come from its first
        // message, read before Take hands the list over.
        HWND attempted = recorder.Messages().front().window;
        EXPECT_EQ(recorder.Take(), c.expected);
        EXPECT_EQ(window != nullptr, c.created);
        EXPECT_EQ(IsWindow(attempted) != FALSE, c.created);
        if (window) {
            DestroyWindow(window);
        }
    }
}

TEST_F(Win32Layer, CreationRefusalsSetTheError) {
    HWND top = Top();
    // A handle that was once valid, to tell a destroyed parent from a null one.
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
        // Called directly, not through recorder.Create, so that a case can choose the class and
        // the instance. The null instance of the last case must find the class registered for the
        // main module.
        HWND window = CreateWindowExA(0, c.className, nullptr, c.style, 0, 0, 10, 10, c.parent,
                                      nullptr, c.instance, nullptr);
        if (c.error) {
            EXPECT_EQ(window, nullptr);
            EXPECT_EQ(GetLastError(), c.error);
        } else {
            EXPECT_NE(window, nullptr);
            DestroyWindow(window);
        }
    }
}

TEST_F(Win32Layer, DestroyingAParentDestroysOwnedWindowsFirstThenTheTreeTopDown) {
    HWND top = Top();
    HWND c1 = recorder.Create("c1", top, WS_CHILD, {0, 0, 10, 10}, 1);
    HWND g1 = recorder.Create("g1", c1, WS_CHILD, {0, 0, 10, 10}, 2);
    HWND c2 = recorder.Create("c2", top, WS_CHILD, {0, 0, 10, 10}, 3);
    // A window owned through a child is owned by the child's top-level window.
    HWND o1 = recorder.Create("o1", c1, WS_POPUP, {0, 0, 10, 10});
    HWND o2 = recorder.Create("o2", top, WS_POPUP, {0, 0, 10, 10});
    ASSERT_TRUE(top && c1 && g1 && c2 && o1 && o2);
    EXPECT_EQ(GetParent(o1), top);
    // Notes for each window whether its handle still counts as a window while WM_NCDESTROY is
    // handled.
    std::vector<std::pair<HWND, BOOL>> aliveDuringNcDestroy;
    recorder.react = [&](HWND window, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == WM_NCDESTROY) {
            aliveDuringNcDestroy.emplace_back(window, IsWindow(window));
        }
        return false;
    };
    recorder.Clear();
    EXPECT_TRUE(DestroyWindow(top));
    // Owned windows go first, the newest before the older, and each finishes before the next
    // starts: o2, then o1. In the child tree WM_DESTROY then runs from parent to child (top, c1,
    // g1, c2), while WM_NCDESTROY runs from child to parent (g1, c1, c2, top). So a parent
    // outlives its children, yet hears of the destruction before they do.
    EXPECT_EQ(recorder.Take(),
              Lines({"o2 WM_DESTROY 0 0", "o2 WM_NCDESTROY 0 0", "o1 WM_DESTROY 0 0",
                     "o1 WM_NCDESTROY 0 0", "top WM_DESTROY 0 0", "c1 WM_DESTROY 0 0",
                     "g1 WM_DESTROY 0 0", "c2 WM_DESTROY 0 0", "g1 WM_NCDESTROY 0 0",
                     "c1 WM_NCDESTROY 0 0", "c2 WM_NCDESTROY 0 0", "top WM_NCDESTROY 0 0"}));
    for (HWND window : {top, c1, g1, c2, o1, o2}) {
        EXPECT_FALSE(IsWindow(window));
    }
    // A handle must stay valid through its own WM_NCDESTROY and turn stale only afterwards.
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
            // The nested call completes the child's destruction before it returns, so both viewer
            // lines stand between those of top. The parent's own walk over its children must then
            // no longer meet the viewer, or it would get a second WM_DESTROY.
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

TEST_F(Win32Layer, DestroyedWindowTakesItsTimersAndPostedMessagesAlong) {
    HWND top = Top();
    HWND child = recorder.Create("child", top, WS_CHILD, {0, 0, 10, 10});
    ASSERT_NE(SetTimer(child, 3, 10, nullptr), 0u);
    ASSERT_TRUE(PostMessageA(child, WM_USER + 1, 0, 0));
    // A message posted to no window belongs to the thread, so the destruction of the child must
    // not remove it.
    ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 2, 0, 0));
    ASSERT_TRUE(DestroyWindow(child));
    // Longer than the 10 ms period, so a timer that outlived its window would be due by the time
    // the queue is read.
    Sleep(30);
    MSG msg;
    bool threadMessageKept = false;
    // Empties the whole queue rather than stopping at the first message, so a leftover behind the
    // thread message is found too.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        EXPECT_NE(msg.hwnd, child) << msg.message;
        threadMessageKept |= msg.hwnd == nullptr && msg.message == WM_USER + 2;
    }
    EXPECT_TRUE(threadMessageKept);
}

TEST_F(Win32Layer, CallsOnADestroyedWindowFail) {
    HWND dead = DeadWindow(recorder);
    struct Case {
        const char* name;
        // Each call is wrapped so that it runs inside the loop, after the last error has been
        // cleared, and its result is widened to LONG_PTR so that numbers and handles fit one
        // table.
        std::function<LONG_PTR()> call;
        LONG_PTR answer;
        bool checkError; // Wine's error codes differ from ERROR_INVALID_WINDOW_HANDLE for some
    };
    MSG msg = {};
    RECT rect;
    char name[16];
    // The failure value is mostly 0, but GetMessageA answers -1, since 0 from it means WM_QUIT.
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
        SetLastError(0);
        EXPECT_EQ(c.call(), c.answer);
        if (c.checkError) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
        }
    }
    EXPECT_FALSE(IsWindow(nullptr));
}

TEST_F(Win32Layer, HandlesOfDestroyedWindowsStayStale) {
    // Keeps every handle given out so far. Insertion fails on a repeat, so reuse shows up at once;
    // a reused value would let code holding an old handle reach an unrelated window.
    std::set<HWND> stale;
    for (int i = 0; i < 50; ++i) {
        HWND window = recorder.Create("w", nullptr, WS_POPUP, {0, 0, 10, 10});
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(stale.insert(window).second) << "handle reused at window " << i;
        DestroyWindow(window);
    }
    for (HWND window : stale) {
        EXPECT_FALSE(IsWindow(window));
    }
}

#ifndef _WIN32
// What only our layer can be asked, and where it is stricter than Win32.

// Wine recurses until the stack is gone; we let the destruction under way finish.
TEST_F(Win32Layer, DestroyWindowInsideItsOwnDestroyIsHarmless) {
    HWND window = recorder.Create("w", nullptr, WS_POPUP, {0, 0, 10, 10});
    BOOL nested = FALSE;
    // Calls back into the destruction at both of its messages. Each nested call must report
    // success without sending anything, so the list still has one line for each message; nested
    // keeps the answer from WM_NCDESTROY, the later of the two.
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
#endif

} // namespace
