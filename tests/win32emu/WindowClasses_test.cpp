// Window classes: local to their module instance unless global, and their names.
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

// Follows window classes through registration, lookup, window creation and removal. One test
// registers the same name under two made-up module handles and tracks the two registrations
// separately, and another does the lookups for a CS_GLOBALCLASS class. The last checks how
// GetClassNameA shortens a name. Tests that register a class also unregister it, because a
// leftover would make a repeat in the same process fail with ERROR_CLASS_ALREADY_EXISTS.
TEST_F(Win32Layer, ClassesAreLocalToTheirModuleInstance) {
    const char* name = "Win32LayerLocalClass";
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
    // The atom stands for the name, so it is the same value again, although this is a separate
    // class with its own lifetime.
    EXPECT_EQ(RegisterClassA(&windowClass), atom) << "the same name under another instance";

    WNDCLASSA found = {};
    // Lookup ignores case. The answer carries back the very pointer passed in, so lpszClassName is
    // compared with lowerName by address, not by text.
    const char* lowerName = "win32layerlocalclass";
    EXPECT_TRUE(GetClassInfoA(a, lowerName, &found));
    EXPECT_EQ(found.lpfnWndProc, &MessageRecorder::Procedure);
    EXPECT_EQ(found.cbWndExtra, 12);
    EXPECT_EQ(found.hInstance, a);
    EXPECT_EQ(found.lpszClassName, lowerName);
    EXPECT_EQ(found.hCursor, LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(found.hbrBackground, reinterpret_cast<HBRUSH>(INT_PTR(COLOR_WINDOW + 1)));
    // Neither an instance that registered nothing nor a null instance may reach a local class.
    for (HINSTANCE missing : {c, HINSTANCE(nullptr)}) {
        SetLastError(0);
        EXPECT_FALSE(GetClassInfoA(missing, name, &found));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_DOES_NOT_EXIST));
    }

    // A live window pins its class: removal must fail until the window is destroyed.
    HWND window =
        CreateWindowExA(0, name, nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, a, nullptr);
    ASSERT_NE(window, nullptr);
    SetLastError(0);
    EXPECT_FALSE(UnregisterClassA(name, a));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_HAS_WINDOWS));
    DestroyWindow(window);
    EXPECT_TRUE(UnregisterClassA(name, a));
    SetLastError(0);
    EXPECT_FALSE(UnregisterClassA(name, a));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_DOES_NOT_EXIST));
    EXPECT_FALSE(GetClassInfoA(a, name, &found));
    // Removing the class of one instance must leave its namesake under the other in place.
    EXPECT_TRUE(GetClassInfoA(b, name, &found));
    EXPECT_TRUE(UnregisterClassA(name, b));
}

TEST_F(Win32Layer, GlobalClassIsFoundUnderEveryInstance) {
    const char* name = "Win32LayerGlobalClass";
    WNDCLASSA windowClass = {};
    windowClass.style = CS_GLOBALCLASS;
    windowClass.lpfnWndProc = MessageRecorder::Procedure;
    windowClass.hInstance = reinterpret_cast<HINSTANCE>(0x10000);
    windowClass.lpszClassName = name;
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    WNDCLASSA found;
    // The registering instance, one that registered nothing, and null.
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

TEST_F(Win32Layer, GetClassNameCutsToTheBuffer) {
    HWND window = recorder.Create("w", nullptr, WS_POPUP, {0, 0, 10, 10});
    const std::string full = MessageRecorder::ClassName();
    struct Case {
        int capacity;
        int answer;
        std::string text;
    };
    // The capacity includes the terminating null: 4 leaves room for 3 characters, and 1 for an
    // empty string only.
    const Case cases[] = {{64, int(full.size()), full}, {4, 3, full.substr(0, 3)}, {1, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        char text[64];
        // With no null in the buffer beforehand, the text can match only if the call writes its
        // own terminator.
        std::fill(std::begin(text), std::end(text), 'x');
        EXPECT_EQ(GetClassNameA(window, text, c.capacity), c.answer);
        EXPECT_EQ(std::string(text), c.text);
    }
    // A capacity of 0 has no room even for the terminator, so nothing may be written.
    char untouched[4] = "abc";
    EXPECT_EQ(GetClassNameA(window, untouched, 0), 0);
    EXPECT_STREQ(untouched, "abc");
}

} // namespace
