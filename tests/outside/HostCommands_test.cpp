// Host commands translated for the viewer, and the viewer's events and the keyboard relayed
// to the host and the parent, seen from outside.
#include <windows.h>

#include <commctrl.h>

#include <cstring>

#include "support/EngineFixture.h"
#include "support/MessageSequence.h"
#include "support/Records.h"

namespace {

using CommandTranslation = EngineFixture;

// A command sent to the engine and what should come of it. When reachesViewer is false,
// viewerMessage and viewerSubCode are not read. There is no field for the viewer's lParam because
// it must equal the one sent.
struct TranslationCase {
    UINT command;
    WPARAM subCode;
    LPARAM lParam;
    bool reachesViewer;
    UINT viewerMessage;
    WPARAM viewerSubCode;
    LRESULT answer;
};

const LRESULT kViewer = 7; // what the scripted viewer answers to a translated command

// The rows sit on the edges of each command's range and where the sub-code changes on the way. For
// VEM_CMD_4501, sub-code 1 becomes 3 and 2 becomes 4, the latter with lParam 0 or 2 but not -1 or
// 3. For VEM_CMD_4506, 1, 19, 22 and 28 pass unchanged, 20 and 21 change places, 29 to 32 become
// 31, 33, 32 and 34, and 33 is refused. VEM_ACCEPT and VEC_SHOW_FIRST_HIT answer 1 without the
// viewer.
const TranslationCase kCases[] = {
    {VEM_CMD_4501, 1, 55, true, VWM_CMD_4001, 3, kViewer},
    {VEM_CMD_4501, 2, 2, true, VWM_CMD_4001, 4, kViewer},
    {VEM_CMD_4501, 2, 0, true, VWM_CMD_4001, 4, kViewer},
    {VEM_CMD_4501, 2, 3, false, 0, 0, 0},
    {VEM_CMD_4501, 2, -1, false, 0, 0, 0},
    {VEM_CMD_4501, 0, 0, false, 0, 0, 0},
    {VEM_CMD_4501, 3, 0, false, 0, 0, 0},
    {VEM_CMD_4502, 1, 9, true, VWM_CMD_4002, 1, kViewer},
    {VEM_CMD_4502, 7, 9, true, VWM_CMD_4002, 7, kViewer},
    {VEM_CMD_4502, 8, 9, false, 0, 0, 0},
    {VEM_CMD_4503, 6, 1, true, VWM_CMD_4003, 6, kViewer},
    {VEM_CMD_4503, 7, 1, false, 0, 0, 0},
    {VEM_CMD_4504, 1, 4, true, VWM_CMD_4004, 1, kViewer},
    {VEM_CMD_4504, 2, 4, true, VWM_CMD_4004, 8, kViewer},
    {VEM_CMD_4504, 3, 4, false, 0, 0, 0},
    {VEM_CMD_4505, 4, 0, true, VWM_CMD_4005, 4, kViewer},
    {VEM_CMD_4505, 5, 0, false, 0, 0, 0},
    {VEM_CMD_4506, 1, 0, true, VWM_CMD_4006, 1, kViewer},
    {VEM_CMD_4506, 19, 0, true, VWM_CMD_4006, 19, kViewer},
    {VEM_CMD_4506, 20, 0, true, VWM_CMD_4006, 21, kViewer},
    {VEM_CMD_4506, 21, 0, true, VWM_CMD_4006, 20, kViewer},
    {VEM_CMD_4506, 22, 0, true, VWM_CMD_4006, 22, kViewer},
    {VEM_CMD_4506, 28, 0, true, VWM_CMD_4006, 28, kViewer},
    {VEM_CMD_4506, 29, 0, true, VWM_CMD_4006, 31, kViewer},
    {VEM_CMD_4506, 30, 0, true, VWM_CMD_4006, 33, kViewer},
    {VEM_CMD_4506, 31, 0, true, VWM_CMD_4006, 32, kViewer},
    {VEM_CMD_4506, 32, 0, true, VWM_CMD_4006, 34, kViewer},
    {VEM_CMD_4506, 33, 0, false, 0, 0, 0},
    {VEM_CMD_4506, static_cast<WPARAM>(0xFFFFFFFFu), 0, false, 0, 0, 0},
    {VEM_CMD_4507, 1, 3, true, VWM_CMD_4007, 3, kViewer},
    {VEM_CMD_4507, 3, 3, false, 0, 0, 0},
    {VEM_CMD_4509, 1, 0, false, 0, 0, 0},
    {VEM_ACCEPT, 12345, 0, false, 0, 0, 1},
    {VEM_CMD_4701, 9, 123, true, VWM_ADD_HIT, 9, 0}, // the scripted viewer answers hits with 0
    {VEM_CMD_4702, 0, 0, true, VWM_GOTO, 0, 0},
    {VEM_CMD_4703, 99, 5, true, VWM_CMD_4203, 99, kViewer},
    {VEM_CMD_4709, 0, 5, true, VWM_CMD_4209, 0, kViewer},
    {VEM_CMD_4711, 4, 6, true, VWM_CMD_4210, 4, kViewer},
    {VEM_CMD_4712, 4, 6, true, VWM_CMD_4211, 4, kViewer},
    {WM_USER + 4508, 1, 0, false, 0, 0, 0},
    {WM_USER + 4710, 1, 0, false, 0, 0, 0},
    {VEM_CONTROL, 5, 0, false, 0, 0, 0},
    {VEM_CONTROL, VEC_SHOW_FIRST_HIT, 0, false, 0, 0, 1},
};

TEST_F(CommandTranslation, EveryRowReachesTheViewerAsMapped) {
    AttachViewer();
    for (const TranslationCase& c : kCases) {
        SCOPED_TRACE(::testing::Message() << "command WM_USER+" << (c.command - WM_USER)
                                          << " sub-code " << c.subCode << " lParam " << c.lParam);
        viewerLog.Clear();
        EXPECT_EQ(Send(c.command, c.subCode, c.lParam), c.answer);
        // Stays empty for a refused command, so the comparison then checks that the viewer
        // received nothing.
        MessageSequence expected;
        if (c.reachesViewer) {
            expected.push_back({c.viewerMessage, kParameters | kSent, c.viewerSubCode, c.lParam});
        }
        // Takes in the whole range from WM_USER up, not just the expected message, so an extra or
        // wrongly numbered one fails the row too.
        EXPECT_TRUE(SequenceIs(viewerLog.Only(WM_USER, 0xFFFF), expected));
    }
}

TEST_F(CommandTranslation, WithoutViewerNothingIsSent) {
    for (const TranslationCase& c : kCases) {
        // The engine answers these two by itself, with 1 in some rows, so the 0 expected below
        // would not hold for them.
        if (c.command == VEM_ACCEPT || c.command == VEM_CONTROL) {
            continue;
        }
        SCOPED_TRACE(::testing::Message() << "command WM_USER+" << (c.command - WM_USER));
        EXPECT_EQ(Send(c.command, c.subCode, c.lParam), 0);
    }
    // A missing viewer is an ordinary case and not a fault: the commands answer 0 and post no
    // status.
    EXPECT_EQ(DrainAndCountFailures(), 0u);
}

// Both commands take a record through lParam, and here it is null. The fault is caught before
// anything goes to the viewer, the answer is 0, and each command posts a status of its own, hence
// two.
TEST_F(CommandTranslation, NullRecordsAreReportedAsFaults) {
    AttachViewer();
    EXPECT_EQ(Send(VEM_CMD_4507, 2, 0), 0);
    EXPECT_EQ(Send(VEM_SET_HIGHLIGHT_STYLE, 0, 0), 0);
    EXPECT_TRUE(viewerLog.Only(WM_USER, 0xFFFF).empty());
    EXPECT_EQ(DrainAndCountFailures(), 2u);
    ExpectFailureReports(2);
}

// Sub-code 2 arrives at the viewer unchanged, unlike sub-code 2 of VEM_CMD_4501, which becomes 4
// on the way.
TEST_F(CommandTranslation, ViewerCommand4001FromOutsidePassesOnlyWithSubCodeTwo) {
    AttachViewer();
    EXPECT_EQ(Send(VWM_CMD_4001, 1, 8), 0);
    EXPECT_TRUE(viewerLog.Only(VWM_CMD_4001).empty());
    EXPECT_EQ(Send(VWM_CMD_4001, 2, 8), 0); // the viewer's answer is dropped
    EXPECT_TRUE(SequenceIs(viewerLog.Only(VWM_CMD_4001), {{VWM_CMD_4001, kParameters, 2, 8}}));
}

// No viewer is attached: the test sends the notifications itself, and the relay works without one.
// The engine answers 0 whether or not it relays; VWN_EVENT 3 and VWN_EVENT_B 2 are dropped.
TEST_F(CommandTranslation, ViewerEventsAreRelayedToTheHost) {
    struct Case {
        UINT notification;
        WPARAM wParam;
        bool relayed;
        UINT hostMessage;
    } cases[] = {
        {VWN_EVENT, 1, true, HM_NOTIFY}, {VWN_EVENT, 2, true, HM_NOTIFY},
        {VWN_EVENT, 3, false, 0},        {VWN_EVENT_B, 1, true, HM_EVENT_B},
        {VWN_EVENT_B, 2, false, 0},      {VWN_RELAY, 6, true, HM_RELAY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "notification WM_USER+" << (c.notification - WM_USER)
                                          << " sub-code " << c.wParam);
        hostLog.Clear();
        EXPECT_EQ(Send(c.notification, c.wParam, 4321), 0);
        MessageSequence expected;
        if (c.relayed) {
            expected.push_back({c.hostMessage, kParameters | kSent, c.wParam, 4321});
        }
        EXPECT_TRUE(SequenceIs(hostLog.Only(WM_USER, 0xFFFF), expected));
    }
}

// The parent must see the engine as the sender, not the viewer inside it. hwndFrom changes from
// viewer to engine and idFrom from 0 to 77, while code stays 1234. The parent's answer goes back
// to the viewer.
TEST_F(CommandTranslation, ViewerNotificationsReachTheParentReaddressed) {
    HWND viewer = AttachViewer();
    NMHDR header = {viewer, 0, 1234};
    EXPECT_EQ(Send(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header)), hostScript.notifyAnswer);
    const std::vector<Received> received = hostLog.Only(WM_NOTIFY);
    ASSERT_TRUE(SequenceIs(received, {{WM_NOTIFY, kWParam, 77}}));
    const NMHDR seen = RecordOf<NMHDR>(received[0]);
    EXPECT_EQ(seen.hwndFrom, engine);
    EXPECT_EQ(seen.idFrom, 77u);
    EXPECT_EQ(seen.code, 1234u);
}

