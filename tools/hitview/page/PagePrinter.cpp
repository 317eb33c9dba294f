// Without colours from the engine the page takes the viewer's own: black on yellow.
#include "PagePrinter.h"

#include "print/OutputWriter.h"

#include <cstdio>
#include <utility>

// The colours and the -1 only hold the places until Begin sets them; allHits keeps its default 0,
// since WriteHtmlPage sets it on its own copy.
PagePrinter::PagePrinter(std::FILE* target, std::string title, std::string documentPath)
    : target(target), page{std::move(title), std::move(documentPath), 0, 0, -1} {}

void PagePrinter::Begin(const SinkDocument& shown) {
    document = shown;
    begun = true;
    page.textColor = shown.hasColors ? shown.textColor : 0x000000;
    // A COLORREF holds red in its low byte, so 0x00FFFF is full red and green without blue:
    // CssColor turns it into #ffff00.
    page.backgroundColor = shown.hasColors ? shown.backgroundColor : 0x00FFFF;
    page.firstHit = shown.firstHit;
}

bool PagePrinter::Finish(const SinkSummary& summary) {
    if (!summary.complete || !begun || !document.text) {
        return true;
    }
    OutputWriter out(target);
    bool made = WriteHtmlPage(out, page, document, marked, error);
    bool written = out.Flush();
    // The same test by which WriteHtmlPage cuts the marks: exactly kPageMarkLimit hits are all
    // marked and bring no note.
    if (made && written && marked.size() > kPageMarkLimit) {
        std::fprintf(notes,
                     "hitview: the page marks the first %zu of %zu hits: a browser would not open "
                     "a page of them all\n",
                     kPageMarkLimit, marked.size());
    }
    return made && written;
}
