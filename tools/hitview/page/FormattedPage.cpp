// Every byte of the page's body is either the page's own markup or the document's text
// escaped: whatever a document holds, nothing of it is read as markup.
#include "FormattedPage.h"

#include "PageParts.h"
#include "print/OutputWriter.h"

#include <algorithm>

namespace {

// White space as the text has it, so that the page reads as the text the hits count in.
const char kFormattedStyle[] =
    "<style>\n"
    "body.hitview-formatted { font-family: serif; max-width: 48em; margin: 2em auto; }\n"
    ".hitview-formatted p, .hitview-formatted h1, .hitview-formatted h2,"
    " .hitview-formatted h3, .hitview-formatted h4, .hitview-formatted h5,"
    " .hitview-formatted h6 { white-space: pre-wrap; }\n"
    ".hitview-part { font-family: monospace; color: #555; border-bottom: 1px solid #aaa;"
    " margin-top: 2em; }\n"
    "</style>\n";

class FormattedWriter {
  public:
    FormattedWriter(OutputWriter& out, const std::string& text, const FormattedDocument& document,
                    const std::vector<ViewerHit>& marked, size_t opening)
        : out(out), text(text), hidden(document.hidden), marked(marked), opening(opening) {}

    // The text from start to end in an element of its own, its hits marked, what the
    // document hides in hidden spans (marks and all, so that the find bar counts them
    // hidden, as on an HTML page).
    void Block(const char* element, size_t start, size_t end) {
        while (end > start && (text[end - 1] == '\n' || text[end - 1] == '\r')) {
            --end;
        }
        if (end <= start) {
            return;
        }
        out.Put('<');
        out.Write(element);
        out.Put('>');
        while (nextHidden < hidden.size() && size_t(hidden[nextHidden].end) <= start) {
            ++nextHidden;
        }
        size_t at = start;
        for (size_t h = nextHidden; at < end; ++h) {
            const bool more = h < hidden.size() && size_t(hidden[h].start) < end;
            const size_t hideStart = more ? std::max(at, size_t(hidden[h].start)) : end;
            Marked(at, hideStart);
            if (!more) {
                break;
            }
            const size_t hideEnd = std::min(end, size_t(hidden[h].end));
            out.Write("<span hidden>");
            Marked(hideStart, hideEnd);
            out.Write("</span>");
            at = hideEnd;
        }
        out.Write("</");
        out.Write(element);
        out.Write(">\n");
    }

  private:
    // The text from start to end, its hits marked; a hit begun before start goes on.
    void Marked(size_t start, size_t end) {
        while (next < marked.size() && size_t(marked[next].offset) + marked[next].length <= start) {
            ++next;
        }
        size_t at = start;
        for (size_t k = next; k < marked.size() && size_t(marked[k].offset) < end; ++k) {
            const size_t markStart = std::max(at, size_t(std::max<int64_t>(0, marked[k].offset)));
            const size_t markEnd = std::min(end, size_t(marked[k].offset) + marked[k].length);
            if (markEnd <= markStart) {
                continue;
            }
            WriteEscaped(out, text.data() + at, markStart - at);
            const bool continued = size_t(marked[k].offset) < start;
            OpenMark(out, continued, !continued && opening > 0 && k == opening);
            WriteEscaped(out, text.data() + markStart, markEnd - markStart);
            CloseMark(out);
            at = markEnd;
        }
        WriteEscaped(out, text.data() + at, end - at);
    }

    OutputWriter& out;
    const std::string& text;
    const std::vector<TextRange>& hidden;
    const std::vector<ViewerHit>& marked;
    const size_t opening;
    size_t next = 0;       // the first mark that may still be written
    size_t nextHidden = 0; // the first hidden range that may still be
};

} // namespace

void WriteFormattedPage(OutputWriter& out, const HtmlPage& page, const std::string& text,
                        const FormattedDocument& document, const std::vector<ViewerHit>& marked) {
    static const char* const kHeadings[] = {"p", "h1", "h2", "h3", "h4", "h5", "h6"};
    WriteHead(out, page, true, true);
    out.Write(kFormattedStyle);
    out.Write("</head>\n<body class=\"hitview-formatted\">\n");
    FormattedWriter writer(out, text, document, marked, OpeningMark(marked, page.firstHit));
    const std::vector<TextPlace>& places = document.places;
    const size_t firstPlace =
        places.empty() ? text.size() : size_t(std::min<int64_t>(places[0].offset, text.size()));
    writer.Block("p", 0, firstPlace);
    size_t part = SIZE_MAX;
    for (size_t i = 0; i < places.size(); ++i) {
        const size_t start = size_t(std::clamp<int64_t>(places[i].offset, 0, text.size()));
        const size_t end =
            i + 1 < places.size()
                ? size_t(std::clamp<int64_t>(places[i + 1].offset, int64_t(start), text.size()))
                : text.size();
        if (places[i].part != part && places[i].part < document.parts.size()) {
            out.Write(part == SIZE_MAX ? "<section>\n" : "</section>\n<section>\n");
            part = places[i].part;
            out.Write("<header class=\"hitview-part\">");
            const std::string& name = document.parts[part];
            WriteEscaped(out, name.data(), name.size());
            out.Write("</header>\n");
        }
        const int32_t heading = std::clamp<int32_t>(places[i].heading, 0, 6);
        writer.Block(kHeadings[heading], start, end);
    }
    out.Write(part == SIZE_MAX ? "" : "</section>\n");
    out.Write("</body>\n</html>\n");
}