// Each key message yields one notification, whatever the parent answered to the one before. The
// log therefore holds the keys 0x41 and 0x42 and then the character, and the checks below begin at
// index 1, the key 0x42.
TEST_F(CommandTranslation, KeyboardInputBecomesNotificationsForTheParent) {
    hostScript.keyDownAnswer = 1;
    EXPECT_EQ(Send(WM_KEYDOWN, 0x41, MAKELPARAM(1, 0x1E)), 0);
    hostScript.keyDownAnswer = 0;
    Send(WM_KEYDOWN, 0x42, MAKELPARAM(1, 0x30));
    Send(WM_CHAR, 'x', 0);
    const std::vector<Received> received = hostLog.Only(WM_NOTIFY);
    ASSERT_TRUE(SequenceIs(received, {{WM_NOTIFY}, {WM_NOTIFY}, {WM_NOTIFY}}));
    const NMKEY key = RecordOf<NMKEY>(received[1]);
    EXPECT_EQ(key.hdr.hwndFrom, engine);
    EXPECT_EQ(key.hdr.idFrom, 77u);
    EXPECT_EQ(key.hdr.code, static_cast<UINT>(NM_KEYDOWN));
    EXPECT_EQ(key.nVKey, 0x42u);
    // The high word of the message's lParam. MAKELPARAM(1, 0x30) has 0x30 there, and the repeat
    // count 1 in the low word is left out.
    EXPECT_EQ(key.uFlags, 0x30u);
    const NMCHAR character = RecordOf<NMCHAR>(received[2]);
    EXPECT_EQ(character.hdr.code, static_cast<UINT>(NM_CHAR));
    EXPECT_EQ(character.ch, static_cast<UINT>('x'));
    EXPECT_EQ(character.dwItemPrev, 0u);
    EXPECT_EQ(character.dwItemNext, 0u);
}

