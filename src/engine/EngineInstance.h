// The per-window record of an engine window: everything one view keeps.
#pragma once

#include <windows.h>

#include "highlight/TermDictionary.h"
#include "tqxmlview.h"

struct FileStream;
class FoldedTerms;

#define TQ_VIEW_NAME_SIZE 64

// Viewer options held back until a display has succeeded, then replayed.
struct OptionCache {
    LONG optionValue; // shared by sub-codes 1 and 8
    LONG option1Pending;
    LONG option8Pending;
    LONG* optionArray; // owned copy of the sub-code 2 array: count, then count words
    LONG option10Pending;
    LONG option3Pending;
    // The copy the viewer was last handed; it may still hold it, so it lives until the
    // viewer has been handed its successor or the window goes.
    LONG* handedArray;
    // A copy being filled from the host's array; freed by the next option or at destroy
    // if reading the host's array faulted.
    LONG* arrayInProgress;
};

// The paths of an open by UTF-8 path, which may be far longer than the ANSI ones.
struct LongPaths {
    char highlightFilePath[TQ_LONG_PATH_SIZE];
    char documentPath[TQ_LONG_PATH_SIZE];
};

struct EngineInstance {
    HWND engineWindow;
    HWND hostWindow;
    HINSTANCE moduleHandle;
    HostCreateRecord* hostRecord; // not owned: the host keeps it alive
    FileStream* stream;           // the open command's own record while it reads; null otherwise
    uint32_t streamPosition;
    HWND viewerWindow;
    char documentPath[TQ_DOCUMENT_PATH_SIZE];
    TermDictionary dictionary;
    LONG displayStarted;
    char highlightFilePath[TQ_HIGHLIGHT_PATH_SIZE];
    HighlightStyle highlightStyle;
    LONG viewKind;
    char viewName[TQ_VIEW_NAME_SIZE];
    LONG showFirstHit;
    LONG firstHitSent;
    GotoRecord gotoRecord;
    BYTE viewerBlock[TQ_VIEWER_BLOCK_SIZE];
    OptionCache options;
    // Nonzero while the hits of a chunk are being sent, so a chunk the viewer hands over
    // from inside one of those sends cannot pull the hit list out from under the loop.
    LONG emittingHits;
    // Made at the first open by UTF-8 path, kept for the window's life; pathsUtf8 says
    // whether the latest open used them.
    LongPaths* longPaths;
    LONG pathsUtf8;
    LONG failureReason; // TQ_FAILURE_
    // Nonzero while a display runs, so that a display asked for from inside it (by the host's
    // callback or while the viewer hands over its text) cannot restart the viewer under it.
    LONG displayRunning;
    FoldedTerms* matching; // made when a host first sets a matching option
};

// The paths of the latest open, in the form it was given.
inline char* HighlightPathOf(EngineInstance* instance) {
    return instance->pathsUtf8 ? instance->longPaths->highlightFilePath
                               : instance->highlightFilePath;
}
inline char* DocumentPathOf(EngineInstance* instance) {
    return instance->pathsUtf8 ? instance->longPaths->documentPath : instance->documentPath;
}
inline size_t DocumentPathSizeOf(const EngineInstance* instance) {
    return instance->pathsUtf8 ? sizeof instance->longPaths->documentPath
                               : sizeof instance->documentPath;
}

// Slot 4 of the window's extra bytes holds the instance. Win32 wants every byte of a slot inside
// the extra bytes, so where a pointer is 8 bytes wide the class has 12 of them, not 8.
#define TQ_INSTANCE_SLOT 4
#define TQ_HOST_SLOT 0
#define TQ_WINDOW_EXTRA_BYTES (TQ_INSTANCE_SLOT + static_cast<int>(sizeof(LONG_PTR)))
