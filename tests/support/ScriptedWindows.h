// A scripted host, on the host kit's host window, and a scripted tqVAPI viewer that record
// every message they receive.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/HostWindow.h"
#include "kit/MessagePump.h"
#include "tqxmlview.h"

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool posted;
    std::vector<uint8_t> record; // a copy of what lParam pointed to, for the records we know
    std::string text;            // a copy of a path or name the record named, where there is one
};

struct MessageLog {
    std::vector<Received> entries;
    void Clear() { entries.clear(); }
    // The entries with a message in [first, last], in order.
    std::vector<Received> Only(UINT first, UINT last) const;
    std::vector<Received> Only(UINT message) const { return Only(message, message); }
    size_t Count(UINT message) const { return Only(message).size(); }
};

// How the scripted viewer behaves; reset by ResetScripts().
struct ViewerScript {
    LRESULT displayAnswer = 1;
    bool nameFocusWindow = true; // VWQ_FOCUS_WINDOW names the viewer itself
    HWND focusWindow = nullptr;  // when set, named instead of the viewer
    LRESULT focusAnswer = 1;
    LRESULT optionAnswer[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    LRESULT commandAnswer = 7;         // translated commands answer this
    bool failCreate = false;           // WM_CREATE answers -1
    bool faultOnCommand = false;       // translated commands raise an access violation
    bool sendDocumentOnDisplay = true; // read documentPath and hand it over in chunks
    uint32_t chunkSize = 4096;
    std::string chunkOnHit; // when set, handed over as a chunk from inside each hit request
    // When set, called inside each hit request before chunkOnHit goes, with the number of hit
    // requests viewerLog holds, this one included.
    std::function<void(HWND engine, int hit)> onHit;
    // Nonzero: chunks go as VWN_TEXT_ENCODED with this code page, and again as VWN_TEXT when
    // that is answered 0; the answers are kept in encodedAnswers.
    WPARAM codePage = 0;
    std::vector<LRESULT> encodedAnswers;
};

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
extern MessageLog viewerLog;
extern ViewerScript viewerScript;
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
using hostkit::PumpFor;
using hostkit::PumpOnce;
using hostkit::PumpUntil;
// The live scripted viewer that is a child of an engine window, if any.
HWND ViewerOf(HWND engine);
// Raises a real access violation.
void RaiseAccessViolation();
// Sends a highlight-file open command for path.
LRESULT SendOpen(HWND engine, const char* path);
