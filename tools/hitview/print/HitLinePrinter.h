// hits and hits --json: one line per hit, formatted and written on a thread of its own.
#pragma once

#include "HitLineThread.h"
#include "HitLines.h"
#include "Sink.h"

#include <cstdio>

class HitLinePrinter final : public Sink {
  public:
    HitLinePrinter(std::FILE* target, HitFormat format) : lines(target, format, false) {}

    // The words are written in UTF-8: the document's start says whether they are
    // Windows-1252.
    void Begin(const SinkDocument& document) override;
    void Matched(const Hit& hit) override { lines.Add(hit.offset, hit.length, hit.word); }
    bool Finish(const SinkSummary&) override { return lines.Finish(); }

  private:
    HitLineThread lines;
};
