// What a run finds, pushed as it is found to whatever prints it. The run knows no output
// format and a printer knows no engine: each output format is one sink.
#pragma once

#include "viewer/TextExtractor.h"

#include <cstdint>
#include <string>

class SourceMap;
struct FormattedDocument;

// A hit as it leaves the viewer, converted once on its way: a range of the document text,
// and its bytes while the viewer still holds them (null when it no longer does). A streamed
// hit carries its range in the file too, which differs from that in the text only for plain
// text the viewer decoded; fileOffset is -1 when it is not known.
struct Hit {
    int64_t offset;
    uint32_t length;
    const char* word;
    int64_t fileOffset = -1;
    uint32_t fileLength = 0;
    bool inFile = false; // the file range is set
};

// The document the hits that follow lie in.
struct SinkDocument {
    std::string path; // as the viewer opened it
    // A document the viewer kept (its hits then come sorted and merged, as a display marks
    // them): its text, and for HTML where each piece of it came from. Lent until Finish
    // returns; null when the hits stream past a viewer that keeps nothing.
    const std::string* text = nullptr;
    const SourceMap* sources = nullptr; // null but for HTML
    // A document of a registered format the viewer kept with its places; null for others.
    const FormattedDocument* formatted = nullptr;
    bool html = false;
    DocumentFormat format = DocumentFormat::PlainText;
    bool utf8 = false; // the viewer read the text as UTF-8, else as Windows-1252
    // What the engine asked the viewer for: its colours (COLORREF), where to go (-1: nowhere).
    bool hasColors = false;
    uint32_t textColor = 0;
    uint32_t backgroundColor = 0;
    int64_t firstHit = -1;
};

// How the run went, once no hit can follow.
struct SinkSummary {
    bool complete; // false when the run failed: what came before it may be all there is
    uint64_t hits; // the hits the viewer was sent
};

class Sink {
  public:
    virtual ~Sink() = default;
    // Before the document's first hit; a run that fails before it starts never begins.
    virtual void Begin(const SinkDocument& document) = 0;
    virtual void Matched(const Hit& hit) = 0;
    // Once per run, begun or not. false once a write has failed.
    virtual bool Finish(const SinkSummary& summary) = 0;
};
