// The host side of the engine's contracts, in the order a host meets them: creation with
// its questions, the open command, the timer tick with the display callback, the display.
#include "EngineRoad.h"

#include "EngineLimits.h"
#include "ExitStatus.h"

#include "ReferenceViewer.h"
#include "ReferenceViewerSettings.h"
#include "ViewerDocument.h"
#include "engine/EngineWindow.h"

#include <tqxmlview.h>

#include <cstring>

namespace {

// Shows one highlighted document through the engine and reports how it went. RunEngineRoad
// registers the classes, creates a host window and the engine as its child, sends the open command
// and dispatches messages until the display callback has run, a failure was reported or the time
// is up. Meanwhile HostProc answers the engine's questions, and the callbacks leave their findings
// in a Road, reached through activeRoad or a context pointer. Since activeRoad is a single global,
// only one run can be under way.
const char kHostClass[] = "hitview.host";
const char kViewName[] = "hitview";

// The one road under way: window procedures and callbacks find it here.
struct Road {
    // Borrowed from the caller, who must keep it alive until RunEngineRoad returns.
    const RoadOptions* options = nullptr;
    // Set by OnDisplay; it ends the wait in RunEngineRoad.
    bool callbackCalled = false;
    // Separate from callbackCalled, because the callback may run without the viewer ever giving an
    // answer.
    bool displayAnswered = false;
    LRESULT displayAnswer = 0;
    HWND viewer = nullptr;
    // Set when the engine reports HN_STATUS_FAILED, so that the wait ends without running into the
    // timeout.
    bool failurePosted = false;
};
Road* activeRoad = nullptr;

// For HM_NOTIFY, wParam selects the question and lParam carries its argument. Without an active
// road there is nowhere to note a status, so the message gets default handling.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != HM_NOTIFY || !activeRoad) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    switch (wParam) {
    case HQ_VIEW_KIND:
        return 0; // no kind of our own: the engine takes 1
    case HQ_VIEW_NAME_1:
    case HQ_VIEW_NAME_2: {
        SizedText* name = reinterpret_cast<SizedText*>(lParam);
        // The name takes 8 bytes with its terminator; a smaller buffer is left untouched.
        if (name && name->capacity >= sizeof kViewName) {
            std::memcpy(name->text, kViewName, sizeof kViewName);
        }
        return 1;
    }
    case HQ_DISPLAY_VALUE:
        return 0;
    case HN_STATUS:
        if (lParam == HN_STATUS_FAILED) {
            activeRoad->failurePosted = true;
        }
        return 0;
    default:
        return 0;
    }
}

// The engine hands the viewer the link exactly as it converted it; here it becomes the
// path on this system, in the buffer the engine lends for it.
LONG CALLBACK OnDisplay(HostCreateRecord*, DisplayCallbackRecord* display) {
    if (!activeRoad || !display) {
        return 0;
    }
    activeRoad->callbackCalled = true;
    const DocumentLocation& document = activeRoad->options->document;
    // The path is replaced only if the engine's text is the conversion worked out beforehand in
    // engineText; any other text stays as it is. The length must be below the buffer size, not
    // equal to it, because the terminating null is copied too.
    if (display->documentPath && document.engineText == display->documentPath &&
        document.path.size() < TQ_DOCUMENT_PATH_SIZE) {
        std::memcpy(display->documentPath, document.path.c_str(), document.path.size() + 1);
    }
    display->status = 1; // ask for the highlight style
    return 0;
}

// The context is the Road given in settings.context, so hits reach the caller's handler without
// going through activeRoad.
void CALLBACK OnHit(void* context, LONG offset, DWORD length, const char* text) {
    const Road* road = static_cast<const Road*>(context);
    if (road->options->onHit) {
        road->options->onHit(offset, length, text);
    }
}

// Only stores the answer; RunEngineRoad judges it once the queue is empty.
void CALLBACK OnDisplayAnswered(void* context, HWND viewer, LRESULT answer) {
    Road* road = static_cast<Road*>(context);
    road->displayAnswered = true;
    road->displayAnswer = answer;
    road->viewer = viewer;
}

bool RegisterClasses(HINSTANCE instance) {
    RegisterEngineClass(instance);
    if (!RegisterReferenceViewer(instance)) {
        return false;
    }
    WNDCLASSA existing;
    // The class outlives a run, and registering it again would fail. A later run in the same
    // process therefore accepts the one it finds.
    if (GetClassInfoA(instance, kHostClass, &existing)) {
        return true;
    }
    WNDCLASSA hostClass;
    std::memset(&hostClass, 0, sizeof hostClass);
    hostClass.lpfnWndProc = HostProc;
    hostClass.hInstance = instance;
    hostClass.lpszClassName = kHostClass;
    return RegisterClassA(&hostClass) != 0;
}

// Returns as soon as the queue is empty, without waiting; messages posted by the handlers it runs
// are dispatched as well.
void DispatchPending() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&message);
    }
}

// Clears activeRoad on every way out of RunEngineRoad. If it stayed set, later runs would be
// refused and callbacks would find a dead Road.
struct ActiveRoadScope {
    explicit ActiveRoadScope(Road& road) { activeRoad = &road; }
    ~ActiveRoadScope() { activeRoad = nullptr; }
};

RoadResult Failure(int status, const std::string& error) {
    return RoadResult{status, error};
}

