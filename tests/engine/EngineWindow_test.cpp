// The engine window's instance record: what creation fills in, what teardown frees.
#include <windows.h>

#include <cstring>
#include <string>

#include "support/EngineFixture.h"
#include "support/EngineInsides.h"
#include "support/MessageSequence.h"

namespace {

using EngineWindowInside = Inspecting<EngineFixture>;

TEST_F(EngineWindowInside, CreationFillsTheInstanceFromTheRecord) {
    HWND second = CreateEngineWindow(host, &record);
    ASSERT_NE(second, nullptr);
    EngineInstance* instance = InstanceOf(second);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->engineWindow, second);
    EXPECT_EQ(instance->hostWindow, host);
    EXPECT_EQ(instance->hostRecord, &record);
    EXPECT_EQ(instance->moduleHandle, record.moduleHandle);
    EXPECT_STREQ(instance->viewName, "test view");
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

TEST_F(EngineWindowInside, ViewKindFollowsTheHostsAnswer) {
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
        EXPECT_TRUE(
            SequenceIs(hostLog.Only(HM_NOTIFY), {{HM_NOTIFY, kWParam, HQ_VIEW_KIND},
                                                 {HM_NOTIFY, kWParam, c.expectedNameQuery}}));
        DestroyWindow(window);
    }
}

TEST_F(EngineWindowInside, ViewNameIsCutTo63Characters) {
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

// The kit's host (hitview's) answers the name query itself and keeps within the record; under
// the sanitizers a byte written past it ends the test.
TEST_F(EngineWindowInside, KitHostCutsALongViewNameToTheRecord) {
    hostkit::HostBehaviour behaviour;
    behaviour.viewName = std::string(100, 'k');
    HWND kitHost = hostkit::CreateHostWindow(behaviour);
    ASSERT_NE(kitHost, nullptr);
    HostCreateRecord kitRecord = hostkit::MakeHostRecord(kitHost);
    HWND window = CreateEngineWindow(kitHost, &kitRecord);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(std::string(InstanceOf(window)->viewName), std::string(63, 'k'));
    DestroyWindow(window);
    DestroyWindow(kitHost);
}

TEST_F(EngineWindowInside, WithoutHostRecordCopiesTheParentSlotAndAsksNothing) {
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

TEST_F(EngineWindowInside, CreationFailsWhenTheInstanceCannotBeHad) {
    long liveBefore = MemLiveBlocks();
    MemFaultSet({1, false});
    HWND window = CreateEngineWindow(host, &record);
    MemFaultReset();
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(MemLiveBlocks(), liveBefore);
}

TEST_F(EngineWindowInside, DestroyTakesTheViewerFirstAndFreesEverything) {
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

TEST_F(EngineWindowInside, MessagesAfterDestroyGoToDefWindowProc) {
    SendMessageA(engine, WM_DESTROY, 0, 0); // as a host might, by mistake
    EXPECT_EQ(Instance(), nullptr);
    EXPECT_EQ(Send(VEM_ACCEPT), 0);
    EXPECT_EQ(Send(VEM_CONTROL, VEC_SHOW_FIRST_HIT), 0);
}

TEST_F(EngineWindowInside, AThousandFaultsAreReportedAndTheWindowKeepsWorking) {
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(Send(VEM_SET_HIGHLIGHT_STYLE, 0, 1), 0) << "fault " << i;
    }
    EXPECT_EQ(DrainAndCountFailures(), 1000u);
    ExpectFailureReports(1000);
    HighlightStyle style = {RGB(1, 2, 3), RGB(4, 5, 6), {}};
    EXPECT_EQ(Send(VEM_SET_HIGHLIGHT_STYLE, 0, reinterpret_cast<LPARAM>(&style)), 1);
    EXPECT_EQ(Instance()->highlightStyle.textColor, RGB(1, 2, 3));
}

} // namespace
