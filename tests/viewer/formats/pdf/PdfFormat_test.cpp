// What of the PDF format needs no Poppler: telling a PDF by its content, and the boxes a hit
// covers, which both show --html and show --pdf mark.
#ifdef TQ_HAVE_PDF_FORMAT

#include <gtest/gtest.h>

#include "pdf/PdfFormat.h"
#include "pdf/PdfPages.h"
#include "viewer/FormattedDocument.h"

#include <string>

namespace {

TEST(PdfFormat, RecognisedByTheHeaderInItsFirstKilobyteWhateverItsName) {
    struct Case {
        const char* path;
        std::string bytes;
        bool pdf;
    } cases[] = {
        {"a.pdf", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n", true},
        {"notes.txt", "%PDF-1.4\n", true},
        // Some writers put a line of their own before the header.
        {"a.bin", std::string(1000, 'x') + "%PDF-1.4", true},
        {"a.pdf", std::string(1020, 'x') + "%PDF-1.4", false}, // it ends past the kilobyte
        {"a.pdf", std::string(2000, 'x') + "%PDF-1.4", false},
        {"a.pdf", "%PDF", false},
        {"a.pdf", "Just text that mentions PDF-1.4\n", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RecognisesPdf(c.path, c.bytes.data(), c.bytes.size()), c.pdf)
            << c.path << " of " << c.bytes.size() << " bytes";
    }
}

TextPlace PlaceAt(int64_t offset, int32_t page, float left, float right) {
    TextPlace place;
    place.offset = offset;
    place.page = page;
    place.box[0] = left;
    place.box[1] = 100;
    place.box[2] = right;
    place.box[3] = 110;
    return place;
}

TEST(PdfFormat, AHitCoversTheBoxesOfItsWordsPageByPage) {
    // "alpha beta,\ngamma\n\ndelta": the comma has a place of its own; delta is on page 2.
    FormattedDocument document;
    std::string text = "alpha beta,\ngamma\n\ndelta";
    document.places = {PlaceAt(0, 1, 10, 60), PlaceAt(6, 1, 70, 110), PlaceAt(10, 1, 110, 113),
                       PlaceAt(12, 1, 10, 60), PlaceAt(19, 2, 10, 60)};
    struct Case {
        int64_t offset;
        uint32_t length;
        std::vector<PdfHighlight> expected;
    } cases[] = {
        {6, 4, {{1, {{70, 100, 110, 110}}}}},                             // beta
        {6, 5, {{1, {{70, 100, 110, 110}, {110, 100, 113, 110}}}}},       // beta, over two places
        {12, 12, {{1, {{10, 100, 60, 110}}}, {2, {{10, 100, 60, 110}}}}}, // gamma to delta
        {1, 3, {{1, {{20, 100, 50, 110}}}}}, // "lph": its share of alpha's box
        {17, 2, {}},                         // the blank line between pages has no glyphs
        {30, 4, {}},                         // past the text
    };
    for (const Case& c : cases) {
        std::vector<PdfHighlight> found = HighlightsOf(document, text, c.offset, c.length);
        ASSERT_EQ(found.size(), c.expected.size()) << "hit at " << c.offset;
        for (size_t k = 0; k < found.size(); ++k) {
            EXPECT_EQ(found[k].page, c.expected[k].page) << "hit at " << c.offset;
            ASSERT_EQ(found[k].boxes.size(), c.expected[k].boxes.size()) << "hit at " << c.offset;
            for (size_t b = 0; b < found[k].boxes.size(); ++b) {
                for (int side = 0; side < 4; ++side) {
                    EXPECT_FLOAT_EQ(found[k].boxes[b][side], c.expected[k].boxes[b][side])
                        << "hit at " << c.offset << ", box " << b << ", side " << side;
                }
            }
        }
    }
}

} // namespace

#endif
