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

// The host of one engine window, which may serve road after road: its callbacks find the road
// under way here, and the viewer's settings point at it for the window's life.
struct Host {
    Road* road = nullptr;
    HWND window = nullptr;
    HWND engine = nullptr;
    HostCreateRecord record{};
    // What the engine window was made and opened for; a road that asks for the same finds it.
    std::string highlightPath;
    size_t chunkSize = 0;
    bool stream = false;
    bool wordsByCharacter = false;
    // The path the display callback wrote last, which the engine hands back the next time.
    std::string written;
};

// The engine hands the viewer the link exactly as it converted it; here it becomes the
// path on this system, in the buffer the engine lends for it.
// A display again on the same window finds there the path written for the one before.
void OnDisplay(Host& host, DisplayCallbackRecord* display) {
    Road* road = host.road;
    if (!display || !road) {
        return;
    }
    road->callbackCalled = true;
    const DocumentLocation& document = road->document;
    if (display->documentPath &&
        (document.engineText == display->documentPath ||
         (!host.written.empty() && host.written == display->documentPath)) &&
        document.path.size() < TQ_DOCUMENT_PATH_SIZE) {
        std::memcpy(display->documentPath, document.path.c_str(), document.path.size() + 1);
        host.written = document.path;
    }
    display->status = 1; // ask for the highlight style
}

void CALLBACK OnDisplayAnswered(void* context, HWND viewer, LRESULT answer) {
    Road* road = static_cast<Host*>(context)->road;
    if (!road) {
        return;
    }
    road->displayAnswered = true;
    road->displayAnswer = answer;
    road->viewer = viewer;
}

// The one place a streamed hit is converted from the viewer's callback on its way to the
// sink.
void CALLBACK PushHit(void* context, LONG offset, DWORD length, const char* word,
                      LONGLONG fileOffset, DWORD fileLength) {
    Road* road = static_cast<Host*>(context)->road;
    if (!road) {
        return;
    }
    ++road->hits;
    road->sink->Matched(Hit{int64_t(offset), uint32_t(length), word, int64_t(fileOffset),
                            uint32_t(fileLength), true});
}

// The document the viewer kept and its marks, pushed while the viewer still holds them.
void PushKept(Road& road, const ViewerDocument& viewer) {
    const std::string& text = viewer.Text();
    SinkDocument document;
    document.path = viewer.Path();
    document.text = &text;
    document.sources = &viewer.Sources();
    if (viewer.LastStream().reader) {
        document.formatted = &viewer.Formatted();
    }
    // A decoded page's source map does not count the file's bytes, which the page of
    // show --html copies: such a page is shown as its text.
    document.html =
        viewer.LastStream().format == DocumentFormat::Html && !TextIsDecoded(viewer.LastStream());
    document.utf8 = viewer.LastStream().utf8;
    document.format = viewer.LastStream().format;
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
    case StreamOutcome::Unreadable: {
        const FormatReader* reader = viewer->LastStream().reader;
        return std::string("cannot read the ") + (reader ? reader->name : "document") + " " +
               viewer->Path() + ": " + viewer->LastStream().problem;
    }
    default:
        return "the document " + viewer->Path() + " could not be displayed";
    }
}

// The engine and viewer classes, registered once for the process.
const hostkit::EngineClass* Classes() {
    static const hostkit::EngineClass engineClass = hostkit::LinkedEngine();
    if (!engineClass || !RegisterReferenceViewer(GetModuleHandleA(nullptr))) {
        return nullptr;
    }
    return &engineClass;
}

// Destroys what MakeEngine made, the engine window first, and dispatches what they leave.
void DestroyHost(Host& host) {
    if (host.engine) {
        DestroyWindow(host.engine);
        host.engine = nullptr;
        hostkit::Drain();
    }
    if (host.window) {
        DestroyWindow(host.window);
        host.window = nullptr;
        hostkit::Drain();
    }
    host.highlightPath.clear();
    host.written.clear();
}

