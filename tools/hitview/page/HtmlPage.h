// The page `show --html` writes: the document with every hit marked where it stands, under a
// find bar that steps through the hits. An HTML document keeps its own markup, made safe; a
// plain-text one is shown as written.
#pragma once

#include "viewer/HitStore.h"

#include <cstdint>
#include <string>
#include <vector>

class OutputWriter;
class SourceMap;
struct SinkDocument;

struct HtmlPage {
    std::string title;        // shown in the find bar
    std::string documentPath; // shown beside it
    uint32_t textColor;       // COLORREF, 0x00BBGGRR
    uint32_t backgroundColor; // COLORREF
    int64_t firstHit;         // the page opens at the mark holding it; -1: at the first mark
};

// The page for a document the viewer kept (document.text set), marked where marked says;
// an HTML document's bytes are read again from its file. False with error set when they are
// no longer those the viewer read.
bool WriteHtmlPage(OutputWriter& out, const HtmlPage& page, const SinkDocument& document,
                   const std::vector<ViewerHit>& marked, std::string& error);

// marked: sorted and merged (HitStore::Marked), as ranges of the text.
void WritePlainTextPage(OutputWriter& out, const HtmlPage& page, const std::string& text,
                        const std::vector<ViewerHit>& marked);
// source: the document's bytes, as the viewer read them into the text that sources maps.
void WriteDocumentPage(OutputWriter& out, const HtmlPage& page, const std::string& source,
                       const SourceMap& sources, bool utf8, const std::vector<ViewerHit>& marked);

// "#RRGGBB"
std::string CssColor(uint32_t colorref);
