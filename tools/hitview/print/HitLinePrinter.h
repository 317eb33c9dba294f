// hits and hits --json: one line per hit, formatted and written on a thread of its own.
#pragma once

#include "HitLineThread.h"
#include "HitLines.h"
#include "Sink.h"

#include "viewer/FormattedDocument.h"
#include "viewer/HiddenText.h"

#include <cstdio>
#include <vector>

class HitLinePrinter final : public Sink {
  public:
    HitLinePrinter(std::FILE* target, HitFormat format)
        : format(format), lines(target, format, false) {}

    // The words are written in UTF-8: the document's start says whether they are
    // Windows-1252. For JSON lines, an HTML document is read once more, as the viewer reads
    // it, for the text its elements hide, and one of a registered format for its places.
    void Begin(const SinkDocument& document) override;
    // A hit is told by its range in the file when it has one: for decoded plain text, the
    // file's bytes, not the UTF-8's.
    void Matched(const Hit& hit) override {
        const bool inHidden = !hidden.empty() && Hidden(hit);
        if (hit.inFile) {
            lines.Add(hit.fileOffset, hit.fileLength, hit.word, inHidden, hit.length);
        } else {
            lines.Add(hit.offset, hit.length, hit.word, inHidden);
        }
    }
    bool Finish(const SinkSummary&) override { return lines.Finish(); }

  private:
    // Whether all of the hit lies in one hidden range.
    bool Hidden(const Hit& hit);

    const HitFormat format;
    std::vector<TextRange> hidden;
    FormattedDocument places;
    size_t nextRange = 0; // hits come in order, mostly: the search starts where the last ended
    HitLineThread lines;
};
