// The document's markup is walked in the order of its source: text is copied with its marks
// put in, every tag is written again as SafeMarkup allows, and what no browser would show is
// left out. The page's own head comes first, so its policy binds all that follows, and its
// style's layer is the first of the page: the document's rules, in later layers or none,
// cannot outweigh what it says of the marks, whatever their selectors or !important. The find
// bar stands in no markup of the page: its script builds it in a shadow root, which the
// document's rules do not reach, and shows it in the top layer, above all the document draws.
#include "HtmlPage.h"

#include "FormattedPage.h"
#include "PageParts.h"
#include "PdfPage.h"
#include "SafeMarkup.h"
#include "SafeStyle.h"
#include "print/OutputWriter.h"
#include "text/Utf8.h"
#include "FindBarResources.h"
#include "viewer/HtmlTagReader.h"
#include "viewer/SourceMap.h"
#include "print/Sink.h"
#include "text/Windows1252.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Only the find bar's own script runs, and nothing is loaded, not even beside the page: on a
// file: page 'self' would be every file of the machine. The sanitiser leaves nothing for this
// policy to block; it stands behind it.
std::string PagePolicy() {
    return std::string("default-src 'none'; script-src '") + kFindBarScriptHash +
           "'; style-src 'unsafe-inline'; img-src data:; media-src data:; base-uri 'none';"
           " form-action 'none'";
}

// A control character written as a reference reads the same in the browser, and a page
// written to a terminal cannot act on it.
bool IsControl(char c) {
    unsigned char u = (unsigned char)c;
    return (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f') || u == 0x7F;
}

void WriteReference(OutputWriter& out, char c) {
    out.Write("&#");
    out.WriteNumber(int64_t((unsigned char)c));
    out.Put(';');
}

} // namespace

void WriteEscaped(OutputWriter& out, const char* text, size_t length) {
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
            if (IsControl(text[i])) {
                out.Write(text + run, i - run);
                WriteReference(out, text[i]);
                run = i + 1;
            }
            continue;
        }
        out.Write(text + run, i - run);
        out.Write(entity);
        run = i + 1;
    }
    out.Write(text + run, length - run);
}

// Text from outside the document (the highlight file's title, a path) in references, so
// that it reads the same whatever the page's encoding: UTF-8 when it is valid, else
// Windows-1252. Control characters become blanks.
void WriteCharacters(OutputWriter& out, const std::string& text) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
    bool utf8 = IsValidUtf8(text.data(), text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t code = bytes[i];
        int length = utf8 ? DecodeUtf8(bytes + i, text.size() - i, &code) : 0;
        if (length == 0) {
            code = bytes[i] < 0x80 ? bytes[i] : Windows1252ToUnicode(bytes[i]);
            length = 1;
        }
        i += size_t(length);
        if (code < 0x20 || code == 0x7F) {
            out.Put(' ');
        } else if (code < 0x80) {
            char ascii = char(code);
            WriteEscaped(out, &ascii, 1);
        } else {
            out.Write("&#");
            out.WriteNumber(int64_t(code));
            out.Put(';');
        }
    }
}

namespace {

struct SourceMark {
    int64_t start;
    int64_t end;
    size_t hit;
};

// Walks an HTML document's source once, writing the page's body as it goes.
class DocumentWriter {
  public:
    DocumentWriter(OutputWriter& out, const HtmlPage& page, const std::string& source,
                   const SourceMap& sources, const std::vector<ViewerHit>& marked)
        : out(out), source(source), sources(sources), opening(OpeningMark(marked, page.firstHit)) {
        for (size_t k = 0; k < marked.size(); ++k) {
            for (const SourceRange& range : sources.SourceOf(marked[k].offset, marked[k].length)) {
                marks.push_back({range.start, range.end, k});
            }
        }
        std::stable_sort(marks.begin(), marks.end(), [](const SourceMark& a, const SourceMark& b) {
            return a.start < b.start;
        });
    }

    void Write() {
        int64_t at = 0;
        int64_t end = int64_t(source.size());
        for (const MarkupPiece& piece : sources.Markup()) {
            if (piece.start < at || piece.end > end) {
                continue;
            }
            WriteText(at, piece.start, false);
            switch (piece.kind) {
            case MarkupKind::Tag:
                WriteTag(piece);
                break;
            case MarkupKind::HiddenText:
                WriteHiddenText(piece);
                break;
            case MarkupKind::LiteralText:
                WriteText(piece.start, piece.end, true);
                break;
            case MarkupKind::Comment:
                break;
            }
            at = piece.end;
        }
        WriteText(at, end, false);
    }

  private:
    // Reads the tag piece holds; false for what is not a whole tag.
    bool ReadTag(const MarkupPiece& piece) {
        const char* bytes = source.data() + piece.start;
        size_t length = size_t(piece.end - piece.start);
        if (length < 3 || bytes[0] != '<') {
            return false;
        }
        bool endTag = bytes[1] == '/';
        reader.Start(endTag, true);
        bool ended = false;
        for (size_t i = endTag ? 2 : 1; i < length && !ended; ++i) {
            ended = reader.Feed((unsigned char)bytes[i]);
        }
        return ended;
    }

