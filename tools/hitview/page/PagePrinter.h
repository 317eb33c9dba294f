// show --html: the page of the document the viewer kept, in the colours the engine gave it
// and opening where the engine asked to go.
#pragma once

#include "HtmlPage.h"
#include "print/Sink.h"

#include <cstdio>
#include <string>
#include <vector>

class PagePrinter final : public Sink {
  public:
    // title and documentPath: what the find bar shows.
    PagePrinter(std::FILE* target, std::string title, std::string documentPath);

    void Begin(const SinkDocument& document) override;
    void Matched(const Hit& hit) override { marked.push_back(ViewerHit{hit.offset, hit.length}); }
    // Writes the page once every mark is known; nothing for a run that failed. false when
    // it could not be made (PageError says why) or written.
    bool Finish(const SinkSummary& summary) override;
    // Empty unless the page could not be made: an HTML document no longer the one shown.
    const std::string& PageError() const { return error; }
    // Where the printer says that a page marks only the first hits (standard error unless set).
    void SetNotes(std::FILE* stream) { notes = stream; }

  private:
    std::FILE* target;
    std::FILE* notes = stderr;
    HtmlPage page;
    SinkDocument document;
    bool begun = false;
    std::vector<ViewerHit> marked;
    std::string error;
};
