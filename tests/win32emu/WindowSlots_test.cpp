// Window extra bytes and the window fields, at both pointer sizes.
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
        SetLastError(0xBEEF);
        LONG previous = SetWindowLongA(window, c.index, 0x1234);
        if (c.error) {
            EXPECT_EQ(previous, 0);
            EXPECT_EQ(GetLastError(), c.error);
            SetLastError(0);
            EXPECT_EQ(GetWindowLongA(window, c.index), 0);
            EXPECT_EQ(GetLastError(), c.error);
            continue;
        }
        EXPECT_EQ(previous, before);
        EXPECT_EQ(SetWindowLongA(window, c.index, -2), 0x1234);
        EXPECT_EQ(GetWindowLongA(window, c.index), -2);
        EXPECT_EQ(GetLastError(), DWORD(0xBEEF)) << "success leaves the last error alone";
    }
    EXPECT_EQ(GetWindowLongA(window, GWL_ID), -2);

    int object = 0;
    LONG_PTR pointer = reinterpret_cast<LONG_PTR>(&object);
#if defined(_WIN64)
    // Eight bytes from index 4 overrun the area: why the engine's class has 12 on x64.
    SetLastError(0);
    EXPECT_EQ(SetWindowLongPtrA(window, 4, pointer), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX));
#else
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
    EXPECT_EQ(overlapping, 0x220000);
#else
    EXPECT_EQ(overlapping, 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX));
#endif
}

#ifndef _WIN32
// What only our layer can be asked, and where it is stricter than Win32.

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
#endif

} // namespace
