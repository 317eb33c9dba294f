// libFuzzer target: any bytes as an HTML document, through the viewer's text and source map
// into the page show --html writes. The map must stay inside the document and in order, and
// the page, read again by the same tokenizer, must hold no element, handler or link of the
// document's that could run or load, no link that keeps its opener, and no mark outside text.
#include "page/HtmlPage.h"
#include "page/SafeMarkup.h"
#include "print/OutputWriter.h"
#include "base/AsciiCase.h"
#include "viewer/HtmlTagReader.h"
#include "viewer/SourceMap.h"
#include "viewer/TextExtractor.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Names the broken rule on stderr and aborts, which libFuzzer reports as a crash and keeps the
// input for. Unlike assert it still checks in a build with NDEBUG.
void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "page_fuzz: %s\n", what);
        std::abort();
    }
}

struct Extracted {
    std::string text;
    SourceMap map;
};

// Feeds the document in runs of at most piece bytes: 150 bytes with a piece of 64 go in as 64, 64
// and 22. The piece must not be 0 unless html is empty, or the loop would never advance. The map
// is attached before the first Feed so that it covers the document from its first byte.
Extracted Extract(const std::string& html, size_t piece, bool utf8) {
    Extracted extracted;
    TextExtractor extractor(DocumentFormat::Html, utf8);
    extractor.RecordSources(&extracted.map);
    for (size_t at = 0; at < html.size(); at += piece) {
        size_t length = html.size() - at < piece ? html.size() - at : piece;
        extractor.Feed(html.data() + at, length, extracted.text);
    }
    extractor.Finish(extracted.text);
    return extracted;
}

// Walks the origins with text and source holding the end of the previous one, so origins may touch
// or leave gaps but never overlap: one at text 5 with length 3 lets the next start at 8 or later.
// Markup pieces follow the same rule against the source alone and must not be empty.
void CheckMap(const Extracted& extracted, const std::string& html) {
    const SourceMap& map = extracted.map;
    Require(map.SourceLength() == int64_t(html.size()), "source length");
    int64_t text = 0;
    int64_t source = 0;
    for (const TextOrigin& origin : map.Origins()) {
        Require(origin.text >= text && origin.source >= source, "origins out of order");
        text = origin.text + origin.textLength;
        source = origin.source + origin.sourceLength;
        Require(text <= int64_t(extracted.text.size()), "origin past the text");
        Require(source <= int64_t(html.size()), "origin past the source");
        // Only a whole origin may differ in length between text and source. In the others a byte's
        // distance from the start is the same on both sides.
        Require(origin.whole || origin.textLength == origin.sourceLength, "byte for byte");
    }
    int64_t end = 0;
    for (const MarkupPiece& piece : map.Markup()) {
        Require(piece.start >= end && piece.end > piece.start, "markup out of order");
        Require(piece.end <= int64_t(html.size()), "markup past the source");
        end = piece.end;
    }
}

bool IsWordByte(unsigned char c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c);
}

// Every word of the text a hit: marks in every corner of the document.
std::vector<ViewerHit> EveryWord(const std::string& text) {
    std::vector<ViewerHit> hits;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && !IsWordByte((unsigned char)text[at])) {
            ++at;
        }
        size_t start = at;
        while (at < text.size() && IsWordByte((unsigned char)text[at])) {
            ++at;
        }
        // Separators at the end of the text leave start and at both at text.size(), and this test
        // keeps that from becoming an empty hit. The text "ab, c3" gives the hits {0, 2} and {4,
        // 2}.
        if (at > start) {
            hits.push_back({int64_t(start), uint32_t(at - start)});
        }
    }
    return hits;
}

// The null ends the walk in CheckPage, so new names go before it. They are compared exactly with
// the reader's name, hence the lower case.
const char* const kForbidden[] = {"script", "iframe",    "frame",    "frameset", "object",
                                  "embed",  "applet",    "base",     "noscript", "template",
                                  "xmp",    "plaintext", "textarea", "link",     nullptr};

// A rel with the token "opener": the page a link opens could navigate this one.
bool HoldsOpener(const std::string& rel) {
    // Compares whole tokens, because "noopener" contains "opener" and must not count. For
    // "noopener Opener" the first token fails and the second matches once lowered. Two spaces in a
    // row give an empty token, which matches nothing.
    size_t at = 0;
    while (at < rel.size()) {
        size_t end = rel.find_first_of(" \t\n\f\r", at);
        end = end == std::string::npos ? rel.size() : end;
        std::string token = rel.substr(at, end - at);
        for (char& c : token) {
            c = char(AsciiLower((unsigned char)c));
        }
        if (token == "opener") {
            return true;
        }
        at = end + 1;
    }
    return false;
}

