// The display on the first timer tick after an open, and the viewer options replayed after it.
#include "engine/DeferredDisplay.h"

#include <stdint.h>
#include <string.h>

#include "engine/EngineInstance.h"
#include "engine/EngineWindow.h"
#include "engine/MatchingOptions.h"
#include "base/Memory.h"
#include "tqxmlview.h"

namespace {

const LONG kStatusPlain = 200; // with 0, the callback's way of saying "no highlight style"

void CallDisplayCallback(EngineInstance* instance, DisplayCallbackRecord* record) {
    DisplayCallbackProc callback =
        instance->hostRecord ? instance->hostRecord->displayCallback : nullptr;
    if (callback) { // a host without a callback simply leaves the status at 0
        callback(instance->hostRecord, record);
    }
}

// Copies the host's count-prefixed array. Refuses a negative count, and one whose byte size
// does not fit 32 bits, so that both builds answer alike.
LRESULT StoreOptionArray(OptionCache* options, const LONG* hostArray) {
    MemFree(options->arrayInProgress);
    options->arrayInProgress = nullptr;

    const LONG count = hostArray[0];
    if (count < 0 || static_cast<uint32_t>(count) > (UINT32_MAX - 4) / 4) {
        return 0;
    }
    const size_t bytes = static_cast<size_t>(count) * 4 + 4;
    LONG* copy = static_cast<LONG*>(MemAlloc(bytes));
    if (copy) {
        options->arrayInProgress = copy; // reading the host's words may fault
        memcpy(copy, hostArray, bytes);
        options->arrayInProgress = nullptr;
    }
    // A copy the viewer was never handed can go at once; the handed one waits for its
    // successor to be handed over.
    if (options->optionArray != options->handedArray) {
        MemFree(options->optionArray);
    }
    options->optionArray = copy;
    return 1;
}

void HandOverOptionArray(EngineInstance* instance, bool* ok) {
    OptionCache* options = &instance->options;
    *ok = SendToViewer(instance, VWM_OPTION, VWO_CACHED_2,
                       reinterpret_cast<LPARAM>(options->optionArray)) != 0;
    if (options->handedArray != options->optionArray) {
        MemFree(options->handedArray);
        options->handedArray = options->optionArray;
    }
}

} // namespace

namespace {

// The display itself, once its timer is stopped: true when the viewer displayed the document.
bool Display(EngineInstance* instance) {
    DisplayRequest request;
    memset(&request, 0, sizeof request);
    request.recordSize = sizeof(DisplayRequest);
    request.documentPath = DocumentPathOf(instance);
    request.pathFlags = instance->pathsUtf8 ? TQ_PATHS_UTF8 : 0;
    request.highlightFilePath = HighlightPathOf(instance);
    request.viewerBlock = instance->viewerBlock;

    LONG displayValue = 0;
    if (SendMessageA(instance->hostWindow, HM_NOTIFY, HQ_DISPLAY_VALUE,
                     reinterpret_cast<LPARAM>(&displayValue))) {
        request.displayValue = displayValue;
    }

    DisplayCallbackRecord record;
    memset(&record, 0, sizeof record);
    record.documentPath = request.documentPath;
    record.documentPathSize = instance->pathsUtf8 ? DocumentPathSizeOf(instance) : 0;
    CallDisplayCallback(instance, &record);

    if (record.status != 0 && record.status != kStatusPlain) {
        SendToViewer(instance, VWM_SET_HIGHLIGHT_STYLE, 0,
                     reinterpret_cast<LPARAM>(&instance->highlightStyle));
    }

    // The terms of earlier opens stay, but the document shown now is numbered from its own
    // first word, and its first hit is brought into view as the first of any would be.
    instance->dictionary.RestartCounts();
    RestartMatchingCounts(instance);
    instance->firstHitSent = 0;
    if (SendToViewer(instance, VWM_QUERY, VWQ_DISPLAY, reinterpret_cast<LPARAM>(&request)) != 1) {
        instance->failureReason = TQ_FAILURE_DOCUMENT_UNREADABLE;
        PostMessageA(instance->hostWindow, HM_NOTIFY, HN_STATUS, HN_STATUS_FAILED);
        return false;
    }
    ReplayOptions(instance);

    HWND focus = nullptr;
    if (SendToViewer(instance, VWM_QUERY, VWQ_FOCUS_WINDOW, reinterpret_cast<LPARAM>(&focus)) &&
        focus) {
        SetFocus(focus);
    }
    return true;
}

bool RunDisplay(EngineInstance* instance) {
    instance->displayRunning = 1;
    const bool displayed = Display(instance);
    instance->displayRunning = 0;
    return displayed;
}

} // namespace

void OnDisplayTimer(EngineInstance* instance, HWND window, UINT_PTR timerId) {
    if (!instance || instance->displayStarted || !DocumentPathOf(instance)[0]) {
        return;
    }
    instance->displayStarted = 1;
    KillTimer(window, timerId);
    RunDisplay(instance);
}

LRESULT DisplayNow(EngineInstance* instance, HWND window) {
    if (instance->displayRunning || instance->emittingHits || !DocumentPathOf(instance)[0]) {
        return 0;
    }
    if (!instance->displayStarted) {
        instance->displayStarted = 1;
        KillTimer(window, TQ_DISPLAY_TIMER_ID);
    }
    return RunDisplay(instance) ? 1 : TQ_DISPLAY_FAILED;
}

LRESULT OnOption(EngineInstance* instance, WPARAM subCode, LPARAM value) {
    OptionCache* options = &instance->options;
    switch (subCode) {
    case VWO_CACHED_1:
        options->optionValue = static_cast<LONG>(value);
        options->option1Pending = 1;
        return 1;
    case VWO_CACHED_2:
        return StoreOptionArray(options, reinterpret_cast<const LONG*>(value));
    case VWO_CACHED_3:
        options->option3Pending = 1;
        return 1;
    case VWO_CACHED_8:
        options->optionValue = static_cast<LONG>(value) & 2;
        options->option8Pending = 1;
        return 1;
    case VWO_CACHED_10:
        options->option10Pending = 1;
        return 1;
    default:
        return SendToViewer(instance, VWM_OPTION, subCode, value);
    }
}

void ReplayOptions(EngineInstance* instance) {
    OptionCache* options = &instance->options;
    bool ok = true;
    if (options->option1Pending) {
        SendToViewer(instance, VWM_OPTION, VWO_CACHED_1, options->optionValue);
    }
    if (options->option8Pending) {
        ok = SendToViewer(instance, VWM_OPTION, VWO_CACHED_8, options->optionValue) != 0;
    }
    if (options->optionArray && ok) {
        HandOverOptionArray(instance, &ok);
    }
    if (options->option10Pending && ok) {
        ok = SendToViewer(instance, VWM_OPTION, VWO_CACHED_10, 1) != 0;
    }
    if (options->option3Pending && ok) {
        SendToViewer(instance, VWM_OPTION, VWO_CACHED_3, 0);
    }
}

void ReleaseOptionCache(OptionCache* options) {
    if (options->handedArray != options->optionArray) {
        MemFree(options->handedArray);
    }
    MemFree(options->optionArray);
    MemFree(options->arrayInProgress);
    options->optionArray = options->handedArray = options->arrayInProgress = nullptr;
}
