// The one scripted tqVAPI viewer of the tests, the fuzz targets and the benchmarks: it answers
// as its script says, hands a document over in chunks when asked to display, and records
// every message it receives.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/MessageLog.h"
#include "tqxmlview.h"

// How the scripted viewer behaves; reset by ResetViewer().
struct ViewerScript {
    LRESULT displayAnswer = 1;
    bool nameFocusWindow = true; // VWQ_FOCUS_WINDOW names the viewer itself
    HWND focusWindow = nullptr;  // when set, named instead of the viewer
    LRESULT focusAnswer = 1;
    LRESULT optionAnswer[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    LRESULT otherOptionAnswer = 1;     // options numbered 16 and up
    LRESULT commandAnswer = 7;         // translated commands answer this
    bool failCreate = false;           // WM_CREATE answers -1
    bool faultOnCommand = false;       // translated commands raise an access violation
    bool sendDocumentOnDisplay = true; // hand the document over in chunks
    // Handed over instead of the file the display request names. Each chunk goes in a block
    // of exactly its size, so that a read past its end is caught.
    std::optional<std::string> document;
    // Chunk sizes, used in turn; 0 sends an empty chunk of a document, one byte of a file.
    std::vector<uint32_t> chunkSizes = {4096};
    std::string chunkOnHit; // when set, handed over as a chunk from inside each hit request
    LONG chunkOnHitOffset = 500;
    // When set, called inside each hit request before chunkOnHit goes, with the number of hit
    // requests viewerLog holds, this one included.
    std::function<void(HWND engine, int hit)> onHit;
    // Nonzero: chunks go as VWN_TEXT_ENCODED with this code page, and again as VWN_TEXT when
    // that is answered 0; the answers are kept in encodedAnswers.
    WPARAM codePage = 0;
    std::vector<LRESULT> encodedAnswers;
    // False: nothing is recorded, and hit requests are only counted (a benchmark's viewer,
    // whose hits are the measured loop).
    bool record = true;
    // Called first with every message the viewer handles, while its records are alive.
    std::function<void(HWND viewer, UINT message, WPARAM wParam, LPARAM lParam)> inspect;
    // Called with the engine's answer to each chunk handed over.
    std::function<void(UINT message, WPARAM codePage, LRESULT answer)> onChunkAnswer;
};

extern MessageLog viewerLog;
extern ViewerScript viewerScript;
extern int64_t viewerHits; // hit requests since ResetViewer(), recorded or not

void ResetViewer();
// Registers the scripted viewer's class in this module, once.
void RegisterScriptedViewer();
// The live scripted viewer that is a child of an engine window, if any.
HWND ViewerOf(HWND engine);
// Raises a real access violation.
void RaiseAccessViolation();
