// Text copied byte for byte from the source grows one origin until markup, a reference or a
// collapsed blank interrupts it, so the map holds about one origin per piece of text.
#include "SourceMap.h"

#include <algorithm>

// Collects, while text is produced, a list of origins tying stretches of text to stretches of
// source, and a list of markup pieces. Bytes must be added in rising text order, since AddTextByte
// compares with the last origin alone and SourceOf finds its first origin by binary search.
void SourceMap::Clear() {
    origins.clear();
    markup.clear();
    sourceLength = 0;
}

void SourceMap::AddTextByte(int64_t text, int64_t source, uint32_t length, bool whole) {
    if (!origins.empty()) {
        TextOrigin& last = origins.back();
        bool textFollows = last.text + int64_t(last.textLength) == text;
        // In UTF-8 the two bytes made from "&eacute;" share one origin: textLength 2, sourceLength
        // 8.
        if (textFollows && whole && last.whole && last.source == source) {
            ++last.textLength; // another byte of the same reference's character
            return;
        }
        if (textFollows && !whole && !last.whole && length == 1 &&
            last.source + int64_t(last.sourceLength) == source && last.textLength < UINT32_MAX) {
            ++last.textLength;
            ++last.sourceLength;
            return;
        }
    }
    origins.push_back({text, source, 1, length, whole});
}

void SourceMap::AddMarkup(MarkupKind kind, int64_t start, int64_t end) {
    if (end > start) {
        markup.push_back({start, end, kind});
    }
}

std::vector<SourceRange> SourceMap::SourceOf(int64_t offset, uint32_t length) const {
    std::vector<SourceRange> ranges;
    int64_t end = offset + int64_t(length);
    // Finds the first origin that ends after offset; those before it hold none of the wanted text.
    auto first = std::upper_bound(origins.begin(), origins.end(), offset,
                                  [](int64_t at, const TextOrigin& origin) {
                                      return at < origin.text + int64_t(origin.textLength);
                                  });
    for (auto origin = first; origin != origins.end() && origin->text < end; ++origin) {
        SourceRange range{origin->source, origin->source + int64_t(origin->sourceLength)};
        // With text 10, source 50 and both lengths 5, asking for offset 12 and length 2 gives 52
        // to 54. A whole origin cannot be divided and gives its full reference.
        if (!origin->whole) {
            range.start += std::max(offset, origin->text) - origin->text;
            range.end -= origin->text + int64_t(origin->textLength) -
                         std::min(end, origin->text + int64_t(origin->textLength));
        }
        // In "a&amp;b" three origins touch in the source and become one range.
        if (!ranges.empty() && ranges.back().end == range.start) {
            ranges.back().end = range.end;
        } else {
            ranges.push_back(range);
        }
    }
    return ranges;
}
