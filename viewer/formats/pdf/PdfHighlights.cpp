// A place runs to the next; what it holds of the separator after its word has no glyphs, so
// its box is the word's alone.
#include "PdfPages.h"

#include "viewer/FormattedDocument.h"

#include <algorithm>

namespace {

// Turns a byte range of the text into boxes on pages. The places must be sorted by offset: a
// binary search finds the first one touched, and the loop goes on until one starts at or past the
// range's end. IsSeparator trims each place to its word, whose box is then cut to the bytes
// covered.
bool IsSeparator(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f';
}

} // namespace

std::vector<PdfHighlight> HighlightsOf(const FormattedDocument& document, const std::string& text,
                                       int64_t offset, uint32_t length) {
    std::vector<PdfHighlight> highlights;
    const std::vector<TextPlace>& places = document.places;
    const int64_t end = offset + int64_t(length);
    auto at = std::upper_bound(
        places.begin(), places.end(), offset,
        [](int64_t where, const TextPlace& place) { return where < place.offset; });
    // The search gives the first place starting after offset, so the one before it holds offset:
    // with places at 0, 6 and 12, offset 7 finds 12 and steps back to 6.
    if (at != places.begin()) {
        --at;
    }
    for (; at != places.end() && at->offset < end; ++at) {
        int64_t placeEnd = at + 1 == places.end() ? int64_t(text.size()) : (at + 1)->offset;
        int64_t wordEnd = std::min<int64_t>(placeEnd, int64_t(text.size()));
        while (wordEnd > at->offset && IsSeparator(text[size_t(wordEnd - 1)])) {
            --wordEnd;
        }
        int64_t from = std::max(offset, at->offset);
        int64_t to = std::min(end, wordEnd);
        // Passes over a place hit only in its separators; past here the word has at least one
        // byte, so share is never zero.
        if (to <= from || at->page < 1) {
            continue;
        }
        std::array<float, 4> box{at->box[0], at->box[1], at->box[2], at->box[3]};
        double width = box[2] - box[0];
        double share = double(wordEnd - at->offset);
        // Bytes 2 to 5 of a 10-byte word whose box spans 100 to 200 give 120 to 150.
        box[0] = float(at->box[0] + width * double(from - at->offset) / share);
        box[2] = float(at->box[0] + width * double(to - at->offset) / share);
        if (highlights.empty() || highlights.back().page != at->page) {
            highlights.push_back(PdfHighlight{at->page, {}});
        }
        highlights.back().boxes.push_back(box);
    }
    return highlights;
}