// A host window and its engine window for options, bringing the first hit into view; empty
// with the failure otherwise.
RoadResult MakeEngine(const RoadOptions& options, Host& host) {
    const hostkit::EngineClass* engineClass = Classes();
    if (!engineClass) {
        return Failure(kExitEngine, "the window classes could not be registered");
    }
    hostkit::HostBehaviour behaviour;
    behaviour.viewName = kViewName;
    behaviour.onDisplay = [&host](HostCreateRecord*, DisplayCallbackRecord* display) {
        OnDisplay(host, display);
    };
    // Counted per road: the kit's own count is every host window's of the process.
    behaviour.answer = [&host](const hostkit::HostMessage& message, LRESULT*) {
        if (host.road && message.message == HM_NOTIFY && message.wParam == HN_STATUS &&
            message.lParam == HN_STATUS_FAILED) {
            ++host.road->faults;
        }
        return false;
    };
    host.window = hostkit::CreateHostWindow(behaviour, "hitview");
    if (!host.window) {
        return Failure(kExitEngine, "the host window could not be created");
    }
    host.record = hostkit::MakeHostRecord(host.window);
    ReferenceViewerSettings settings = ReferenceViewerDefaults();
    settings.chunkSize = DWORD(options.chunkSize);
    // A page of the document needs to know where each hit stands in its source.
    settings.flags = (options.stream ? RVF_STREAM | RVF_FILE_HITS : RVF_SOURCES) |
                     (options.wordsByCharacter ? 0 : RVF_PLAIN_TEXT) | RVF_HIT_CONTEXT;
    settings.fileHitSink = options.stream ? PushHit : nullptr;
    settings.hitContext = &host;
    settings.displayNotify = OnDisplayAnswered;
    settings.context = &host;
    std::memcpy(host.record.viewerData, &settings, sizeof settings);
    host.engine = hostkit::CreateEngineWindow(*engineClass, host.window, &host.record, 800, 600,
                                              WS_CHILD | WS_VISIBLE);
    if (!host.engine) {
        DestroyHost(host);
        return Failure(kExitEngine, "the engine window could not be created");
    }
    host.chunkSize = options.chunkSize;
    host.stream = options.stream;
    host.wordsByCharacter = options.wordsByCharacter;
    SendMessageA(host.engine, VEM_CONTROL, VEC_SHOW_FIRST_HIT, 0);
    if (options.matching &&
        SendMessageA(host.engine, VEM_CONTROL, VEC_SET_MATCHING, LPARAM(options.matching)) != 1) {
        DestroyHost(host);
        return Failure(kExitEngine, "the engine does not take the matching options");
    }
    return RoadResult{kExitOk, std::string()};
}

// What the display found, once it has run and what it posted has been dispatched; pushed to
// the sink of a kept road.
RoadResult AfterDisplay(Road& road) {
    const RoadOptions& options = *road.options;
    const bool faultReported = road.faults > 0;
    const ViewerDocument* viewer = road.viewer ? GetViewerDocument(road.viewer) : nullptr;
    if (!road.callbackCalled && faultReported) {
        return FaultReported(options);
    }
    if (!road.callbackCalled) {
        return Failure(kExitEngine,
                       "the engine did not start the display of " + road.document.path);
    }
    if (!road.displayAnswered || road.displayAnswer != 1 || !viewer) {
        bool unreadable = viewer && viewer->LastStream().outcome != StreamOutcome::Displayed &&
                          viewer->LastStream().outcome != StreamOutcome::Stopped;
        return Failure(unreadable ? kExitUnusable : kExitEngine, DisplayFailure(road, viewer));
    }
    if (!options.stream) {
        PushKept(road, *viewer);
        road.written = road.sink->Finish(SinkSummary{true, road.hits});
        road.writeError = road.written ? 0 : errno;
        road.finished = true;
    }
    return RoadResult{kExitOk, std::string()};
}

struct UnderWay {
    UnderWay() { roadUnderWay = true; }
    ~UnderWay() { roadUnderWay = false; }
};

