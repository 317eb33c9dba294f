/*
 * Creates, uses and destroys engine windows against a scripted host and viewer, and checks the
 * instance behind a window, the logged messages and the failures posted. During creation the host
 * is asked two questions, and its answers fill the instance. Later tests send messages to a living
 * window, with and without a viewer, and let faults happen while they are handled. Leaks are found
 * by comparing counts of live blocks. The last test does without the fixture and reaches the
 * window class through the loaded DLL.
 */
#include <windows.h>

#include <cstring>
#include <string>

#include "support/EngineFixture.h"

namespace {

using EngineWindow = EngineFixture;

TEST_F(EngineWindow, CreationAsksTheHostForKindThenName) {
    ResetScripts();
    HWND second = CreateEngineWindow(host, &record);
    ASSERT_NE(second, nullptr);
    // The kind has to be asked first, since its value picks which of the two name questions
    // follows.
    auto asked = hostLog.Only(HM_NOTIFY);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].wParam, static_cast<WPARAM>(HQ_VIEW_KIND));
    EXPECT_EQ(asked[1].wParam, static_cast<WPARAM>(HQ_VIEW_NAME_2));
    ASSERT_EQ(asked[1].record.size(), sizeof(SizedText));
    SizedText blank;
    memcpy(&blank, asked[1].record.data(), sizeof blank);
    EXPECT_EQ(blank.capacity, 76u);
    EXPECT_EQ(blank.text[0], '\0');

    EngineInstance* instance = InstanceOf(second);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->engineWindow, second);
    EXPECT_EQ(instance->hostWindow, host);
    EXPECT_EQ(instance->hostRecord, &record);
    EXPECT_EQ(instance->moduleHandle, record.moduleHandle);
    EXPECT_STREQ(instance->viewName, "test view");
    // The system's selection colours are the defaults with a host record; without one the style is
    // all zeros.
    EXPECT_EQ(instance->highlightStyle.textColor, GetSysColor(COLOR_HIGHLIGHTTEXT));
    EXPECT_EQ(instance->highlightStyle.backgroundColor, GetSysColor(COLOR_HIGHLIGHT));
    DestroyWindow(second);
}

struct ViewKindCase {
    const char* name;
    LRESULT answer;
    bool write;
    LONG written;
    LONG expectedKind;
    WPARAM expectedNameQuery;
};

// The reply counts before the value: with an answer of 0, the 5 written is ignored and the kind is
// 1. With an answer of 1 the value is taken as it stands, 0 if the host wrote none. Kind 0 leads
// to HQ_VIEW_NAME_1, kinds 1 and 3 to HQ_VIEW_NAME_2.
TEST_F(EngineWindow, ViewKindFollowsTheHostsAnswer) {
    const ViewKindCase cases[] = {
        {"no answer, value written", 0, true, 5, 1, HQ_VIEW_NAME_2},
        {"answer without writing", 1, false, 0, 0, HQ_VIEW_NAME_1},
        {"answer with a value", 1, true, 3, 3, HQ_VIEW_NAME_2},
        {"answer with zero", 1, true, 0, 0, HQ_VIEW_NAME_1},
    };
    for (const ViewKindCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScripts();
        hostScript.viewKindAnswer = c.answer;
        hostScript.writeViewKind = c.write;
        hostScript.viewKind = c.written;
        HWND window = CreateEngineWindow(host, &record);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(InstanceOf(window)->viewKind, c.expectedKind);
        auto asked = hostLog.Only(HM_NOTIFY);
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[1].wParam, c.expectedNameQuery);
        DestroyWindow(window);
    }
}

