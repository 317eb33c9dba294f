// Hits that arrive while a chunk is being answered lie in that chunk; the viewer hands
// their bytes to a hit sink without keeping the text.
#include "ViewerDocument.h"

// Streams a document to a receiver and deals with the hits reported for it. Display clears what
// the previous document left, then has StreamDocument send its chunks through a ChunkTracker,
// which notes each one in the document before passing it on. A hit that reaches AddHit during that
// call gets its bytes from TextOf, out of the chunk or else the kept text. AddHit gives the hit to
// one sink at most, and stores it when no sink is set or the sink observes.
class ViewerDocument::ChunkTracker : public ChunkReceiver {
  public:
    ChunkTracker(ViewerDocument& document, ChunkReceiver& sender)
        : document(document), sender(sender) {}

    bool OnChunk(int64_t baseOffset, const char* chunk, size_t length) override {
        document.chunkBase = baseOffset;
        document.chunkText = chunk;
        document.chunkLength = length;
        bool going = sender.OnChunk(baseOffset, chunk, length);
        // The chunk is only borrowed for the call above. With the pointer null, TextOf turns to
        // the kept text for later hits.
        document.chunkText = nullptr;
        document.chunkLength = 0;
        return going;
    }
    void OnEncoding(TextEncoding encoding) override { sender.OnEncoding(encoding); }
    ChunkBoundaries Boundaries() const override { return sender.Boundaries(); }

  private:
    ViewerDocument& document;
    ChunkReceiver& sender;
};

StreamResult ViewerDocument::Display(const char* documentPath, ChunkReceiver& sender,
                                     PathEncoding encoding) {
    path = documentPath ? documentPath : "";
    text.clear();
    sources.Clear();
    formatted.Clear();
    hits.Clear();
    hitsReceived = 0;
    displayed = false;
    gotoOffset = -1;
    ChunkTracker tracker(*this, sender);
    fileOffsets.Clear();
    const bool keepSources = config.keepText && config.keepSources;
    // Hits can arrive before this returns, so the resets above have to come first; a later Clear
    // would lose them.
    lastStream = StreamDocument(documentPath, config.chunkSize, tracker,
                                config.keepText ? &text : nullptr, keepSources ? &sources : nullptr,
                                encoding, nullptr, keepSources ? &formatted : nullptr,
                                config.fileHitSink ? &fileOffsets : nullptr);
    displayed = lastStream.outcome == StreamOutcome::Displayed;
    return lastStream;
}

const char* ViewerDocument::TextOf(int64_t offset, uint32_t length) const {
    if (offset < 0) {
        return nullptr;
    }
    int64_t end = offset + int64_t(length);
    // The hit must lie wholly in the chunk: with base 1000 and length 200, 10 bytes at 1190 fit,
    // 11 do not and are looked for in the kept text.
    if (chunkText && offset >= chunkBase && end <= chunkBase + int64_t(chunkLength)) {
        return chunkText + (offset - chunkBase);
    }
    if (end <= int64_t(text.size())) {
        return text.data() + offset;
    }
    return nullptr;
}

void ViewerDocument::AddHit(int64_t offset, uint32_t length) {
    // Counted before the checks, so HitsReceived also includes hits that are dropped below and
    // those that go only to a sink.
    ++hitsReceived;
    if (offset < 0 || length == 0) {
        return;
    }
    if (config.fileHitSink) {
        const int64_t start = fileOffsets.FileOffsetOf(offset);
        // If either end is unknown (-1), the file length given is 0: with start unknown, end is -1
        // too and the difference is 0; with only the end unknown, end < start.
        const int64_t end = start < 0 ? -1 : fileOffsets.FileOffsetOf(offset + int64_t(length));
        config.fileHitSink(config.sinkContext, offset, length, TextOf(offset, length), start,
                           end < start ? 0 : uint32_t(end - start));
        if (!config.sinkObserves) {
            return;
        }
    } else if (config.hitSink) {
        config.hitSink(config.sinkContext, offset, length, TextOf(offset, length));
        if (!config.sinkObserves) {
            return;
        }
    }
    hits.Add(offset, length);
}

void ViewerDocument::SetColors(HighlightColors newColors) {
    colors = newColors;
    hasColors = true;
}
