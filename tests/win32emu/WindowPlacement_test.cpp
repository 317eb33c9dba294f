// Moving and sizing windows, and the repaint requests our layer counts.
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

// Checks which messages MoveWindow sends and, in builds for our own layer, the counters kept for
// windows, timers and invalidations. Each placement starts from a fresh child at 5,6 with size 100
// by 50, so an expected list names only what differs from that start. The counter test reads the
// hooks before, during and after the life of a parent and its child.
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
        HWND window = recorder.Create("w", top, WS_CHILD, {5, 6, 100, 50});
        // Drops the size and move messages that creation itself sent.
        recorder.Clear();
        EXPECT_TRUE(MoveWindow(window, c.to.x, c.to.y, c.to.width, c.to.height, FALSE));
        EXPECT_EQ(recorder.Take(), c.expected);
        RECT client;
        ASSERT_TRUE(GetClientRect(window, &client));
        // Negative sizes become 0: a request for -3 by -4 gives an empty client area and reports
        // 0,0. Negative positions are kept.
        EXPECT_EQ(client.right, std::max(c.to.width, 0));
        EXPECT_EQ(client.bottom, std::max(c.to.height, 0));
        DestroyWindow(window);
    }
}

#ifndef _WIN32
// What only our layer can be asked, and where it is stricter than Win32.

TEST_F(Win32Layer, HooksCountWindowsTimersAndInvalidations) {
    // Counts are compared with this start value, so windows that exist already do not matter.
    int before = Win32EmuWindowCount();
    HWND top = Top();
    HWND child = recorder.Create("child", top, WS_CHILD, {0, 0, 10, 10});
    EXPECT_EQ(Win32EmuWindowCount(), before + 2);
    SetTimer(child, 1, 1000, nullptr);
    SetTimer(child, 2, 1000, nullptr);
    // Setting an identifier again replaces its timer: 1, 2 and 1 again leave two timers.
    SetTimer(child, 1, 1000, nullptr);
    EXPECT_EQ(Win32EmuTimerCount(child), 2);

    BOOL whole = FALSE, erase = FALSE;
    // Until the first request there is nothing to report, and the hook answers false.
    EXPECT_FALSE(Win32EmuLastInvalidation(top, &whole, &erase));
    EXPECT_TRUE(InvalidateRect(top, nullptr, TRUE));
    EXPECT_EQ(Win32EmuInvalidations(top), 1);
    EXPECT_TRUE(Win32EmuLastInvalidation(top, &whole, &erase));
    EXPECT_TRUE(whole && erase);
    // The flags describe the latest request only: a rectangle without erasing turns both off,
    // while the count goes on to 2.
    RECT part = {1, 1, 2, 2};
    EXPECT_TRUE(InvalidateRect(top, &part, FALSE));
    EXPECT_EQ(Win32EmuInvalidations(top), 2);
    EXPECT_TRUE(Win32EmuLastInvalidation(top, &whole, &erase));
    EXPECT_FALSE(whole || erase);
    EXPECT_EQ(Win32EmuInvalidations(child), 0);

    // The child goes with its parent, so the window count falls by two. The hooks must answer 0
    // for handles that are now stale.
    DestroyWindow(top);
    EXPECT_EQ(Win32EmuWindowCount(), before);
    EXPECT_EQ(Win32EmuTimerCount(child), 0);
    EXPECT_EQ(Win32EmuInvalidations(top), 0);
}
#endif

} // namespace