TEST_F(CommandTranslation, FocusRelaysGoToTheWindowTheViewerNames) {
    EXPECT_EQ(Send(VEM_FOCUS_RELAY_1, 1, 2), 0); // no viewer
    AttachViewer();
    // A host window, so that the relayed message lands in hostLog and is answered with
    // otherAnswer. The engine must hand that answer back.
    HWND focus = CreateHostWindow();
    viewerScript.focusWindow = focus;
    hostLog.Clear();
    EXPECT_EQ(Send(VEM_FOCUS_RELAY_2, 3, 4), hostScript.otherAnswer);
    EXPECT_TRUE(SequenceIs(hostLog.Only(VEM_FOCUS_RELAY_2),
                           {{VEM_FOCUS_RELAY_2, kParameters | kWindow, 3, 4, focus}}));

    // With a viewer that names no window there is nowhere to relay to, and the answer is 0, as
    // without a viewer.
    viewerScript.nameFocusWindow = false;
    EXPECT_EQ(Send(VEM_FOCUS_RELAY_1, 1, 2), 0);
    viewerScript.nameFocusWindow = true;
    viewerScript.focusWindow = engine; // must not send the relay round for ever
    EXPECT_EQ(Send(VEM_FOCUS_RELAY_1, 1, 2), 0);
    DestroyWindow(focus);
}

} // namespace
