// The copy is Poppler's: the document as it was with the annotations added after it, written
// where the caller's replacing file stands.
#include "PdfCopyPrinter.h"

#include "pdf/PdfPages.h"

void PdfCopyPrinter::Begin(const SinkDocument& shown) {
    document = shown;
    begun = true;
}

void PdfCopyPrinter::Matched(const Hit& hit) {
    hits.push_back(Range{hit.offset, hit.length});
}

bool PdfCopyPrinter::Finish(const SinkSummary& summary) {
    if (!summary.complete || !begun) {
        return true;
    }
    if (document.format != DocumentFormat::Pdf || !document.formatted || !document.text) {
        error = "show --pdf writes a copy of a PDF with its hits highlighted; " + document.path +
                " is no PDF";
        return false;
    }
    std::vector<PdfHighlight> highlights;
    for (const Range& hit : hits) {
        for (PdfHighlight& highlight :
             HighlightsOf(*document.formatted, *document.text, hit.offset, hit.length)) {
            highlights.push_back(std::move(highlight));
        }
    }
    return WritePdfHighlights(document.path, highlights, target, error);
}
