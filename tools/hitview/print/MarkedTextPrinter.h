// show on a terminal: the document text the viewer kept, with its marks in colours or in
// plain markers.
#pragma once

#include "MarkedText.h"
#include "Sink.h"

#include <cstdio>
#include <string>
#include <vector>

class MarkedTextPrinter : public Sink {
  public:
    // utf8Terminal: the locale is UTF-8, so 8-bit text is written in UTF-8 for it.
    MarkedTextPrinter(std::FILE* target, bool color, bool utf8Terminal)
        : target(target), color(color), utf8Terminal(utf8Terminal) {}

    void Begin(const SinkDocument& document) override { text = document.text; }
    void Matched(const Hit& hit) override { marked.push_back(ViewerHit{hit.offset, hit.length}); }
    // Writes the text once every mark is known; nothing for a run that failed.
    bool Finish(const SinkSummary& summary) override;

  protected:
    virtual void WriteText(OutputWriter& out, const std::string& shown,
                           const MarkStyle& style) const;

    std::vector<ViewerHit> marked; // sorted and merged, as the viewer marks them

  private:
    std::FILE* target;
    bool color;
    bool utf8Terminal;
    const std::string* text = nullptr;
};
