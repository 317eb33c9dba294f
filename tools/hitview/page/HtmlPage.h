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
    size_t allHits = 0;       // when more than the page marks: how many the run found
};

// The most hits a page marks. A browser lays out a page of marks in time that grows faster
// than their number: 200,000 open in headless Chromium in about 6 s on a shared 8-core machine,
// 2 million not in 5 minutes. A run with more writes the page of the first ones, and says so.
constexpr size_t kPageMarkLimit = 200000;

// The page for a document the viewer kept (document.text set), marked where marked says (the
// first kPageMarkLimit marks); an HTML document's bytes are read again from its file. False
// with error set when they are no longer those the viewer read.
bool WriteHtmlPage(OutputWriter& out, const HtmlPage& page, const SinkDocument& document,
                   const std::vector<ViewerHit>& marked, std::string& error);

// marked: sorted and merged (HitStore::Marked), as ranges of the text.
void WritePlainTextPage(OutputWriter& out, const HtmlPage& page, const std::string& text,
                        const std::vector<ViewerHit>& marked);
// source: the document's bytes, as the viewer read them into the text that sources maps.
void WriteDocumentPage(OutputWriter& out, const HtmlPage& page, const std::string& source,
                       const SourceMap& sources, bool utf8, const std::vector<ViewerHit>& marked);

// The page's head, up to its find bar's script: style, in the page's own layer, adds rules
// of a kind of page to those of the marks.
void WritePageHead(OutputWriter& out, const HtmlPage& page, bool utf8, bool withTitle,
                   const char* style = "");
// The index in marked of the mark the page opens at.
size_t OpeningMark(const std::vector<ViewerHit>& marked, int64_t firstHit);
// The first piece of each hit opens a mark of its own; the pieces after it say that they
// continue it (continued), so a split hit is stepped through as one. The page opens at the
// hit whose first piece says so (opening), else at the first.
void OpenMark(OutputWriter& out, bool continued, bool opening);
void CloseMark(OutputWriter& out);

// "#RRGGBB"
std::string CssColor(uint32_t colorref);
