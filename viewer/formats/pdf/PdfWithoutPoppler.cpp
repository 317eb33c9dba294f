// The PDF road of a build without Poppler: recognised, and refused with what it needs.
#include "PdfFormat.h"
#include "PdfPages.h"

bool PdfFormatBuilt() {
    return false;
}

FormatReadResult ReadPdf(const char*, FormattedDocument& out) {
    out.Clear();
    return {FormatOutcome::Failed, kPdfNeedsPoppler};
}

bool RenderPdfPages(const std::string&, double, const PdfPageVisitor&, std::string& error) {
    error = kPdfNeedsPoppler;
    return false;
}

bool WritePdfHighlights(const std::string&, const std::vector<PdfHighlight>&, std::FILE*,
                        std::string& error) {
    error = kPdfNeedsPoppler;
    return false;
}
