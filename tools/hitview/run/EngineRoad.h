// Runs the real engine on a highlight file, the way a host does: a host window with its
// creation record and display callback, an engine window, the open command, a message loop
// until the display has run, with the reference viewer as the engine's tqVAPI child.
#pragma once

#include "input/DocumentPath.h"

#include "ReferenceViewerSettings.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class ViewerDocument;

struct RoadResult {
    int status;        // an ExitStatus
    std::string error; // one line, empty on success
};

struct RoadOptions {
    std::string highlightPath;
    DocumentLocation document; // the display callback hands the viewer this path
    size_t chunkSize = 4096;
    // The viewer sends its chunks with the text's code page, whose words the engine splits
    // by character; otherwise as plain text, split by bytes.
    bool wordsByCharacter = false;
    // Streaming: the viewer keeps neither text nor hits, and every hit goes to onHit with
    // its bytes (null when the viewer no longer held them). The viewer calls onHit itself:
    // millions of hits take no road through a wrapper.
    bool stream = false;
    RvHitSink onHit = nullptr;
    void* hitContext = nullptr;
    // Called once the display has run, while the viewer still exists.
    std::function<void(const ViewerDocument& viewer)> onDisplayed;
    // When set, called once the engine has read the highlight file, while its display timer
    // runs: the host's own checks take the time the display waits for anyway. It may set
    // document; a status other than kExitOk ends the road with its result before anything
    // is displayed.
    std::function<RoadResult()> whileTimerRuns;
    // How long the display may take to start after the open command, in milliseconds.
    unsigned startTimeout = 5000;
};

RoadResult RunEngineRoad(const RoadOptions& options);

template <typename Receive>
void CALLBACK ReceiveHit(void* context, LONG offset, DWORD length, const char* word) {
    (*static_cast<Receive*>(context))(int64_t(offset), uint32_t(length), word);
}

// Sends a streaming road's hits to receive(offset, length, word), which must outlive the road.
template <typename Receive> void ReceiveHits(RoadOptions& options, Receive& receive) {
    options.onHit = ReceiveHit<Receive>;
    options.hitContext = &receive;
}
