// libFuzzer target: any bytes as a PDF, read through Poppler as hitview reads one. Whatever
// the file, the reader answers, its text is UTF-8, and its places stand in order inside the
// text, each on a page, where a hit's boxes are looked up. Its seed is a page of two
// paragraphs printed by headless Chromium.
#include "pdf/PdfFormat.h"
#include "pdf/PdfPages.h"
#include "support/TestFolder.h"
#include "text/Utf8.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "pdf_fuzz: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = TestFolderPath("pdf_fuzz.pdf");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    Require(file != nullptr, "cannot write the document");
    Require(std::fwrite(data, 1, size, file) == size && std::fclose(file) == 0,
            "cannot write the document");

    FormattedDocument document;
    FormatReadResult read = ReadPdf(path.c_str(), document);
    if (read.outcome != FormatOutcome::Read) {
        Require(!read.why.empty(), "a document not read says nothing of why");
        return 0;
    }
    Require(IsValidUtf8(document.text.data(), document.text.size()), "the text is not UTF-8");
    int64_t last = -1;
    for (const TextPlace& place : document.places) {
        Require(place.offset > last, "the places are out of order");
        Require(place.offset < int64_t(document.text.size()), "a place past the text");
        Require(place.page >= 1, "a place on no page");
        last = place.offset;
    }
    for (size_t at = 0; at < document.text.size(); at += 97) {
        for (const PdfHighlight& highlight :
             HighlightsOf(document, document.text, int64_t(at), 40)) {
            Require(highlight.page >= 1 && !highlight.boxes.empty(), "an empty highlight");
        }
    }
    return 0;
}
