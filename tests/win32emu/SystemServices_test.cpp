// System colours, cursors and module lookups.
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

// Checks fixed answers of the system lookups: colours by index, the standard arrow cursor, module
// handles and an invalidation without a window.
TEST_F(Win32Layer, SystemColoursAreWinesDefaults) {
    struct Case {
        int index;
        DWORD colour;
    };
    // Index 99 stands for an unknown colour and answers 0, the same value as black, so the answer
    // alone cannot tell the two apart.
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

TEST_F(Win32Layer, CursorAndModuleLookups) {
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
    // The standard cursors belong to the system and are found with a null instance; the program's
    // own module has no such resource.
    EXPECT_EQ(LoadCursorA(GetModuleHandleA(nullptr), IDC_ARROW), nullptr);
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    SetLastError(0);
    EXPECT_EQ(GetModuleHandleA("no-such-module.dll"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
    EXPECT_TRUE(InvalidateRect(nullptr, nullptr, TRUE));
}

} // namespace
