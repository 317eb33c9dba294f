// Each thread of our layer has a world of windows of its own.
#include "support/Win32LayerFixture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#ifndef _WIN32
#include <thread>
#endif

namespace {

#ifndef _WIN32
// What only our layer can be asked, and where it is stricter than Win32.

TEST_F(Win32Layer, EveryThreadHasItsOwnWindows) {
    HWND mine = recorder.Create("mine", nullptr, WS_POPUP, {0, 0, 10, 10});
    HWND theirs = nullptr;
    BOOL theySeeMine = TRUE;
    std::thread other([&] {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "Win32LayerThreadClass";
        RegisterClassA(&windowClass);
        theirs = CreateWindowExA(0, "Win32LayerThreadClass", nullptr, WS_POPUP, 0, 0, 1, 1, nullptr,
                                 nullptr, nullptr, nullptr);
        theySeeMine = IsWindow(mine);
        DestroyWindow(theirs);
    });
    other.join();
    EXPECT_NE(theirs, nullptr);
    EXPECT_NE(theirs, mine);
    EXPECT_FALSE(theySeeMine);
    EXPECT_FALSE(IsWindow(theirs));
}
#endif

} // namespace