    void WriteTag(const MarkupPiece& piece) {
        if (!ReadTag(piece)) {
            return;
        }
        const std::string& name = reader.Name();
        bool endTag = reader.EndTag();
        // Nothing a template holds is shown; the viewer counts them the same way.
        if (name == "template") {
            templateDepth = endTag ? std::max(0, templateDepth - 1) : templateDepth + 1;
            return;
        }
        if (templateDepth > 0) {
            return;
        }
        if (!endTag) {
            rawOwner = name;
        }
        switch (RuleForElement(name)) {
        case ElementRule::DropElement:
        case ElementRule::DropTag:
            return;
        case ElementRule::Preformatted:
            out.Write(endTag ? "</pre>" : "<pre class=\"hitview-raw\">");
            return;
        case ElementRule::Keep:
            break;
        }
        std::string tag;
        if (WriteSafeTag(tag, source.data() + piece.start, size_t(piece.end - piece.start),
                         reader)) {
            out.Write(tag);
        }
    }

    // The content of a style or title stays, written so that no "<" in it can open a tag
    // where the browser reads it as markup (inside svg), a style's without what it would
    // load; the rest goes.
    void WriteHiddenText(const MarkupPiece& piece) {
        if (templateDepth > 0 || (rawOwner != "style" && rawOwner != "title")) {
            return;
        }
        if (rawOwner == "style") {
            out.Write(
                SafeStyle(source.substr(size_t(piece.start), size_t(piece.end - piece.start))));
            return;
        }
        for (int64_t i = piece.start; i < piece.end; ++i) {
            char c = source[size_t(i)];
            if (c == '<') {
                out.Write("&lt;");
            } else if (IsControl(c)) {
                WriteReference(out, c);
            } else {
                out.Put(c);
            }
        }
    }

    void WriteRun(int64_t start, int64_t end, bool literal) {
        for (int64_t i = start; i < end; ++i) {
            char c = source[size_t(i)];
            if (c == '<') {
                out.Write("&lt;");
            } else if (c == '&' && literal) {
                out.Write("&amp;");
            } else if (IsControl(c)) {
                WriteReference(out, c);
            } else {
                out.Put(c);
            }
        }
    }

    // Text as written, but with every "<" escaped: what the viewer read as text cannot
    // become a tag in the browser, whatever was dropped around it.
    void WriteText(int64_t start, int64_t end, bool literal) {
        if (templateDepth > 0) {
            return;
        }
        int64_t at = start;
        while (at < end) {
            while (nextMark < marks.size() && marks[nextMark].end <= at) {
                ++nextMark;
            }
            if (nextMark == marks.size() || marks[nextMark].start >= end) {
                WriteRun(at, end, literal);
                return;
            }
            const SourceMark& mark = marks[nextMark];
            int64_t markStart = std::max(mark.start, at);
            int64_t markEnd = std::min(mark.end, end);
            WriteRun(at, markStart, literal);
            bool continued = mark.hit == lastHit;
            OpenMark(out, continued, !continued && opening > 0 && mark.hit == opening);
            lastHit = mark.hit;
            WriteRun(markStart, markEnd, literal);
            CloseMark(out);
            at = markEnd;
        }
    }

    OutputWriter& out;
    const std::string& source;
    const SourceMap& sources;
    size_t opening; // the hit the page opens at
    size_t lastHit = SIZE_MAX;
    std::vector<SourceMark> marks;
    size_t nextMark = 0;
    HtmlTagReader reader;
    int templateDepth = 0;
    std::string rawOwner; // the element the raw text being read belongs to
};

bool ReadSource(const std::string& path, int64_t expected, std::string& source,
                std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot read the document " + path + " again: " + std::strerror(errno);
        return false;
    }
    char block[1 << 16];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0 &&
           int64_t(source.size()) <= expected) {
        source.append(block, got);
    }
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        error = "reading the document " + path + " again failed";
        return false;
    }
    if (int64_t(source.size()) != expected) {
        error = "the document " + path + " changed while it was shown";
        return false;
    }
    return true;
}

} // namespace

// The index in marked of the mark the page opens at.
size_t OpeningMark(const std::vector<ViewerHit>& marked, int64_t firstHit) {
    if (firstHit >= 0) {
        for (size_t i = 0; i < marked.size(); ++i) {
            if (marked[i].offset + int64_t(marked[i].length) > firstHit) {
                return i;
            }
        }
    }
    return 0;
}

