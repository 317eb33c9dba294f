// Runs the real engine on a highlight file, the way a host does: a host window with its
// creation record and display callback, an engine window, the open command, a message loop
// until the display has run, with the reference viewer as the engine's tqVAPI child.
#pragma once

#include "input/DocumentPath.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class Sink;

// What the run found.
struct RoadResult {
    int status;          // an ExitStatus
    std::string error;   // one line, empty on success
    uint64_t hits = 0;   // the hits the viewer was sent
    bool written = true; // the sink's Finish: false once a write of its output failed
    int writeError = 0;  // then the errno of that write
};

// What the host's own checks found: kExitOk and the document to display, or the status that
// ends the road and its error.
struct CheckedDocument {
    int status;
    std::string error;
    DocumentLocation document;
};

struct RoadOptions {
    std::string highlightPath;
    DocumentLocation document; // the display callback hands the viewer this path
    size_t chunkSize = 4096;
    // The viewer sends its chunks with the text's code page, whose words the engine splits
    // by character; otherwise as plain text, split by bytes.
    bool wordsByCharacter = false;
    // The TQ_MATCH_ flags the engine window is given before the open; 0 sends none.
    long matching = 0;
    // Streaming: the viewer keeps neither text nor hits, and every hit goes to the sink as
    // it arrives, with its bytes. Otherwise the sink gets the document the viewer kept and
    // its marks once the display has run, while the viewer still exists.
    bool stream = false;
    // When set, called once the engine has read the highlight file, while its display timer
    // runs: the host's own checks take the time the display waits for anyway. The document
    // it answers is the one displayed; a status other than kExitOk ends the road with it
    // before anything is displayed.
    std::function<CheckedDocument()> whileTimerRuns;
    // How long the display may take to start after the open command, in milliseconds.
    unsigned startTimeout = 5000;
};

// Pushes what the display finds to sink, whose Finish it calls once, last for a streaming
// road and right after the display for a kept one.
RoadResult RunEngineRoad(const RoadOptions& options, Sink& sink);

// The engine window one thread keeps for document after document: the highlight file is read
// once, by the first road (and again only when a road names another, or other settings), and
// each document is displayed at once (VEC_DISPLAY_NOW) rather than at the display timer's
// tick. A road's whileTimerRuns and startTimeout are not used: there is no timer to wait for.
// Made, used and dropped on one thread.
class EngineSession {
  public:
    EngineSession();
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    // As RunEngineRoad.
    RoadResult Run(const RoadOptions& options, Sink& sink);

  private:
    struct State;
    std::unique_ptr<State> state;
};
