// Recognition stays the same with or without Poppler: a PDF is never taken for plain text.
#include "PdfFormat.h"

#include <algorithm>
#include <cstring>

const char kPdfNeedsPoppler[] = "reading PDF needs a hitview built with Poppler (TQ_PDF=ON)";

bool RecognisesPdf(const char*, const char* firstBytes, size_t count) {
    static const char kHeader[] = "%PDF-";
    const size_t length = sizeof kHeader - 1;
    const char* end = firstBytes + std::min<size_t>(count, 1024);
    return std::search(firstBytes, end, kHeader, kHeader + length) != end;
}

void RegisterPdfFormat() {
    RegisterFormatReader({DocumentFormat::Pdf, "PDF", RecognisesPdf, ReadPdf});
}
