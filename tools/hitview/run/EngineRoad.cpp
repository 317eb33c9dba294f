// The host side of the engine's contracts, in the order a host meets them: creation with
// its questions, the open command, the timer tick with the display callback, the display.
#include "EngineRoad.h"

#include "check/EngineLimits.h"
#include "input/ExitStatus.h"
#include "print/Sink.h"

#include "kit/HostWindow.h"
#include "kit/MessagePump.h"
#include "kit/linked/LinkedEngine.h"
#include "viewer/window/ReferenceViewer.h"
#include "viewer/ReferenceViewerSettings.h"
#include "viewer/ViewerDocument.h"

#include <tqxmlview.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

const char kViewName[] = "hitview";

// The one road under way: the viewer's callbacks find it here.
struct Road {
    const RoadOptions* options = nullptr;
    DocumentLocation document; // the options' own, or the one the host's checks found
    Sink* sink = nullptr;
    uint64_t hits = 0;
    bool finished = false; // the sink's Finish was called
    bool written = true;   // and answered
    int writeError = 0;    // errno when it answered false
    bool callbackCalled = false;
    bool displayAnswered = false;
    LRESULT displayAnswer = 0;
    HWND viewer = nullptr;
    size_t faults = 0; // failure statuses this road's host window received
};
// One road at a time on each thread; roads on several threads run side by side.
thread_local bool roadUnderWay = false;

// The linked viewer keeps one list of its live windows for the process, unguarded: every call
// that makes, finds or destroys a viewer holds this while roads run on several threads.
std::mutex viewerList;

// The engine hands the viewer the link exactly as it converted it; here it becomes the
// path on this system, in the buffer the engine lends for it.
void OnDisplay(Road& road, DisplayCallbackRecord* display) {
    if (!display) {
        return;
    }
    road.callbackCalled = true;
    const DocumentLocation& document = road.document;
    if (display->documentPath && document.engineText == display->documentPath &&
        document.path.size() < TQ_DOCUMENT_PATH_SIZE) {
        std::memcpy(display->documentPath, document.path.c_str(), document.path.size() + 1);
    }
    display->status = 1; // ask for the highlight style
}

void CALLBACK OnDisplayAnswered(void* context, HWND viewer, LRESULT answer) {
    Road* road = static_cast<Road*>(context);
    road->displayAnswered = true;
    road->displayAnswer = answer;
    road->viewer = viewer;
}

// The one place a streamed hit is converted from the viewer's callback on its way to the
// sink.
void CALLBACK PushHit(void* context, LONG offset, DWORD length, const char* word) {
    Road* road = static_cast<Road*>(context);
    ++road->hits;
    road->sink->Matched(Hit{int64_t(offset), uint32_t(length), word});
}

// The document the viewer kept and its marks, pushed while the viewer still holds them.
void PushKept(Road& road, const ViewerDocument& viewer) {
    const std::string& text = viewer.Text();
    SinkDocument document;
    document.path = viewer.Path();
    document.text = &text;
    document.sources = &viewer.Sources();
    // A decoded page's source map does not count the file's bytes, which the page of
    // show --html copies: such a page is shown as its text.
    document.html =
        viewer.LastStream().format == DocumentFormat::Html && !TextIsDecoded(viewer.LastStream());
    document.utf8 = viewer.LastStream().utf8;
    document.hasColors = viewer.HasColors();
    document.textColor = viewer.Colors().text;
    document.backgroundColor = viewer.Colors().background;
    document.firstHit = viewer.GotoOffset();
    road.sink->Begin(document);
    for (const ViewerHit& mark : viewer.Hits().Marked()) {
        bool held = mark.offset >= 0 && uint64_t(mark.offset) + mark.length <= text.size();
        road.sink->Matched(
            Hit{mark.offset, mark.length, held ? text.data() + mark.offset : nullptr});
    }
    road.hits = viewer.Hits().Count();
}

RoadResult Failure(int status, const std::string& error) {
    return RoadResult{status, error};
}

// The host's checks that wait for the display timer; the document they found is the road's.
RoadResult HostChecks(const RoadOptions& options, Road& road) {
    if (!options.whileTimerRuns) {
        return RoadResult{kExitOk, std::string()};
    }
    CheckedDocument checked = options.whileTimerRuns();
    if (checked.status != kExitOk) {
        return Failure(checked.status, checked.error);
    }
    road.document = checked.document;
    std::string refusal = PathRefusal(options.highlightPath, road.document.path);
    return refusal.empty() ? RoadResult{kExitOk, std::string()} : Failure(kExitUnusable, refusal);
}

// The engine caught a fault in one of its handlers and posted the failure status.
RoadResult FaultReported(const RoadOptions& options) {
    return Failure(kExitEngine, "the engine reported a fault while it showed " +
                                    options.highlightPath + "; what it marked may be incomplete");
}

