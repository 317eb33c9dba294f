// Marks are written around byte ranges of the text; ranges past its end are cut off.
#include "MarkedText.h"

#include "OutputWriter.h"
#include "PrintableText.h"
#include "text/Utf8.h"
#include "text/Windows1252.h"

#include <algorithm>

// Walks a span of text and a sorted hit list side by side, writing plain and marked stretches in
// turn. Both go through one escaping step, so the colour sequences come from the marks and not
// from the document. The caller owns the position in the hit list, which lets consecutive spans
// share a mark.
const char kPlainMarkOpen[] = "[[";
const char kPlainMarkClose[] = "]]";

namespace {

const char kColorOpen[] = "\x1b[1;30;43m";
const char kColorClose[] = "\x1b[0m";

} // namespace

void WriteMarkedSpan(OutputWriter& out, const std::string& text, size_t begin, size_t end,
                     const std::vector<ViewerHit>& marked, size_t& next, const MarkStyle& style) {
    const char* open = style.color ? kColorOpen : kPlainMarkOpen;
    const char* close = style.color ? kColorClose : kPlainMarkClose;
    std::string converted;
    std::string shown;
    auto write = [&](size_t from, size_t to) {
        shown.clear();
        if (!style.toUtf8) {
            AppendTerminalText(shown, text.data() + from, to - from);
            out.Write(shown);
            return;
        }
        converted.clear();
        for (size_t i = from; i < to; ++i) {
            AppendUtf8(converted, Windows1252ToUnicode((unsigned char)text[i]));
        }
        // Escaping follows the conversion, so its input is already the UTF-8 the terminal will
        // receive.
        AppendTerminalText(shown, converted.data(), converted.size());
        out.Write(shown);
    };
    end = std::min(end, text.size());
    size_t at = begin;
    while (next < marked.size()) {
        const ViewerHit& hit = marked[next];
        // Cast to size_t, a negative offset would lie past the end and stop the walk, hiding later
        // hits.
        if (hit.offset < 0) {
            ++next;
            continue;
        }
        size_t start = size_t(hit.offset);
        size_t stop = start + size_t(hit.length);
        if (start >= end) {
            break;
        }
        // A mark begun in an earlier span resumes where this one starts. With spans [0,3) and
        // [3,6) and a mark over [2,5), "abcdef" comes out as ab[[c]] and then [[de]]f.
        start = std::max(start, at);
        if (stop > start) {
            write(at, start);
            out.Write(open);
            write(start, std::min(stop, end));
            out.Write(close);
            at = std::min(stop, end);
        }
        if (stop > end) {
            break; // the rest of this mark belongs to the next span
        }
        ++next;
    }
    write(at, end);
}

void WriteMarkedText(OutputWriter& out, const std::string& text,
                     const std::vector<ViewerHit>& marked, bool color, bool toUtf8) {
    size_t next = 0;
    WriteMarkedSpan(out, text, 0, text.size(), marked, next, MarkStyle{color, toUtf8});
    if (!text.empty() && text.back() != '\n') {
        out.Put('\n');
    }
}
