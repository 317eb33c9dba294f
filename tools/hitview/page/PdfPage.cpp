// Each page is a picture with the marks laid over it, absolutely placed in CSS pixels scaled
// from the points of the reader's boxes: the page is shown at its printed size, rendered at
// 1.5 times that for screens of finer pixels. The pictures are embedded as data: addresses, the
// one kind of image the page's policy loads. A mark is empty: the word beneath it shows
// through, its colour multiplied by the mark's.
#include "PdfPage.h"

#include "PageParts.h"

#include "SafeMarkup.h"
#include "pdf/PdfPages.h"
#include "print/OutputWriter.h"
#include "print/Sink.h"

#include <cstdio>

namespace {

constexpr double kCssPixelsPerPoint = 96.0 / 72.0;
// 144 pixels an inch: sharp on a screen of finer pixels, and a page of 27 pages is 12 MB (at
// 192, 16 MB).
constexpr double kPicturePixelsPerPoint = 1.5 * kCssPixelsPerPoint;

const char kPdfStyle[] =
    "body.hitview-pdf { margin: 0; padding: 1em 0; background: #d5d9de; }\n"
    "div.hitview-pdf-page { position: relative; margin: 0 auto 1em auto; background: #fff;"
    " box-shadow: 0 1px 4px rgba(0, 0, 0, 0.35); }\n"
    "div.hitview-pdf-page > img { display: block; width: 100%; height: 100%; }\n"
    "div.hitview-pdf-page > h-m { display: block !important; position: absolute !important;"
    " mix-blend-mode: multiply; }\n";

void WriteBase64(OutputWriter& out, const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    char group[4];
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t n = uint32_t((unsigned char)bytes[i]) << 16 |
                     uint32_t((unsigned char)bytes[i + 1]) << 8 | (unsigned char)bytes[i + 2];
        group[0] = digits[n >> 18];
        group[1] = digits[(n >> 12) & 63];
        group[2] = digits[(n >> 6) & 63];
        group[3] = digits[n & 63];
        out.Write(group, 4);
    }
    if (i < bytes.size()) {
        uint32_t n = uint32_t((unsigned char)bytes[i]) << 16;
        if (i + 1 < bytes.size()) {
            n |= uint32_t((unsigned char)bytes[i + 1]) << 8;
        }
        group[0] = digits[n >> 18];
        group[1] = digits[(n >> 12) & 63];
        group[2] = i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        group[3] = '=';
        out.Write(group, 4);
    }
}

void WritePixels(OutputWriter& out, double points) {
    char number[32];
    std::snprintf(number, sizeof number, "%.2fpx", points * kCssPixelsPerPoint);
    out.Write(number);
}

struct PageMark {
    std::array<float, 4> box;
    bool continued;
    bool opening;
};

} // namespace

bool WritePdfPage(OutputWriter& out, const HtmlPage& page, const SinkDocument& document,
                  const std::vector<ViewerHit>& marked, std::string& error) {
    // The marks of each page, in the order of the hits, which is the order of the pages.
    std::vector<std::vector<PageMark>> pages;
    size_t opening = OpeningMark(marked, page.firstHit);
    for (size_t k = 0; k < marked.size(); ++k) {
        bool first = true;
        for (const PdfHighlight& highlight : HighlightsOf(*document.formatted, *document.text,
                                                          marked[k].offset, marked[k].length)) {
            if (pages.size() < size_t(highlight.page)) {
                pages.resize(size_t(highlight.page));
            }
            for (const std::array<float, 4>& box : highlight.boxes) {
                pages[size_t(highlight.page) - 1].push_back(
                    PageMark{box, !first, first && opening > 0 && k == opening});
                first = false;
            }
        }
    }
    WriteHead(out, page, true, true, kPdfStyle);
    out.Write("</head>\n<body class=\"hitview-pdf\">\n");
    int32_t rendered = 0;
    bool drawn = RenderPdfPages(
        document.path, kPicturePixelsPerPoint,
        [&](const PdfPagePicture& picture) {
            rendered = picture.page;
            out.Write("<div class=\"hitview-pdf-page\" style=\"width: ");
            WritePixels(out, picture.width);
            out.Write("; height: ");
            WritePixels(out, picture.height);
            out.Write("\"><img alt=\"page ");
            out.WriteNumber(picture.page);
            out.Write("\" src=\"data:image/png;base64,");
            WriteBase64(out, picture.png);
            out.Write("\">");
            if (size_t(picture.page) <= pages.size()) {
                for (const PageMark& mark : pages[size_t(picture.page) - 1]) {
                    out.Put('\n');
                    out.Put('<');
                    out.Write(kMarkElement);
                    out.Write(mark.continued ? " c" : mark.opening ? " o" : "");
                    out.Write(" style=\"left: ");
                    WritePixels(out, mark.box[0]);
                    out.Write("; top: ");
                    WritePixels(out, mark.box[1]);
                    out.Write("; width: ");
                    WritePixels(out, mark.box[2] - mark.box[0]);
                    out.Write("; height: ");
                    WritePixels(out, mark.box[3] - mark.box[1]);
                    out.Write("\">");
                    CloseMark(out);
                }
            }
            out.Write("</div>\n");
            return true;
        },
        error);
    if (!drawn) {
        return false;
    }
    if (size_t(rendered) < pages.size()) {
        error = "the PDF " + document.path + " changed while it was shown";
        return false;
    }
    out.Write("</body>\n</html>\n");
    return true;
}