// Of 70 characters the last 7 are lost. With fillArea the host leaves no zero in its 76 bytes, so
// the engine must bound its own reading and still end its copy with a zero.
TEST_F(EngineWindow, ViewNameIsCutTo63Characters) {
    struct Case {
        const char* name;
        std::string text;
        bool fillArea;
        std::string expected;
    } cases[] = {
        {"empty", "", false, ""},
        {"63 characters", std::string(63, 'a'), false, std::string(63, 'a')},
        {"70 characters", std::string(70, 'b'), false, std::string(63, 'b')},
        {"76 bytes without a zero", "", true, std::string(63, 'n')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScripts();
        hostScript.viewName = c.text;
        hostScript.fillViewNameArea = c.fillArea;
        HWND window = CreateEngineWindow(host, &record);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(std::string(InstanceOf(window)->viewName), c.expected);
        DestroyWindow(window);
    }
}

// With no record there is no host to ask. The window takes over the value in its parent's slot 0
// and still gets an instance, with null host fields.
TEST_F(EngineWindow, WithoutHostRecordCopiesTheParentSlotAndAsksNothing) {
    SetWindowLongA(host, 0, 0x1234);
    hostLog.Clear();
    HWND window = CreateEngineWindow(host, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetWindowLongA(window, 0), 0x1234);
    EXPECT_TRUE(hostLog.entries.empty());
    EngineInstance* instance = InstanceOf(window);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->hostWindow, nullptr);
    EXPECT_EQ(instance->hostRecord, nullptr);
    const HighlightStyle zero = {};
    EXPECT_EQ(memcmp(&instance->highlightStyle, &zero, sizeof zero), 0);
    DestroyWindow(window);
}

// The failed allocation must fail the whole creation and leave no block behind.
TEST_F(EngineWindow, CreationFailsWhenTheInstanceCannotBeHad) {
    long liveBefore = MemLiveBlocks();
    MemFaultSet({1, false});
    HWND window = CreateEngineWindow(host, &record);
    MemFaultReset();
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(MemLiveBlocks(), liveBefore);
}