std::string DisplayFailure(const Road& road, const ViewerDocument* viewer) {
    std::string path = road.document.path;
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

// The road from the host's first question to the engine's last message.
RoadResult Drive(Road& road) {
    const RoadOptions& options = *road.options;
    if (roadUnderWay) {
        return Failure(kExitEngine, "the engine is already showing a document");
    }
    std::string refusal = PathRefusal(options.highlightPath, options.document.path);
    if (!refusal.empty()) {
        return Failure(kExitUnusable, refusal);
    }
    static const hostkit::EngineClass engineClass = hostkit::LinkedEngine();
    if (!engineClass || !RegisterReferenceViewer(GetModuleHandleA(nullptr))) {
        return Failure(kExitEngine, "the window classes could not be registered");
    }
    roadUnderWay = true;
    struct UnderWay {
        ~UnderWay() { roadUnderWay = false; }
    } underWay;

    hostkit::HostBehaviour behaviour;
    behaviour.viewName = kViewName;
    behaviour.onDisplay = [&road](HostCreateRecord*, DisplayCallbackRecord* display) {
        OnDisplay(road, display);
    };
    // Counted per road: the kit's own count is every host window's of the process.
    behaviour.answer = [&road](const hostkit::HostMessage& message, LRESULT*) {
        if (message.message == HM_NOTIFY && message.wParam == HN_STATUS &&
            message.lParam == HN_STATUS_FAILED) {
            ++road.faults;
        }
        return false;
    };
    HWND host = hostkit::CreateHostWindow(behaviour, "hitview");
    if (!host) {
        return Failure(kExitEngine, "the host window could not be created");
    }
    HostCreateRecord record = hostkit::MakeHostRecord(host);
    ReferenceViewerSettings settings = ReferenceViewerDefaults();
    settings.chunkSize = DWORD(options.chunkSize);
    // A page of the document needs to know where each hit stands in its source.
    settings.flags = (options.stream ? RVF_STREAM : RVF_SOURCES) |
                     (options.wordsByCharacter ? 0 : RVF_PLAIN_TEXT) | RVF_HIT_CONTEXT;
    settings.hitSink = options.stream ? PushHit : nullptr;
    settings.hitContext = &road;
    settings.displayNotify = OnDisplayAnswered;
    settings.context = &road;
    std::memcpy(record.viewerData, &settings, sizeof settings);

    auto faultReported = [&road] { return road.faults > 0; };
    HWND engine =
        hostkit::CreateEngineWindow(engineClass, host, &record, 800, 600, WS_CHILD | WS_VISIBLE);
    if (!engine) {
        DestroyWindow(host);
        return Failure(kExitEngine, "the engine window could not be created");
    }
    RoadResult result{kExitOk, std::string()};
    SendMessageA(engine, VEM_CONTROL, VEC_SHOW_FIRST_HIT, 0);
    if (options.matching &&
        SendMessageA(engine, VEM_CONTROL, VEC_SET_MATCHING, LPARAM(options.matching)) != 1) {
        DestroyWindow(engine);
        DestroyWindow(host);
        return Failure(kExitEngine, "the engine does not take the matching options");
    }
    bool opened;
    {
        std::lock_guard<std::mutex> held(viewerList);
        opened = hostkit::OpenHighlightFile(engine, options.highlightPath.c_str());
    }
    if (!opened) {
        RoadResult checked = HostChecks(options, road);
        // What the host's checks find says more than the engine's answer of 0.
        result = checked.status != kExitOk
                     ? checked
                     : Failure(kExitEngine, "the engine did not open " + options.highlightPath);
    } else if (RoadResult checked = HostChecks(options, road); checked.status != kExitOk) {
        result = checked;
    } else {
        if (options.stream) {
            road.sink->Begin(SinkDocument{road.document.path});
        }
        // The display runs inside the dispatch of the timer tick that calls the display
        // callback; after it only what it posted (the go-to request, a failure status) is
        // left to dispatch.
        hostkit::PumpUntil([&] { return road.callbackCalled || faultReported(); },
                           options.startTimeout);
        hostkit::Drain();
        const ViewerDocument* viewer = nullptr;
        if (road.viewer) {
            std::lock_guard<std::mutex> held(viewerList);
            viewer = GetViewerDocument(road.viewer);
        }
        if (!road.callbackCalled && faultReported()) {
            result = FaultReported(options);
        } else if (!road.callbackCalled) {
            result = Failure(kExitEngine,
                             "the engine did not start the display of " + road.document.path);
        } else if (!road.displayAnswered || road.displayAnswer != 1 || !viewer) {
            bool unreadable = viewer && viewer->LastStream().outcome != StreamOutcome::Displayed &&
                              viewer->LastStream().outcome != StreamOutcome::Stopped;
            result =
                Failure(unreadable ? kExitUnusable : kExitEngine, DisplayFailure(road, viewer));
        } else if (!options.stream) {
            PushKept(road, *viewer);
            road.written = road.sink->Finish(SinkSummary{true, road.hits});
            road.writeError = road.written ? 0 : errno;
            road.finished = true;
        }
    }
    {
        std::lock_guard<std::mutex> held(viewerList);
        DestroyWindow(engine);
    }
    hostkit::Drain();
    // A fault the engine caught leaves its answers incomplete, whatever came out before it.
    if (result.status == kExitOk && faultReported()) {
        result = FaultReported(options);
    }
    DestroyWindow(host);
    hostkit::Drain();
    return result;
}

} // namespace

RoadResult RunEngineRoad(const RoadOptions& options, Sink& sink) {
    Road road;
    road.options = &options;
    road.document = options.document;
    road.sink = &sink;
    RoadResult result = Drive(road);
    result.hits = road.hits;
    // A road that ends before its display, or streams, finishes its sink last.
    if (road.finished) {
        result.written = road.written;
        result.writeError = road.writeError;
    } else {
        result.written = sink.Finish(SinkSummary{result.status == kExitOk, road.hits});
        result.writeError = result.written ? 0 : errno;
    }
    return result;
}
