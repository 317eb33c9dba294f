// The document's markup is walked in the order of its source: text is copied with its marks
// put in, every tag is written again as SafeMarkup allows, and what no browser would show is
// left out. The page's own head comes first, so its policy binds all that follows.
#include "HtmlPage.h"

#include "SafeMarkup.h"
#include "print/OutputWriter.h"
#include "text/Utf8.h"
#include "FindBarResources.h"
#include "viewer/HtmlTagReader.h"
#include "viewer/SourceMap.h"
#include "print/Sink.h"
#include "text/Windows1252.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Only the find bar's own script runs, and nothing is loaded from elsewhere: the document's
// styles and images beside the page still apply.
std::string PagePolicy() {
    return std::string("default-src 'none'; script-src '") + kFindBarScriptHash +
           "'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; font-src 'self' data:;"
           " media-src 'self'; base-uri 'none'; form-action 'none'";
}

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

void WriteHead(OutputWriter& out, const HtmlPage& page, bool utf8, bool withTitle) {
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
    out.Write("<style>\n");
    out.Write(kFindBarStyle);
    out.Write("mark.hitview-hit { color: ");
    out.Write(CssColor(page.textColor));
    out.Write(" !important; background: ");
    out.Write(CssColor(page.backgroundColor));
    out.Write(" !important; }\n</style>\n<script>");
    out.Write(kFindBarScript);
    out.Write("</script>\n");
}

void WriteFindBar(OutputWriter& out, const HtmlPage& page, const std::vector<ViewerHit>& marked) {
    out.Write("<div id=\"hitview-findbar\" role=\"search\" data-first=\"");
    out.WriteNumber(int64_t(OpeningMark(marked, page.firstHit)));
    out.Write("\">\n<button type=\"button\" id=\"hitview-previous\" title=\"Previous hit (p, "
              "Shift+Enter)\" aria-label=\"Previous hit\">&#9650;</button>\n"
              "<button type=\"button\" id=\"hitview-next\" title=\"Next hit (n, Enter)\" "
              "aria-label=\"Next hit\">&#9660;</button>\n<span id=\"hitview-status\">");
    out.WriteNumber(int64_t(marked.size()));
    out.Write(marked.size() == 1 ? " hit" : " hits");
    out.Write("</span>\n<span id=\"hitview-title\"><b>");
    WriteCharacters(out, page.title);
    out.Write("</b> &mdash; ");
    WriteCharacters(out, page.documentPath);
    out.Write("</span>\n</div>\n");
}

void OpenMark(OutputWriter& out, size_t index) {
    out.Write("<mark class=\"hitview-hit\" data-hitview-hit=\"");
    out.WriteNumber(int64_t(index));
    out.Write("\">");
}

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
        : out(out), page(page), source(source), sources(sources), marked(marked) {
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
        barWritten = !HasBodyTag();
        if (barWritten) {
            WriteFindBar(out, page, marked); // the document's own text opens its body
        }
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

    bool HasBodyTag() {
        int depth = 0;
        for (const MarkupPiece& piece : sources.Markup()) {
            if (piece.kind != MarkupKind::Tag || !ReadTag(piece)) {
                continue;
            }
            if (reader.Name() == "template") {
                depth = reader.EndTag() ? std::max(0, depth - 1) : depth + 1;
            } else if (depth == 0 && !reader.EndTag() && reader.Name() == "body") {
                return true;
            }
        }
        return false;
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
        if (!endTag && name == "body" && !barWritten) {
            out.Put('\n');
            WriteFindBar(out, page, marked);
            barWritten = true;
        }
    }

    // The content of a style or title stays, written so that no "<" in it can open a tag
    // where the browser reads it as markup (inside svg); the rest goes.
    void WriteHiddenText(const MarkupPiece& piece) {
        if (templateDepth > 0 || (rawOwner != "style" && rawOwner != "title")) {
            return;
        }
        bool style = rawOwner == "style";
        for (int64_t i = piece.start; i < piece.end; ++i) {
            char c = source[size_t(i)];
            if (style && source.compare(size_t(i), 4, "<!--") == 0) {
                i += 3;
            } else if (style && source.compare(size_t(i), 3, "-->") == 0) {
                i += 2;
            } else if (c == '<') {
                out.Write(style ? "\\3c " : "&lt;");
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
            OpenMark(out, mark.hit);
            WriteRun(markStart, markEnd, literal);
            out.Write("</mark>");
            at = markEnd;
        }
    }

    OutputWriter& out;
    const HtmlPage& page;
    const std::string& source;
    const SourceMap& sources;
    const std::vector<ViewerHit>& marked;
    std::vector<SourceMark> marks;
    size_t nextMark = 0;
    HtmlTagReader reader;
    int templateDepth = 0;
    std::string rawOwner; // the element the raw text being read belongs to
    bool barWritten = false;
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

void WritePlainTextPage(OutputWriter& out, const HtmlPage& page, const std::string& text,
                        const std::vector<ViewerHit>& marked) {
    WriteHead(out, page, IsValidUtf8(text.data(), text.size()), true);
    out.Write("</head>\n<body class=\"hitview-plain\">\n");
    WriteFindBar(out, page, marked);
    out.Write("<pre class=\"hitview-text\">");
    size_t at = 0;
    for (size_t k = 0; k < marked.size(); ++k) {
        const ViewerHit& hit = marked[k];
        if (hit.offset < 0 || size_t(hit.offset) >= text.size() || size_t(hit.offset) < at) {
            continue;
        }
        size_t start = size_t(hit.offset);
        size_t end = std::min(text.size(), start + size_t(hit.length));
        WriteEscaped(out, text.data() + at, start - at);
        OpenMark(out, k);
        WriteEscaped(out, text.data() + start, end - start);
        out.Write("</mark>");
        at = end;
    }
    WriteEscaped(out, text.data() + at, text.size() - at);
    out.Write("</pre>\n</body>\n</html>\n");
}

void WriteDocumentPage(OutputWriter& out, const HtmlPage& page, const std::string& source,
                       const SourceMap& sources, bool utf8, const std::vector<ViewerHit>& marked) {
    WriteHead(out, page, utf8, false);
    DocumentWriter(out, page, source, sources, marked).Write();
    out.Put('\n');
}

bool WriteHtmlPage(OutputWriter& out, const HtmlPage& page, const SinkDocument& document,
                   const std::vector<ViewerHit>& marked, std::string& error) {
    if (!document.html) {
        WritePlainTextPage(out, page, *document.text, marked);
        return true;
    }
    std::string source;
    if (!ReadSource(document.path, document.sources->SourceLength(), source, error)) {
        return false;
    }
    WriteDocumentPage(out, page, source, *document.sources, document.utf8, marked);
    return true;
}