// Without a viewer, only the path from the options can be named. Otherwise the message names the
// viewer's own path and follows the outcome of its last stream.
std::string DisplayFailure(const RoadOptions& options, const ViewerDocument* viewer) {
    std::string path = options.document.path;
    if (!viewer) {
        return "the document " + path + " could not be displayed";
    }
    switch (viewer->LastStream().outcome) {
    case StreamOutcome::CannotOpen:
        return "cannot read the document " + viewer->Path();
    case StreamOutcome::ReadFailed:
        return "reading the document " + viewer->Path() + " failed part of the way";
    case StreamOutcome::TooLong:
        return "the text of " + viewer->Path() + " is longer than the engine's 2 GiB of offsets";
    default:
        return "the document " + viewer->Path() + " could not be displayed";
    }
}

} // namespace

RoadResult RunEngineRoad(const RoadOptions& options) {
    // Handlers such as onDisplayed run while the road is active, so a call made from one of them
    // ends here instead of replacing the Road in use.
    if (activeRoad) {
        return Failure(kExitEngine, "the engine is already showing a document");
    }
    std::string refusal = PathRefusal(options.highlightPath, options.document.path);
    if (!refusal.empty()) {
        return Failure(kExitUnusable, refusal);
    }
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (!RegisterClasses(instance)) {
        return Failure(kExitEngine, "the window classes could not be registered");
    }
    Road road;
    road.options = &options;
    // Set before the windows are created, because the engine already puts its questions to the
    // host during creation. It is declared after road, so activeRoad is cleared before the Road
    // goes away.
    ActiveRoadScope scope(road);

    HWND host = CreateWindowExA(0, kHostClass, "hitview", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600,
                                nullptr, nullptr, instance, nullptr);
    if (!host) {
        return Failure(kExitEngine, "the host window could not be created");
    }
    HostCreateRecord record;
    std::memset(&record, 0, sizeof record);
    record.hostWindow = host;
    record.moduleHandle = instance;
    record.displayCallback = OnDisplay;
    ReferenceViewerSettings settings;
    std::memset(&settings, 0, sizeof settings);
    settings.magic = RV_SETTINGS_MAGIC;
    settings.chunkSize = DWORD(options.chunkSize);
    // A page of the document needs to know where each hit stands in its source.
    settings.flags = options.stream ? RVF_STREAM : RVF_SOURCES;
    // Hits are passed on only when streaming; otherwise the sink is null, even if the caller set
    // onHit.
    settings.hitSink = options.stream ? OnHit : nullptr;
    settings.displayNotify = OnDisplayAnswered;
    settings.context = &road;
    // The settings travel as plain bytes inside the creation record. The copy still points to
    // road, which therefore has to outlive the engine window.
    std::memcpy(record.viewerData, &settings, sizeof settings);

    HWND engine = CreateWindowExA(0, TQ_ENGINE_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600,
                                  host, nullptr, instance, &record);
    if (!engine) {
        DestroyWindow(host);
        return Failure(kExitEngine, "the engine window could not be created");
    }
    RoadResult result{kExitOk, std::string()};
    SendMessageA(engine, VEM_CONTROL, VEC_SHOW_FIRST_HIT, 0);
    OpenPathRecord pathRecord;
    pathRecord.path = options.highlightPath.c_str();
    OpenRequest request;
    request.reserved = 0;
    request.pathRecord = &pathRecord;
    if (!SendMessageA(engine, VEM_CONTROL, VEC_OPEN, reinterpret_cast<LPARAM>(&request))) {
        result = Failure(kExitEngine, "the engine did not open " + options.highlightPath);
    } else {
        // The display runs inside the dispatch of the timer tick that calls the display
        // callback; after it only what it posted (the go-to request, a failure status) is
        // left to dispatch.
        DWORD started = GetTickCount();
        while (!road.callbackCalled && !road.failurePosted) {
            MSG message;
            if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageA(&message);
                continue;
            }
            // Reached only when no message is waiting. Unsigned subtraction stays right when the
            // tick count wraps: from 0xFFFFFFF0 to 0x10 gives 32 ms.
            if (GetTickCount() - started > options.startTimeout) {
                break;
            }
            // Gives up the processor between looks at an empty queue.
            Sleep(1);
        }
        DispatchPending();
        const ViewerDocument* viewer = road.viewer ? GetViewerDocument(road.viewer) : nullptr;
        if (!road.callbackCalled) {
            result = Failure(kExitEngine,
                             "the engine did not start the display of " + options.document.path);
        } else if (!road.displayAnswered || road.displayAnswer != 1 || !viewer) {
            // Tells a document that could not be read from an engine that failed. CannotOpen, for
            // example, gives kExitUnusable, while a stream that was displayed but got an answer
            // other than 1 gives kExitEngine.
            bool unreadable = viewer && viewer->LastStream().outcome != StreamOutcome::Displayed &&
                              viewer->LastStream().outcome != StreamOutcome::Stopped;
            result =
                Failure(unreadable ? kExitUnusable : kExitEngine, DisplayFailure(options, viewer));
        } else if (options.onDisplayed) {
            // Called while the windows still exist. The handler should not keep the reference,
            // since they are destroyed right after.
            options.onDisplayed(*viewer);
        }
    }
    // The windows go while road is still in place, since their messages may yet reach the
    // callbacks. The last dispatch keeps leftovers out of the next run's queue.
    DestroyWindow(engine);
    DestroyWindow(host);
    DispatchPending();
    return result;
}
