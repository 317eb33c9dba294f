// A scripted host, on the host kit's host window, that records every message it receives.
#include "support/ScriptedWindows.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kit/EngineWindows.h"
#include "support/TestLibraries.h"

// Plays the host around an engine window: messages pass from the host kit's window through the
// answer function set up in CreateHostWindow to ScriptedHostAnswer, which logs them in hostLog and
// replies from hostScript. The display callback takes its own path, through ScriptedDisplay. All
// hosts share these globals, so ResetScripts belongs before a test's own settings.
MessageLog hostLog;
HostScript hostScript;
int displayCallbackCalls = 0;

namespace {

// Incoming records are copied into the log entry before a reply is written over them, so a test
// sees what the engine sent and not what the host answered.
LRESULT ScriptedHostAnswer(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Received& entry = hostLog.Add(window, message, wParam, lParam);

    if (message == WM_NOTIFY) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        entry.record = CopyRecord<NMHDR>(lParam);
        // The generic header stored above is replaced by the fuller record that this code carries.
        if (header->code == static_cast<UINT>(NM_KEYDOWN)) {
            entry.record = CopyRecord<NMKEY>(lParam);
            return hostScript.keyDownAnswer;
        }
        if (header->code == static_cast<UINT>(NM_CHAR)) {
            entry.record = CopyRecord<NMCHAR>(lParam);
            return 1;
        }
        return hostScript.notifyAnswer;
    }
    if (message != HM_NOTIFY) {
        return hostScript.otherAnswer;
    }
    // A posted notification is logged and answered 0 without using lParam as a pointer.
    if (entry.posted) {
        return 0;
    }
    switch (wParam) {
    case HQ_VIEW_KIND:
        if (hostScript.writeViewKind) {
            *reinterpret_cast<LONG*>(lParam) = hostScript.viewKind;
        }
        return hostScript.viewKindAnswer;
    case HQ_VIEW_NAME_1:
    case HQ_VIEW_NAME_2: {
        SizedText* text = reinterpret_cast<SizedText*>(lParam);
        entry.record = CopyRecord<SizedText>(lParam);
        if (hostScript.fillViewNameArea) {
            // Fills the area to its last byte, leaving no terminator in it.
            memset(text->text, 'n', sizeof text->text);
        } else {
            memcpy(text->text, hostScript.viewName.data(),
                   std::min(hostScript.viewName.size(), sizeof text->text));
        }
        return 1;
    }
    case HQ_DISPLAY_VALUE:
        entry.record = CopyRecord<LONG>(lParam);
        *reinterpret_cast<LONG*>(lParam) = hostScript.displayValue;
        return hostScript.displayValueAnswer;
    default:
        return 0;
    }
}

// Calls are counted before the fault, so a faulting callback shows in the count too. With no path
// scripted, the record keeps the path it came with, while the status is written either way.
void ScriptedDisplay(HostCreateRecord*, DisplayCallbackRecord* record) {
    ++displayCallbackCalls;
    if (hostScript.callbackFaults) {
        RaiseAccessViolation();
    }
    if (!hostScript.callbackPath.empty()) {
        strcpy(record->documentPath, hostScript.callbackPath.c_str());
    }
    record->status = hostScript.callbackStatus;
}

} // namespace

// Covers the viewer's state as well, so a test needs no separate ResetViewer call.
void ResetScripts() {
    hostLog.Clear();
    ResetViewer();
    hostScript = HostScript();
    displayCallbackCalls = 0;
}

void RegisterTestClasses() {
    TestEngine();
    RegisterScriptedViewer();
}

// A message that answer takes never reaches hostLog, since logging happens in ScriptedHostAnswer.
HWND CreateHostWindow(std::function<bool(const hostkit::HostMessage&, LRESULT*)> answer) {
    RegisterTestClasses();
    hostkit::HostBehaviour behaviour;
    behaviour.answer = [answer](const hostkit::HostMessage& m, LRESULT* result) {
        if (answer && answer(m, result)) {
            return true;
        }
        // System messages other than WM_NOTIFY are declined here and stay unlogged.
        if (m.message != WM_NOTIFY && m.message < WM_USER) {
            return false;
        }
        *result = ScriptedHostAnswer(m.window, m.message, m.wParam, m.lParam);
        return true;
    };
    behaviour.onDisplay = ScriptedDisplay;
    return hostkit::CreateHostWindow(behaviour);
}

// Registers the classes first, as CreateHostWindow does, so either function can be called first.
HWND CreateEngineWindow(HWND parent, HostCreateRecord* record, int width, int height) {
    RegisterTestClasses();
    return hostkit::CreateEngineWindow(TestEngine(), parent, record, width, height, WS_CHILD, 77);
}

LRESULT SendOpen(HWND engine, const char* path) {
    return hostkit::OpenHighlightFile(engine, path);
}