TEST_F(EngineWindow, DestroyTakesTheViewerFirstAndFreesEverything) {
    // Counted before the window exists, so the final comparison covers the instance, the
    // dictionary's term and the copied option array alike.
    long liveBefore = MemLiveBlocks();
    HWND window = CreateEngineWindow(host, &record);
    ASSERT_NE(window, nullptr);
    EngineInstance* instance = InstanceOf(window);
    HWND viewer = CreateWindowExA(0, TQ_VIEWER_CLASS, nullptr, WS_CHILD, 0, 0, 10, 10, window,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    instance->viewerWindow = viewer;
    instance->dictionary.AddTerm("budget", -1);
    LONG array[] = {2, 10, 20};
    EXPECT_EQ(SendMessageA(window, VWM_OPTION, VWO_CACHED_2, reinterpret_cast<LPARAM>(array)), 1);
    viewerLog.Clear();

    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_FALSE(IsWindow(viewer));
    EXPECT_EQ(viewerLog.Count(WM_DESTROY), 1u);
    EXPECT_EQ(MemLiveBlocks(), liveBefore);
}

TEST_F(EngineWindow, MessagesAfterDestroyGoToDefWindowProc) {
    // Sending WM_DESTROY drops the instance but leaves the window alive, so messages can still
    // reach it. Both get 0, DefWindowProc's answer to messages it does not know, where a live
    // engine answers 1.
    SendMessageA(engine, WM_DESTROY, 0, 0); // as a host might, by mistake
    EXPECT_EQ(Instance(), nullptr);
    EXPECT_EQ(Send(VEM_ACCEPT), 0);
    EXPECT_EQ(Send(VEM_CONTROL, VEC_SHOW_FIRST_HIT), 0);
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

// The focus goes to the window the viewer names. When it names none, the viewer itself does not
// get the focus instead.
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

// An lParam of 1 is no readable address, so each send faults when the style is read. The engine
// catches it, answers 0 and posts one failure.
TEST_F(EngineWindow, AThousandFaultsAreReportedAndTheWindowKeepsWorking) {
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(Send(VEM_SET_HIGHLIGHT_STYLE, 0, 1), 0) << "fault " << i;
    EXPECT_EQ(DrainAndCountFailures(), 1000u);
    HighlightStyle style = {RGB(1, 2, 3), RGB(4, 5, 6), {}};
    EXPECT_EQ(Send(VEM_SET_HIGHLIGHT_STYLE, 0, reinterpret_cast<LPARAM>(&style)), 1);
    EXPECT_EQ(Instance()->highlightStyle.textColor, RGB(1, 2, 3));
}

// The viewer's procedure faults inside the engine's own send, so the engine's handler catches it
// and the command is answered 0. Once the viewer behaves, the same command gets 7.
TEST_F(EngineWindow, AFaultInsideTheViewerIsCaughtByTheEngine) {
    AttachViewer();
    viewerScript.faultOnCommand = true;
    EXPECT_EQ(Send(VEM_CMD_4502, 1, 0), 0);
    EXPECT_EQ(DrainAndCountFailures(), 1u);
    viewerScript.faultOnCommand = false;
    EXPECT_EQ(Send(VEM_CMD_4502, 1, 0), 7);
}

TEST_F(EngineWindow, AFaultDuringCreationIsNotReported) {
    hostScript.viewName = std::string();
    // The host's own fault inside its answer to the first question.
    struct FaultingHost {
        // A static member can serve as a window procedure. Only the kind question faults; the name
        // question falls to DefWindowProcA.
        static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
            if (message == HM_NOTIFY && wParam == HQ_VIEW_KIND)
                RaiseAccessViolation();
            return DefWindowProcA(window, message, wParam, lParam);
        }
    };
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = FaultingHost::Proc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "tqFaultingHost";
    RegisterClassA(&windowClass);
    HWND faulting = CreateWindowExA(0, "tqFaultingHost", nullptr, WS_OVERLAPPEDWINDOW, 0, 0, 10, 10,
                                    nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    HostCreateRecord faultingRecord = MakeHostRecord(faulting);
    HWND window = CreateEngineWindow(host, &faultingRecord);
    EXPECT_NE(window, nullptr); // the creation goes on
    // Unlike a fault in a later message, this one posts nothing.
    EXPECT_EQ(DrainAndCountFailures(), 0u);
    DestroyWindow(window);
    DestroyWindow(faulting);
}

#ifdef _WIN32
DWORD WINAPI DoNothing(LPVOID) {
    return 0;
}

TEST(EngineLibrary, AHostLoadsTheDllAndDrivesTheClassFromOutside) {
    HMODULE library = LoadLibraryA("tqxmlview.dll");
    ASSERT_NE(library, nullptr);
    FARPROC procedure = GetProcAddress(library, "VEWndProc");
    ASSERT_NE(procedure, nullptr);
    WNDCLASSA info;
    ASSERT_TRUE(GetClassInfoA(library, TQ_ENGINE_CLASS, &info));
    EXPECT_EQ(reinterpret_cast<void*>(info.lpfnWndProc), reinterpret_cast<void*>(procedure));
    EXPECT_EQ(info.cbWndExtra, 8);
    // Without CS_GLOBALCLASS the class belongs to the DLL's module, so the creation below must
    // pass library as its instance.
    EXPECT_EQ(info.style, 0u);
    EXPECT_EQ(info.hbrBackground, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(6)));

    // A thread attach finds the class and registers nothing new.
    HANDLE thread = CreateThread(nullptr, 0, DoNothing, nullptr, 0, nullptr);
    // The attach notice runs before the thread's own function, so it has been handled once the
    // thread ends.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    WNDCLASSA again;
    ASSERT_TRUE(GetClassInfoA(library, TQ_ENGINE_CLASS, &again));
    EXPECT_EQ(again.lpfnWndProc, info.lpfnWndProc);

    ResetScripts();
    HWND host = CreateHostWindow();
    HostCreateRecord record = MakeHostRecord(host);
    HWND engine = CreateWindowExA(0, TQ_ENGINE_CLASS, nullptr, WS_CHILD, 0, 0, 100, 100, host,
                                  nullptr, library, &record);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(hostLog.Only(HM_NOTIFY).size(), 2u);
    EXPECT_EQ(SendMessageA(engine, VEM_ACCEPT, 0, 0), 1);
    EXPECT_EQ(SendMessageA(engine, VEM_CONTROL, VEC_SHOW_FIRST_HIT, 0), 1);
    EXPECT_TRUE(DestroyWindow(engine));
    DestroyWindow(host);
}
#endif

} // namespace
