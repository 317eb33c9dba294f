// The encoding is found before the document's first hit, as the viewer finds it.
#include "HitLinePrinter.h"

#include "check/TextEncoding.h"
#include "viewer/DocumentStreamer.h"

#include <algorithm>
#include <string>

namespace {

class NoChunks final : public ChunkReceiver {
  public:
    bool OnChunk(int64_t, const char*, size_t) override { return true; }
};

// The places of a document of a registered format: those the viewer kept when it kept them,
// else as its reader gives them again.
void ReadPlaces(const SinkDocument& document, FormattedDocument& places) {
    if (document.formatted && !document.formatted->parts.empty()) {
        places.parts = document.formatted->parts;
        places.places = document.formatted->places;
        places.hidden = document.formatted->hidden;
        return;
    }
    NoChunks nowhere;
    const StreamResult read =
        StreamDocument(document.path.c_str(), kDocumentReadBlock, nowhere, nullptr, nullptr,
                       PathEncoding::Ansi, nullptr, &places);
    if (read.outcome != StreamOutcome::Displayed) {
        places.Clear(); // the run tells of the failure; its lines stay as they were
    }
}

} // namespace

void HitLinePrinter::Begin(const SinkDocument& document) {
    const DocumentReading reading = DocumentReadingOf(document.path);
    lines.SetWindows1252(!reading.utf8);
    lines.SetEncodingName(DecodedEncodingName(reading));
    hidden.clear();
    nextRange = 0;
    places.Clear();
    lines.SetPlaces(nullptr);
    if (format == HitFormat::Json && reading.reader) {
        ReadPlaces(document, places);
        lines.SetPlaces(&places);
        hidden = places.hidden;
    }
    if (format == HitFormat::Json && reading.format == DocumentFormat::Html) {
        NoChunks nowhere;
        const StreamResult read = StreamDocument(document.path.c_str(), kDocumentReadBlock, nowhere,
                                                 nullptr, nullptr, PathEncoding::Ansi, &hidden);
        if (read.outcome != StreamOutcome::Displayed) {
            hidden.clear(); // the run tells of the failure; its lines stay as they were
        }
    }
}

bool HitLinePrinter::Hidden(const Hit& hit) {
    if (nextRange >= hidden.size() || hidden[nextRange].start > hit.offset) {
        auto after = std::upper_bound(
            hidden.begin(), hidden.end(), hit.offset,
            [](int64_t offset, const TextRange& range) { return offset < range.start; });
        nextRange = after == hidden.begin() ? 0 : size_t(after - hidden.begin()) - 1;
    }
    while (nextRange + 1 < hidden.size() && hidden[nextRange + 1].start <= hit.offset) {
        ++nextRange;
    }
    const TextRange& range = hidden[nextRange];
    return range.start <= hit.offset && hit.offset + int64_t(hit.length) <= range.end;
}
