// Visibility, activation and keyboard focus, in the order Win32 sends them.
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

// Checks which windows hear of a change of focus, visibility or activation, and in what order. The
// tests create windows through the fixture's recorder, make a Win32 call and compare its answer
// and the recorded lines with what is expected. A line such as "c1 WM_SETFOCUS top 0" names the
// receiver, the message and the other window involved. Lines pile up until Take or Clear, so one
// of these must come between the setup and the call under test.
TEST_F(Win32Layer, SetFocusSendsKillFocusThenSetFocus) {
    HWND top = Top();
    HWND c1 = recorder.Create("c1", top, WS_CHILD, {0, 0, 10, 10}, 1);
    HWND c2 = recorder.Create("c2", top, WS_CHILD, {0, 0, 10, 10}, 2);
    HWND dead = DeadWindow(recorder);
    HWND focusSeenByLoser = nullptr;
    // The hook asks for the focus in the middle of the change, which the recorded lines alone
    // would not show.
    recorder.react = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == WM_KILLFOCUS) {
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
    // Drops the messages of creating the windows, which would otherwise be compared with the first
    // step.
    recorder.Clear();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // A marker that is no window; null would not do, because GetFocus can return it.
        focusSeenByLoser = reinterpret_cast<HWND>(-1);
        // SetFocus answers with the previous focus. In the first step that is top and not null,
        // because activation had already given top the focus.
        EXPECT_EQ(SetFocus(step.target), step.answer);
        EXPECT_EQ(GetFocus(), step.focusAfter);
        EXPECT_EQ(recorder.Take(), step.expected);
        // Steps without messages leave the marker in place, and the step to nothing ends in
        // WM_KILLFOCUS; both are passed over.
        if (!step.expected.empty() && step.expected.back().find("KILLFOCUS") == std::string::npos) {
            EXPECT_EQ(focusSeenByLoser, step.target) << "focus changes before WM_KILLFOCUS";
        }
    }
}

TEST_F(Win32Layer, FocusInAnotherTopLevelWindowActivatesThatWindowFirst) {
    HWND top = Top();
    HWND c1 = recorder.Create("c1", top, WS_CHILD, {0, 0, 10, 10}, 1);
    HWND top2 = Top("top2");
    HWND d1 = recorder.Create("d1", top2, WS_CHILD, {0, 0, 10, 10}, 1);
    SetFocus(c1);
    recorder.Clear();
    // The answer is top2, not c1: activating top2 moved the focus there before it went on to d1.
    EXPECT_EQ(SetFocus(d1), top2);
    EXPECT_EQ(recorder.Take(), Lines({"c1 WM_KILLFOCUS top2 0", "top2 WM_SETFOCUS c1 0",
                                      "top2 WM_KILLFOCUS d1 0", "d1 WM_SETFOCUS top2 0"}));
    // The active window is the top-level one, even though its child has the focus.
    EXPECT_EQ(GetActiveWindow(), top2);
}

TEST_F(Win32Layer, HidingOrDestroyingMovesTheFocus) {
    struct Case {
        const char* name;
        // Sets WS_VISIBLE on the child and on the grandchild. It decides whether destroying the
        // child hides it first, and so whether the focus goes to the parent or is dropped.
        bool visibleChild;
        std::function<void(HWND top, HWND child, HWND grandchild)> act;
        bool focusOnGrandchild;
        Lines expected;
        // The role name of the window that has the focus at the end, or "null" for none.
        const char* focusAfter;
        // 64-bit Wine 8 drops the focus of a destroyed active window without WM_KILLFOCUS,
        // where 32-bit Wine, and our layer after it, sends one first.
        bool differsOnWine64 = false;
    };
    // In the destroying cases WM_DESTROY runs from parent to child and WM_NCDESTROY from child to
    // parent, so a window's WM_NCDESTROY comes after those of its children.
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
        DWORD style = WS_CHILD | (c.visibleChild ? WS_VISIBLE : 0);
        HWND child = recorder.Create("child", top, style, {0, 0, 10, 10}, 1);
        HWND grandchild = recorder.Create("grandchild", child, style, {0, 0, 5, 5}, 2);
        SetFocus(c.focusOnGrandchild ? grandchild : child);
        // Creation and the first SetFocus send messages of their own, which are not part of the
        // case.
        recorder.Clear();
        c.act(top, child, grandchild);
        EXPECT_EQ(recorder.Take(), c.expected);
        EXPECT_EQ(recorder.RoleOf(GetFocus()), c.focusAfter);
        // Each case builds its own three windows. The messages this sends are dropped by the next
        // case's Clear.
        recorder.DestroyAll();
        // Leaves no focus behind, so that the next case starts from the same state.
        SetFocus(nullptr);
    }
}

