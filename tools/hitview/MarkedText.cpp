// Marks are written around byte ranges of the text; ranges past its end are cut off.
#include "MarkedText.h"

#include "OutputWriter.h"
#include "base/Utf8.h"
#include "Windows1252.h"

#include <algorithm>

// Writes a document's text with its hits marked, for a terminal or as a self-contained HTML page.
// Both forms walk the hits once from front to back, copy the text between them and wrap each
// marked range, so the hits must come in ascending order of offset. WriteMarkedText covers the
// whole text with one call of WriteMarkedSpan, which can also work piece by piece through an index
// the caller keeps. WriteHtmlPage uses ForEachRange instead and escapes what it copies.
const char kPlainMarkOpen[] = "[[";
const char kPlainMarkClose[] = "]]";

namespace {

// Bold black on a yellow background; the closing sequence resets all attributes, not just these.
const char kColorOpen[] = "\x1b[1;30;43m";
const char kColorClose[] = "\x1b[0m";

void WriteHtmlEscaped(OutputWriter& out, const char* text, size_t length) {
    // Start of the bytes not yet written. Ordinary characters just extend the run, which goes out
    // in one piece when a character needs replacing and once more at the end. A NUL byte is
    // replaced by a space.
    size_t run = 0;
    for (size_t i = 0; i < length; ++i) {
        const char* entity = nullptr;
        switch (text[i]) {
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '"':
            entity = "&quot;";
            break;
        case '\0':
            entity = " ";
            break;
        default:
            continue;
        }
        out.Write(text + run, i - run);
        out.Write(entity);
        run = i + 1;
    }
    out.Write(text + run, length - run);
}

void WriteHtmlEscaped(OutputWriter& out, const std::string& text) {
    WriteHtmlEscaped(out, text.data(), text.size());
}

// Calls plain and mark alternately so that together they cover the text once, in order. A hit that
// is negative, starts past the end or starts inside the previous one is dropped whole: after 5 to
// 10, a hit from 8 to 12 is skipped and 10 to 12 goes out as plain text. The hit is passed by
// reference to the vector's own element, which WriteHtmlPage relies on.
template <typename Plain, typename Marked>
void ForEachRange(const std::string& text, const std::vector<ViewerHit>& marked, Plain plain,
                  Marked mark) {
    size_t at = 0;
    for (const ViewerHit& hit : marked) {
        if (hit.offset < 0 || size_t(hit.offset) >= text.size() || size_t(hit.offset) < at) {
            continue;
        }
        size_t start = size_t(hit.offset);
        size_t end = std::min(text.size(), start + size_t(hit.length));
        plain(text.data() + at, start - at);
        mark(hit, text.data() + start, end - start);
        at = end;
    }
    plain(text.data() + at, text.size() - at);
}

} // namespace

// Takes red from the lowest byte and blue from the third, the reverse of CSS order: 0x0000FF
// becomes #ff0000. Bits above the third byte are ignored.
std::string CssColor(uint32_t colorref) {
    static const char hex[] = "0123456789abcdef";
    unsigned channels[3] = {colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF};
    std::string css = "#";
    for (unsigned channel : channels) {
        css.push_back(hex[channel >> 4]);
        css.push_back(hex[channel & 15]);
    }
    return css;
}

