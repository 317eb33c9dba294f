// show --pdf: a copy of the PDF shown, with a highlight annotation over each hit, that any
// reader of PDF shows.
#pragma once

#include "print/Sink.h"

#include <cstdio>
#include <string>
#include <vector>

class PdfCopyPrinter final : public Sink {
  public:
    explicit PdfCopyPrinter(std::FILE* target) : target(target) {}

    void Begin(const SinkDocument& document) override;
    void Matched(const Hit& hit) override;
    // Writes the copy once every hit is known; nothing for a run that failed. false when it
    // could not be made (CopyError says why) or written.
    bool Finish(const SinkSummary& summary) override;
    const std::string& CopyError() const { return error; }

  private:
    std::FILE* target;
    SinkDocument document;
    bool begun = false;
    struct Range {
        int64_t offset;
        uint32_t length;
    };
    std::vector<Range> hits;
    std::string error;
};