// Extracts the written page's body again for its markup, then replays each tag through an
// HtmlTagReader to get its name and attribute spans and holds them to the rules.
void CheckPage(const std::string& page) {
    // The page's own head ends with its one script; the rest came from the document.
    size_t headEnd = page.find("</script>\n");
    Require(headEnd != std::string::npos, "no find bar script");
    // 10 is the length of "</script>" and its newline, so the page's own script stays out of the
    // check that forbids script elements.
    std::string body = page.substr(headEnd + 10);
    Extracted read = Extract(body, body.size(), true);
    HtmlTagReader reader;
    for (const MarkupPiece& piece : read.map.Markup()) {
        if (piece.kind != MarkupKind::Tag) {
            continue;
        }
        const char* tag = body.data() + piece.start;
        size_t length = size_t(piece.end - piece.start);
        // The piece begins at its '<', so the second byte tells an end tag. Feeding starts after
        // "<" or "</": index 1 for "<p>", index 2 for "</p>".
        bool endTag = tag[1] == '/';
        reader.Start(endTag, true);
        for (size_t i = endTag ? 2 : 1; i < length; ++i) {
            reader.Feed((unsigned char)tag[i]);
        }
        for (const char* const* name = kForbidden; *name; ++name) {
            Require(reader.Name() != *name, "a forbidden element in the page");
        }
        // Attribute spans count from the first byte fed to the reader, so this start must match
        // the loop's above. In "<a rel=x>" the name rel starts at 2, counted from the 'a'.
        const char* bytes = tag + (endTag ? 2 : 1);
        for (const HtmlAttributeSpan& span : reader.Attributes()) {
            std::string name(bytes + span.nameStart, span.nameEnd - span.nameStart);
            // The checks below judge the decoded value, not the bytes as they are spelled in the
            // page.
            std::string value =
                DecodeAttributeValue(bytes + span.valueStart, span.valueEnd - span.valueStart);
            Require(name.compare(0, 2, "on") != 0, "an event handler in the page");
            Require(name != "http-equiv" && name != "srcdoc", "a forbidden attribute");
            std::string scheme = UrlScheme(value);
            Require(scheme != "javascript" && scheme != "vbscript", "a script URL");
            if (name == "src" || name == "poster" || name == "background" || name == "data" ||
                name == "srcset") {
                // An attribute that loads may hold only a data URL or a reference within the page:
                // " #a" passes, "a.png" fails. A blank value has no first character to find and
                // fails too.
                size_t begin = value.find_first_not_of(" \t\n\f\r");
                Require(scheme == "data" || (begin != std::string::npos && value[begin] == '#'),
                        "a load");
            }
            Require(name != "rel" || !HoldsOpener(value), "a link that keeps its opener");
        }
    }
}

} // namespace

// FuzzedDataProvider takes numbers from the end of the input, so the last two bytes choose the
// piece and utf8 and the rest is the HTML. The lower bound of 1 keeps the loop in Extract moving.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    size_t piece = input.ConsumeIntegralInRange<size_t>(1, 64);
    bool utf8 = input.ConsumeBool();
    std::string html = input.ConsumeRemainingBytesAsString();

    Extracted extracted = Extract(html, piece, utf8);
    CheckMap(extracted, html);
    // One more than the size feeds everything at once and is never 0, even for an empty document.
    // Only the text is compared, not the map.
    Require(Extract(html, html.size() + 1, utf8).text == extracted.text,
            "the text depends on where the pieces end");

    char* buffer = nullptr;
    size_t length = 0;
    // The stream sets buffer and length when it is flushed or closed, so they are read only after
    // fclose. The inner scope ends the writer while the file is still open, and the buffer is ours
    // to free.
    std::FILE* file = open_memstream(&buffer, &length);
    Require(file != nullptr, "open_memstream");
    {
        OutputWriter out(file);
        HtmlPage page{"fuzz", "/fuzz.html", 0, 0x00FFFF, -1};
        WriteDocumentPage(out, page, html, extracted.map, utf8, EveryWord(extracted.text));
    }
    std::fclose(file);
    std::string written(buffer, length);
    std::free(buffer);
    CheckPage(written);
    return 0;
}