void WriteHead(OutputWriter& out, const HtmlPage& page, bool utf8, bool withTitle,
               const char* style) {
    out.Write("<!DOCTYPE html>\n<html>\n<head>\n<meta http-equiv=\"Content-Security-Policy\" "
              "content=\"");
    out.Write(PagePolicy());
    out.Write("\">\n<meta charset=\"");
    out.Write(utf8 ? "utf-8" : "windows-1252");
    out.Write("\">\n");
    if (withTitle) {
        out.Write("<title>");
        WriteCharacters(out, page.title);
        out.Write("</title>\n");
    }
    out.Write("<style>\n@layer {\n");
    out.Write(kFindBarStyle);
    out.Write(kMarkElement);
    out.Write(" { color: ");
    out.Write(CssColor(page.textColor));
    out.Write(" !important; background: ");
    out.Write(CssColor(page.backgroundColor));
    out.Write(" !important; }\n");
    out.Write(style);
    out.Write("}\n</style>\n<script data-title=\"");
    WriteCharacters(out, page.title);
    out.Write("\" data-path=\"");
    WriteCharacters(out, page.documentPath);
    if (page.allHits > 0) {
        out.Write("\" data-all=\"");
        out.WriteNumber(int64_t(page.allHits));
    }
    out.Write("\">");
    out.Write(kFindBarScript);
    out.Write("</script>\n");
}

// A mark costs 11 bytes: a page of millions of hits still opens.
void OpenMark(OutputWriter& out, bool continued, bool opening) {
    out.Put('<');
    out.Write(kMarkElement);
    out.Write(continued ? " c>" : opening ? " o>" : ">");
}

void CloseMark(OutputWriter& out) {
    out.Write("</");
    out.Write(kMarkElement);
    out.Put('>');
}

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

// Plain text between marks, in blocks of kLinesPerBlock lines: a browser lays out one block
// of a long text in time that grows faster than the text (22 MB in one took 17 s, in blocks
// of 64 lines 3.4 s), and blocks that part at line ends read as the one text they are.
constexpr int kLinesPerBlock = 64;

void WriteTextLines(OutputWriter& out, const std::string& text, size_t from, size_t to,
                    int& lines) {
    size_t at = from;
    for (size_t end = text.find('\n', at); end != std::string::npos && end < to;
         end = text.find('\n', end + 1)) {
        if (++lines % kLinesPerBlock == 0) {
            WriteEscaped(out, text.data() + at, end + 1 - at);
            out.Write("</div><div>");
            at = end + 1;
        }
    }
    WriteEscaped(out, text.data() + at, to - at);
}

void WritePlainTextPage(OutputWriter& out, const HtmlPage& page, const std::string& text,
                        const std::vector<ViewerHit>& marked) {
    WriteHead(out, page, IsValidUtf8(text.data(), text.size()), true);
    out.Write("</head>\n<body class=\"hitview-plain\">\n<pre class=\"hitview-text\"><div>");
    size_t opening = OpeningMark(marked, page.firstHit);
    size_t at = 0;
    int lines = 0;
    for (size_t k = 0; k < marked.size(); ++k) {
        const ViewerHit& hit = marked[k];
        if (hit.offset < 0 || size_t(hit.offset) >= text.size() || size_t(hit.offset) < at) {
            continue;
        }
        size_t start = size_t(hit.offset);
        size_t end = std::min(text.size(), start + size_t(hit.length));
        WriteTextLines(out, text, at, start, lines);
        OpenMark(out, false, opening > 0 && k == opening);
        WriteEscaped(out, text.data() + start, end - start);
        CloseMark(out);
        at = end;
    }
    WriteTextLines(out, text, at, text.size(), lines);
    out.Write("</div></pre>\n</body>\n</html>\n");
}

void WriteDocumentPage(OutputWriter& out, const HtmlPage& page, const std::string& source,
                       const SourceMap& sources, bool utf8, const std::vector<ViewerHit>& marked) {
    WriteHead(out, page, utf8, false);
    DocumentWriter(out, page, source, sources, marked).Write();
    out.Put('\n');
}

bool WriteHtmlPage(OutputWriter& out, const HtmlPage& page, const SinkDocument& document,
                   const std::vector<ViewerHit>& marked, std::string& error) {
    HtmlPage shown = page;
    std::vector<ViewerHit> first;
    if (marked.size() > kPageMarkLimit) {
        shown.allHits = marked.size();
        first.assign(marked.begin(), marked.begin() + kPageMarkLimit);
    }
    const std::vector<ViewerHit>& marks = first.empty() ? marked : first;
    if (document.format == DocumentFormat::Pdf && document.formatted) {
        return WritePdfPage(out, shown, document, marks, error);
    }
    if (document.formatted && !document.formatted->parts.empty()) {
        WriteFormattedPage(out, shown, *document.text, *document.formatted, marks);
        return true;
    }
    if (!document.html) {
        WritePlainTextPage(out, shown, *document.text, marks);
        return true;
    }
    std::string source;
    if (!ReadSource(document.path, document.sources->SourceLength(), source, error)) {
        return false;
    }
    WriteDocumentPage(out, shown, source, *document.sources, document.utf8, marks);
    return true;
}