// Why a road cannot start: one under way on this thread, or paths the engine cannot take.
RoadResult Refusal(const RoadOptions& options) {
    if (roadUnderWay) {
        return Failure(kExitEngine, "the engine is already showing a document");
    }
    std::string refusal = PathRefusal(options.highlightPath, options.document.path);
    if (!refusal.empty()) {
        return Failure(kExitUnusable, refusal);
    }
    return RoadResult{kExitOk, std::string()};
}

// The road from the host's first question to the engine's last message, on an engine window
// of its own that waits for its display timer.
RoadResult Drive(Road& road) {
    const RoadOptions& options = *road.options;
    if (RoadResult refused = Refusal(options); refused.status != kExitOk) {
        return refused;
    }
    UnderWay underWay;
    Host host;
    host.road = &road;
    RoadResult result = MakeEngine(options, host);
    if (result.status != kExitOk) {
        return result;
    }
    const bool opened = hostkit::OpenHighlightFile(host.engine, options.highlightPath.c_str());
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
        hostkit::PumpUntil([&] { return road.callbackCalled || road.faults > 0; },
                           options.startTimeout);
        hostkit::Drain();
        result = AfterDisplay(road);
    }
    DestroyHost(host);
    // A fault the engine caught leaves its answers incomplete, whatever came out before it.
    if (result.status == kExitOk && road.faults > 0) {
        result = FaultReported(options);
    }
    return result;
}

// The same road on the session's engine window: opened once for its highlight file, then
// displayed at once for each document, the display callback naming it.
RoadResult DriveKept(Road& road, Host& host) {
    const RoadOptions& options = *road.options;
    if (RoadResult refused = Refusal(options); refused.status != kExitOk) {
        return refused;
    }
    UnderWay underWay;
    if (host.engine &&
        (host.highlightPath != options.highlightPath || host.chunkSize != options.chunkSize ||
         host.stream != options.stream || host.wordsByCharacter != options.wordsByCharacter)) {
        DestroyHost(host);
    }
    host.road = &road;
    struct Leave {
        Host& host;
        ~Leave() { host.road = nullptr; }
    } leave{host};
    if (!host.engine) {
        RoadResult made = MakeEngine(options, host);
        if (made.status != kExitOk) {
            return made;
        }
        if (hostkit::OpenHighlightFile(host.engine, options.highlightPath.c_str()) != 1) {
            DestroyHost(host);
            return Failure(kExitEngine, "the engine did not open " + options.highlightPath);
        }
        host.highlightPath = options.highlightPath;
    }
    if (options.stream) {
        road.sink->Begin(SinkDocument{road.document.path});
    }
    SendMessageA(host.engine, VEM_CONTROL, VEC_DISPLAY_NOW, 0);
    hostkit::Drain();
    RoadResult result = AfterDisplay(road);
    // A window whose engine caught a fault is not trusted with another document.
    if (road.faults > 0) {
        DestroyHost(host);
        if (result.status == kExitOk) {
            result = FaultReported(options);
        }
    }
    return result;
}

// A road ends its sink: last for a streaming one, or one that ends before its display.
RoadResult Finished(Road& road, RoadResult result) {
    result.hits = road.hits;
    if (road.finished) {
        result.written = road.written;
        result.writeError = road.writeError;
    } else {
        result.written = road.sink->Finish(SinkSummary{result.status == kExitOk, road.hits});
        result.writeError = result.written ? 0 : errno;
    }
    return result;
}

} // namespace

RoadResult RunEngineRoad(const RoadOptions& options, Sink& sink) {
    Road road;
    road.options = &options;
    road.document = options.document;
    road.sink = &sink;
    return Finished(road, Drive(road));
}

struct EngineSession::State {
    Host host;
};

EngineSession::EngineSession() : state(new State) {}

EngineSession::~EngineSession() {
    DestroyHost(state->host);
}

RoadResult EngineSession::Run(const RoadOptions& options, Sink& sink) {
    Road road;
    road.options = &options;
    road.document = options.document;
    road.sink = &sink;
    return Finished(road, DriveKept(road, state->host));
}
