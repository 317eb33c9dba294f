// The engine window seen from outside: what it asks its host, how it sizes and focuses its
// viewer, and the faults it catches.
#include <windows.h>

#include <cstring>
#include <string>

#include "support/EngineFixture.h"
#include "support/MessageSequence.h"
#include "support/Records.h"

namespace {

using EngineWindow = EngineFixture;

TEST_F(EngineWindow, CreationAsksTheHostForKindThenName) {
    ResetScripts();
    HWND second = CreateEngineWindow(host, &record);
    ASSERT_NE(second, nullptr);
    const std::vector<Received> asked = hostLog.Only(HM_NOTIFY);
    ASSERT_TRUE(SequenceIs(asked, {{HM_NOTIFY, kWParam | kSent, HQ_VIEW_KIND},
                                   {HM_NOTIFY, kWParam | kSent, HQ_VIEW_NAME_2}}));
    const SizedText blank = RecordOf<SizedText>(asked[1]);
    EXPECT_EQ(blank.capacity, 76u);
    EXPECT_EQ(blank.text[0], '\0');
    DestroyWindow(second);
}

TEST_F(EngineWindow, SizeFitsTheViewerWithoutRepaint) {
    EXPECT_EQ(Send(WM_SIZE, 0, MAKELPARAM(120, 80)), 0); // no viewer: nothing moved
    HWND viewer = AttachViewer();
    Send(WM_SIZE, 0, MAKELPARAM(150, 90));
    RECT client;
    GetClientRect(viewer, &client);
    EXPECT_EQ(client.right, 150);
    EXPECT_EQ(client.bottom, 90);
}

TEST_F(EngineWindow, FocusPassesToTheViewersFocusWindow) {
    EXPECT_EQ(Send(WM_SETFOCUS), 0);
    HWND viewer = AttachViewer();
    viewerScript.nameFocusWindow = false;
    EXPECT_EQ(Send(WM_SETFOCUS), 0);
    EXPECT_NE(GetFocus(), viewer);
    viewerScript.nameFocusWindow = true;
    EXPECT_EQ(Send(WM_SETFOCUS), 0);
    EXPECT_EQ(GetFocus(), viewer);
}

TEST_F(EngineWindow, AFaultInsideTheViewerIsCaughtByTheEngine) {
    AttachViewer();
    viewerScript.faultOnCommand = true;
    EXPECT_EQ(Send(VEM_CMD_4502, 1, 0), 0);
    EXPECT_EQ(DrainAndCountFailures(), 1u);
    ExpectFailureReports(1);
    viewerScript.faultOnCommand = false;
    EXPECT_EQ(Send(VEM_CMD_4502, 1, 0), 7);
}

TEST_F(EngineWindow, AFaultDuringCreationIsNotReported) {
    // The host's own fault inside its answer to the first question. Its window is a host
    // window like any other: a failure status posted to it would be seen.
    HWND faulting = CreateHostWindow([](const hostkit::HostMessage& m, LRESULT*) {
        if (m.message == HM_NOTIFY && m.wParam == HQ_VIEW_KIND) {
            RaiseAccessViolation();
        }
        return false;
    });
    ASSERT_NE(faulting, nullptr);
    HostCreateRecord faultingRecord = MakeHostRecord(faulting);
    HWND window = CreateEngineWindow(host, &faultingRecord);
    EXPECT_NE(window, nullptr); // the creation goes on
    hostkit::Drain();
    EXPECT_EQ(hostkit::FailureReports(), 0u);
    DestroyWindow(window);
    DestroyWindow(faulting);
}

#ifdef _WIN32
DWORD WINAPI DoNothing(LPVOID) {
    return 0;
}

using EngineLibrary = EngineFixture;

TEST_F(EngineLibrary, AHostLoadsTheDllAndDrivesTheClassFromOutside) {
    HMODULE library = LoadLibraryA("tqxmlview.dll");
    ASSERT_NE(library, nullptr);
    FARPROC procedure = GetProcAddress(library, "VEWndProc");
    ASSERT_NE(procedure, nullptr);
    WNDCLASSA info;
    ASSERT_TRUE(GetClassInfoA(library, TQ_ENGINE_CLASS, &info));
    EXPECT_EQ(reinterpret_cast<void*>(info.lpfnWndProc), reinterpret_cast<void*>(procedure));
    EXPECT_EQ(info.cbWndExtra, sizeof(void*) == 8 ? 12 : 8);
    EXPECT_EQ(info.style, 0u);
    EXPECT_EQ(info.hbrBackground, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(6)));

    // A thread attach finds the class and registers nothing new.
    HANDLE thread = CreateThread(nullptr, 0, DoNothing, nullptr, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    WNDCLASSA again;
    ASSERT_TRUE(GetClassInfoA(library, TQ_ENGINE_CLASS, &again));
    EXPECT_EQ(again.lpfnWndProc, info.lpfnWndProc);

    ResetScripts();
    HWND window = CreateWindowExA(0, TQ_ENGINE_CLASS, nullptr, WS_CHILD, 0, 0, 100, 100, host,
                                  nullptr, library, &record);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(hostLog.Only(HM_NOTIFY).size(), 2u);
    EXPECT_EQ(SendMessageA(window, VEM_ACCEPT, 0, 0), 1);
    EXPECT_EQ(SendMessageA(window, VEM_CONTROL, VEC_SHOW_FIRST_HIT, 0), 1);
    EXPECT_TRUE(DestroyWindow(window));
}

// Each thread attach registers the class: a host that unregistered it gets it back, with the
// library's window procedure, from the next thread it starts.
TEST_F(EngineLibrary, AThreadAttachRegistersTheClassAgain) {
    HMODULE library = LoadLibraryA("tqxmlview.dll");
    ASSERT_NE(library, nullptr);
    DestroyWindow(engine); // a class with a window left cannot be unregistered
    engine = nullptr;
    ASSERT_TRUE(UnregisterClassA(TQ_ENGINE_CLASS, library));
    WNDCLASSA info;
    ASSERT_FALSE(GetClassInfoA(library, TQ_ENGINE_CLASS, &info));

    HANDLE thread = CreateThread(nullptr, 0, DoNothing, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    ASSERT_TRUE(GetClassInfoA(library, TQ_ENGINE_CLASS, &info));
    EXPECT_EQ(reinterpret_cast<void*>(info.lpfnWndProc),
              reinterpret_cast<void*>(GetProcAddress(library, "VEWndProc")));
}
#endif

} // namespace
