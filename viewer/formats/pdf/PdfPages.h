// A PDF's pages as pictures, and a copy of it with highlights: what hitview shows a PDF's
// hits in. Boxes are in points from the page's top left, as TextPlace gives them.
#pragma once

#include <array>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct PdfPagePicture {
    int32_t page = 0;  // from 1
    double width = 0;  // in points
    double height = 0; // in points
    std::string png;   // the page rendered, as a PNG file's bytes
};

// false stops the pages.
using PdfPageVisitor = std::function<bool(const PdfPagePicture&)>;

// Renders every page at pixelsPerPoint, one at a time; false with error when the document
// cannot be read (it may have changed since it was read) or a visit stopped.
bool RenderPdfPages(const std::string& path, double pixelsPerPoint, const PdfPageVisitor& visit,
                    std::string& error);

// One hit: the boxes of its words on its page (a hit across pages is one per page).
struct PdfHighlight {
    int32_t page = 0;
    std::vector<std::array<float, 4>> boxes; // left, top, right, bottom
};

// Writes to target a copy of the PDF at path with a highlight annotation per highlight, each
// word's box a quadrilateral of it; false with error when the document cannot be read again
// or the copy made, and false with error empty and errno set when a write to target failed.
bool WritePdfHighlights(const std::string& path, const std::vector<PdfHighlight>& highlights,
                        std::FILE* target, std::string& error);

struct FormattedDocument;

// Where the hit at offset (length bytes of text, the document's text as it was read) stands:
// the boxes of the places it covers, one highlight per page; a hit over part of a place
// covers its share of the place's box, by the share of its bytes. Empty where the text has no
// places there.
std::vector<PdfHighlight> HighlightsOf(const FormattedDocument& document, const std::string& text,
                                       int64_t offset, uint32_t length);
