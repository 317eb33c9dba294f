// What the reference viewer knows of the document it shows: the text (when kept), the hits
// it was sent, the highlight colours and where it was asked to go. No window in here.
#pragma once

#include "DocumentStreamer.h"
#include "HitStore.h"

#include <cstdint>
#include <string>

typedef void (*HitSinkFunction)(void* context, int64_t offset, uint32_t length, const char* text);
// A hit with the range of the file it lies in too: for plain text the viewer decoded, the
// bytes of the file its characters were decoded from (-1 for an offset no longer known);
// for any other text the same as its range in the text.
typedef void (*FileHitSinkFunction)(void* context, int64_t offset, uint32_t length,
                                    const char* text, int64_t fileOffset, uint32_t fileLength);

struct ViewerConfig {
    size_t chunkSize = TextChunker::kDefaultChunkSize;
    bool keepText = true;
    bool keepSources = false;                  // with the text, an HTML document's source map
    HitSinkFunction hitSink = nullptr;         // when set, hits go here and are not stored
    FileHitSinkFunction fileHitSink = nullptr; // the same, in place of hitSink
    bool sinkObserves = false;                 // unless this is set: then they are stored as well
    void* sinkContext = nullptr;
};

struct HighlightColors {
    uint32_t text; // COLORREF layout: 0x00BBGGRR
    uint32_t background;
};

class ViewerDocument {
  public:
    explicit ViewerDocument(const ViewerConfig& config) : config(config) {}

    // Forgets the previous document, then streams this one to sender, one chunk at a time.
    StreamResult Display(const char* path, ChunkReceiver& sender,
                         PathEncoding encoding = PathEncoding::Ansi);
    void AddHit(int64_t offset, uint32_t length);
    void SetColors(HighlightColors colors);
    void SetHitSink(HitSinkFunction sink, void* context) {
        config.hitSink = sink;
        config.sinkContext = context;
    }
    void SetFileHitSink(FileHitSinkFunction sink, void* context) {
        config.fileHitSink = sink;
        config.sinkContext = context;
    }
    void SetHitSinkObserves(bool observes) { config.sinkObserves = observes; }
    void Goto(int64_t offset) { gotoOffset = offset < 0 ? 0 : offset; }

    const ViewerConfig& Config() const { return config; }
    const std::string& Path() const { return path; }
    const std::string& Text() const { return text; }
    // Kept with the text when asked, for HTML: where each piece of it lies in the document.
    const SourceMap& Sources() const { return sources; }
    // Kept with the sources when asked, for a document of a registered format: its parts and
    // where each piece of its text stands (its text is Text()).
    const FormattedDocument& Formatted() const { return formatted; }
    bool Displayed() const { return displayed; }
    const StreamResult& LastStream() const { return lastStream; }
    const HitStore& Hits() const { return hits; }
    uint64_t HitsReceived() const { return hitsReceived; }
    bool HasColors() const { return hasColors; }
    HighlightColors Colors() const { return colors; }
    int64_t GotoOffset() const { return gotoOffset; } // -1 until asked to go somewhere

  private:
    class ChunkTracker;
    const char* TextOf(int64_t offset, uint32_t length) const;

    ViewerConfig config;
    std::string path;
    std::string text;
    SourceMap sources;
    FormattedDocument formatted;
    FileOffsets fileOffsets; // for a file hit sink, while the display runs
    bool displayed = false;
    StreamResult lastStream{StreamOutcome::CannotOpen, DocumentFormat::PlainText, 0, 0};
    HitStore hits;
    uint64_t hitsReceived = 0;
    bool hasColors = false;
    HighlightColors colors{0, 0};
    int64_t gotoOffset = -1;

    // The chunk being answered, so that a streamed hit can still be given its bytes.
    int64_t chunkBase = 0;
    const char* chunkText = nullptr;
    size_t chunkLength = 0;
};