// Writes the text from begin to end, with next as the first hit not yet finished. For consecutive
// spans the caller passes the same next along, so a hit that crosses a border is closed in one
// span and opened again in the following one. With spans 0 to 10 and 10 to 20, a hit at 8 of
// length 6 is marked 8 to 10, then 10 to 14.
void WriteMarkedSpan(OutputWriter& out, const std::string& text, size_t begin, size_t end,
                     const std::vector<ViewerHit>& marked, size_t& next, const MarkStyle& style) {
    const char* open = style.color ? kColorOpen : kPlainMarkOpen;
    const char* close = style.color ? kColorClose : kPlainMarkClose;
    std::string converted;
    auto write = [&](size_t from, size_t to) {
        if (!style.toUtf8) {
            out.Write(text.data() + from, to - from);
            return;
        }
        converted.clear();
        // Converts byte by byte, treating the text as Windows-1252; offsets still refer to the
        // original bytes.
        for (size_t i = from; i < to; ++i) {
            AppendUtf8(converted, Windows1252ToUnicode((unsigned char)text[i]));
        }
        out.Write(converted);
    };
    end = std::min(end, text.size());
    size_t at = begin;
    while (next < marked.size()) {
        const ViewerHit& hit = marked[next];
        if (hit.offset < 0) {
            ++next;
            continue;
        }
        size_t start = size_t(hit.offset);
        size_t stop = start + size_t(hit.length);
        // This hit belongs to a later span, so next stays on it.
        if (start >= end) {
            break;
        }
        // Cuts off what is already written, be it by an overlapping hit or by the previous span.
        // After 5 to 10, a hit from 8 to 12 marks just 10 to 12, and one with nothing left gets no
        // marks at all.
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
    // Ends the output with a line break so that a shell prompt starts on its own line; an empty
    // text adds nothing.
    if (!text.empty() && text.back() != '\n') {
        out.Put('\n');
    }
}

void WriteHtmlPage(OutputWriter& out, const HtmlPage& page, const std::string& text,
                   const std::vector<ViewerHit>& marked) {
    // The page has one charset for text and title, so both must be valid UTF-8 for it to be
    // declared; otherwise the bytes are labelled windows-1252 and written as they are.
    bool utf8 =
        IsValidUtf8(text.data(), text.size()) && IsValidUtf8(page.title.data(), page.title.size());
    size_t target = 0;
    if (page.firstHit >= 0) {
        for (size_t i = 0; i < marked.size(); ++i) {
            // Picks the first hit that ends past firstHit: for 100, a hit at 90 of length 5 ends
            // at 95 and is passed over, and one at 98 of length 6 ends at 104 and is taken.
            // Without a match, or with a negative firstHit, the target stays at the first hit.
            if (marked[i].offset + int64_t(marked[i].length) > page.firstHit) {
                target = i;
                break;
            }
        }
    }
    out.Write("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"");
    out.Write(utf8 ? "utf-8" : "windows-1252");
    out.Write("\">\n<title>");
    WriteHtmlEscaped(out, page.title);
    out.Write("</title>\n<style>\n"
              "body { margin: 0; font-family: sans-serif; color: #222; background: #fff; }\n"
              "header { position: sticky; top: 0; padding: 0.5em 1em; background: #eee;"
              " border-bottom: 1px solid #ccc; }\n"
              "pre { margin: 1em; white-space: pre-wrap; font-family: monospace; }\n"
              "mark.hit { color: ");
    out.Write(CssColor(page.textColor));
    out.Write("; background: ");
    out.Write(CssColor(page.backgroundColor));
    out.Write("; }\n</style>\n</head>\n<body>\n<header><b>");
    WriteHtmlEscaped(out, page.title);
    out.Write("</b> &mdash; ");
    WriteHtmlEscaped(out, page.documentPath);
    out.Write(" &mdash; ");
    out.WriteNumber(int64_t(page.hitCount));
    out.Write(page.hitCount == 1 ? " hit" : " hits");
    if (!marked.empty()) {
        out.Write(" &mdash; <a href=\"#first-hit\">first hit</a>");
    }
    out.Write("</header>\n<pre>");
    const ViewerHit* first = marked.empty() ? nullptr : &marked[target];
    ForEachRange(
        text, marked,
        [&](const char* plain, size_t length) { WriteHtmlEscaped(out, plain, length); },
        [&](const ViewerHit& hit, const char* word, size_t length) {
            // Compares addresses, not values, so the id that the link and the script look up goes
            // to one element at most.
            out.Write(&hit == first ? "<mark class=\"hit\" id=\"first-hit\">"
                                    : "<mark class=\"hit\">");
            WriteHtmlEscaped(out, word, length);
            out.Write("</mark>");
        });
    out.Write("</pre>\n<script>\nvar hit = document.getElementById(\"first-hit\");\n"
              "if (hit) hit.scrollIntoView({block: \"center\"});\n</script>\n</body>\n</html>\n");
}
