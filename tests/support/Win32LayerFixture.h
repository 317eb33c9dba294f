// The fixture of the Win32 layer's tests, which run against real Win32 (under Wine) and our
// own layer: both builds must see the same sequences of the messages the engine handles.
#pragma once

#include "support/MessageRecorder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef _WIN32
#include "Win32Emu.h"
#endif

using Lines = std::vector<std::string>;

struct TimerCall {
    HWND window;
    UINT message;
    UINT_PTR id;
};
inline std::vector<TimerCall> timerCalls;

inline VOID CALLBACK RecordTimer(HWND window, UINT message, UINT_PTR id, DWORD tick) {
    (void)tick;
    timerCalls.push_back({window, message, id});
}

// A handle that named a window once and names none now.
inline HWND DeadWindow(MessageRecorder& recorder) {
    HWND window = recorder.Create("dead", nullptr, WS_POPUP, {0, 0, 10, 10});
    DestroyWindow(window);
    recorder.Clear();
    return window;
}

inline void DrainQueue() {
    MSG msg;
    for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    }
}

// Pumps the queue with GetMessageA until the wanted message comes up (not dispatched), at most
// about a second; other messages are dispatched on the way.
inline bool WaitForMessage(MSG* msg, HWND window, UINT message, WPARAM wParam) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 1500) {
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

class Win32Layer : public ::testing::Test {
  protected:
    void SetUp() override {
        SetFocus(nullptr);
        DrainQueue();
        timerCalls.clear();
#ifndef _WIN32
        windowsBefore = Win32EmuWindowCount();
#endif
    }

    void TearDown() override {
        recorder.DestroyAll();
        DrainQueue();
#ifndef _WIN32
        EXPECT_EQ(Win32EmuWindowCount(), windowsBefore);
#endif
    }

    HWND Top(const char* role = "top") {
        return recorder.Create(role, nullptr, WS_POPUP, {10, 20, 300, 200});
    }

    MessageRecorder recorder;
#ifndef _WIN32
    int windowsBefore = 0;
#endif
};