TEST_F(Win32Layer, ShowingATopLevelWindowActivatesAndFocusesIt) {
    HWND top = Top();
    HWND popup = recorder.Create("popup", nullptr, WS_POPUP | WS_VISIBLE, {0, 0, 10, 10});
    // The popup is created with WS_VISIBLE, so it is activated and focused during its creation;
    // top, not yet shown, hears only of its creation, size and place.
    EXPECT_EQ(recorder.Take(),
              Lines({"top WM_NCCREATE 0 0", "top WM_CREATE 0 0", "top WM_SIZE 0 300,200",
                     "top WM_MOVE 0 10,20", "popup WM_NCCREATE 0 0", "popup WM_CREATE 0 0",
                     "popup WM_SIZE 0 10,10", "popup WM_MOVE 0 0,0", "popup WM_SETFOCUS null 0"}));
    EXPECT_EQ(GetActiveWindow(), popup);

    // SW_SHOWNA shows the window without activating it, so the popup stays active and no focus
    // message is sent.
    EXPECT_FALSE(ShowWindow(top, SW_SHOWNA));
    EXPECT_TRUE(ShowWindow(top, SW_SHOW)) << "showing a visible window again changes nothing";
    EXPECT_TRUE(ShowWindow(top, SW_HIDE)) << "nor does hiding a window that is not active";
    EXPECT_EQ(recorder.Take(), Lines());
    EXPECT_EQ(GetActiveWindow(), popup);
    // FALSE because top was hidden just before; this time showing it also activates it and takes
    // the focus from the popup.
    EXPECT_FALSE(ShowWindow(top, SW_SHOW));
    EXPECT_EQ(recorder.Take(), Lines({"popup WM_KILLFOCUS top 0", "top WM_SETFOCUS popup 0"}));
    // Hiding the active window activates the other visible one.
    EXPECT_TRUE(ShowWindow(top, SW_HIDE));
    EXPECT_EQ(recorder.Take(), Lines({"top WM_KILLFOCUS popup 0", "popup WM_SETFOCUS top 0"}));
    EXPECT_EQ(GetActiveWindow(), popup);
    // With no other visible window, nothing is active and nothing has the focus.
    EXPECT_TRUE(DestroyWindow(popup));
    // Top was hidden above, so the focus goes to null before the popup hears WM_DESTROY.
    EXPECT_EQ(recorder.Take(), Lines({"popup WM_KILLFOCUS null 0", "popup WM_DESTROY 0 0",
                                      "popup WM_NCDESTROY 0 0"}));
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(Win32Layer, ShowWindowAnswersThePreviousVisibility) {
    HWND top = Top();
    HWND child = recorder.Create("child", top, WS_CHILD, {0, 0, 10, 10});
    struct Step {
        int command;
        BOOL answer;
        bool visibleAfter;
    };
    // Each command is given twice: the first changes the visibility, the second finds it already
    // as asked, and the answer tells the state before the call.
    const Step steps[] = {{SW_SHOW, FALSE, true},
                          {SW_SHOW, TRUE, true},
                          {SW_HIDE, TRUE, false},
                          {SW_HIDE, FALSE, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        // Both sides are reduced to true or false, since a nonzero answer need not be exactly
        // TRUE.
        EXPECT_EQ(ShowWindow(child, step.command) != FALSE, step.answer != FALSE);
        // Reads the child's own style bit; IsWindowVisible would depend on its parent as well.
        EXPECT_EQ((GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE) != 0, step.visibleAfter);
    }
}

// Win32 gives overlapped windows a frame, so only the names are compared here.
TEST_F(Win32Layer, OverlappedWindowHearsItsSizeWhenFirstShown) {
    HWND window = recorder.Create("w", nullptr, WS_OVERLAPPED, {30, 40, 200, 100});
    // Creation sends no size or position here, unlike the popup above, which hears both while it
    // is created.
    EXPECT_EQ(recorder.TakeNames(), Lines({"w WM_NCCREATE", "w WM_CREATE"}));
    // Shown without activation, which keeps focus messages out of the list.
    ShowWindow(window, SW_SHOWNOACTIVATE);
    EXPECT_EQ(recorder.TakeNames(), Lines({"w WM_SIZE", "w WM_MOVE"}));
    ShowWindow(window, SW_SHOWNOACTIVATE);
    // The size and position are told at the first showing only.
    EXPECT_EQ(recorder.TakeNames(), Lines());
}

} // namespace
