// A scripted host, on the host kit's host window, and the scripted tqVAPI viewer, that
// record every message they receive.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "kit/HostWindow.h"
#include "support/QueueDrain.h"
#include "support/ScriptedViewer.h"
#include "tqxmlview.h"

struct HostScript {
    LRESULT viewKindAnswer = 1;
    bool writeViewKind = true;
    LONG viewKind = 1;
    std::string viewName = "test view";
    bool fillViewNameArea = false; // write 76 non-zero bytes instead of viewName
    LRESULT displayValueAnswer = 1;
    LONG displayValue = 42;
    LRESULT keyDownAnswer = 0;   // the parent's answer to NM_KEYDOWN
    LRESULT notifyAnswer = 5;    // the parent's answer to other WM_NOTIFY
    LONG callbackStatus = 0;     // the display callback sets this status
    std::string callbackPath;    // when set, the display callback writes this path
    bool callbackFaults = false; // the display callback raises an access violation
    LRESULT otherAnswer = 9;     // any other message of the WM_USER range
};

extern MessageLog hostLog;
extern HostScript hostScript;
extern int displayCallbackCalls;

void ResetScripts();
// Registers the scripted viewer class in this module, once, and makes the engine class ready.
void RegisterTestClasses();
// A host window of the host kit that records what it receives in hostLog and answers as
// hostScript says; answer, when given, is asked first.
HWND CreateHostWindow(std::function<bool(const hostkit::HostMessage&, LRESULT*)> answer = nullptr);
using hostkit::MakeHostRecord;
// An engine window of the test engine as a child of parent, with record as its creation
// parameter.
HWND CreateEngineWindow(HWND parent, HostCreateRecord* record, int width = 300, int height = 200);
// Sends a highlight-file open command for path.
LRESULT SendOpen(HWND engine, const char* path);
