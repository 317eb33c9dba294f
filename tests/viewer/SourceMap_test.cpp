// Tests of the source map the viewer keeps for HTML: every byte of text leads back to the
// bytes it came from, markup lies apart from text, and a hit maps to one range per piece of
// text it spans.
#ifdef TQ_HAVE_VIEWER

#include <gtest/gtest.h>

#include "viewer/SourceMap.h"
#include "viewer/TextExtractor.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs HTML through the extractor with a source map attached and checks the map against the
// source. Extract gives the text and its map together, since offsets in the map mean nothing
// without that text. Origins tie stretches of text to stretches of source, markup pieces cover
// tags, comments and text that is not shown, and SourceOf turns a hit in the text into source
// ranges. Describe writes a map out as a string, both to compare two maps and to explain a
// failure.
struct Mapped {
    std::string text;
    SourceMap map;
};

Mapped Extract(const std::string& html, size_t piece, bool utf8 = true) {
    Mapped mapped;
    TextExtractor extractor(DocumentFormat::Html, utf8);
    // The map has to be attached before the first Feed, so that its offsets count from the start
    // of the source.
    extractor.RecordSources(&mapped.map);
    for (size_t i = 0; i < html.size(); i += piece) {
        extractor.Feed(html.data() + i, std::min(piece, html.size() - i), mapped.text);
    }
    extractor.Finish(mapped.text);
    return mapped;
}

// The blanks of HTML, any of which the extractor may turn into a plain space in the text.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string Describe(const SourceMap& map) {
    std::string text;
    for (const TextOrigin& o : map.Origins()) {
        text += "text " + std::to_string(o.text) + "+" + std::to_string(o.textLength) + " <- " +
                std::to_string(o.source) + "+" + std::to_string(o.sourceLength) +
                (o.whole ? " whole\n" : "\n");
    }
    for (const MarkupPiece& p : map.Markup()) {
        text += "markup " + std::to_string(p.start) + ".." + std::to_string(p.end) + " kind " +
                std::to_string(int(p.kind)) + "\n";
    }
    return text;
}

// Chosen for places where the tokenizer changes state: quotes holding ">", odd comment ends, raw
// text, templates, references without ";" and a tag cut off by the end of the input.
const char* const kDocuments[] = {
    "<p>fer<b>ry</b> Espa&ntilde;a &amp; caf&eacute;s</p>",
    "<h1 class='a>b'>Title</h1>\n  <p>one   two\n\tthree</p><br>",
    "a<!-- x --!>b<!--->c<!DOCTYPE html><?php x ?>d</3>e",
    "<script>if (a < b) '</scripts>';</script><style>p{}</style>t<title>x</title>",
    "<textarea>\nraw <b>&amp; text</b></textarea><xmp>&lt;x</xmp><pre>\n p  q</pre>",
    "<template>hidden<p>x</p></template><noscript>n</noscript>&notit; &#0000065;&#x263A;",
    "<table><tr><td>a</td><td>b&nbsp;c</td></tr></table>tail < end &",
    "<p title=x\"y>quote</p><a href=\"#\">link</a><plaintext>rest <b>as</b> is",
    "<div>unfinished <b",
};

} // namespace

TEST(SourceMap, EveryTextByteLeadsBackToItsSource) {
    for (const char* document : kDocuments) {
        SCOPED_TRACE(document);
        std::string source = document;
        Mapped whole = Extract(source, source.size());
        EXPECT_EQ(whole.map.SourceLength(), int64_t(source.size()));

        // Ends of the origin before, in text and in source. Origins may leave gaps but never
        // overlap or run backwards; a line break added for a block, for one, has no source to
        // point to.
        int64_t textEnd = 0;
        int64_t sourceEnd = 0;
        for (const TextOrigin& origin : whole.map.Origins()) {
            SCOPED_TRACE(Describe(whole.map));
            // These checks stop the test, because the code below uses the offsets as indexes into
            // both strings.
            ASSERT_GE(origin.text, textEnd);
            ASSERT_GE(origin.source, sourceEnd);
            ASSERT_LE(origin.source + origin.sourceLength, int64_t(source.size()));
            ASSERT_LE(origin.text + origin.textLength, int64_t(whole.text.size()));
            // A character reference is one unit whose two lengths may differ: "&ntilde;" is 8
            // bytes of source and 2 of UTF-8 text. Any other origin is copied byte for byte, so
            // position i in one is position i in the other.
            if (origin.whole) {
                EXPECT_EQ(source[origin.source], '&');
            } else {
                ASSERT_EQ(origin.textLength, origin.sourceLength);
                for (uint32_t i = 0; i < origin.textLength; ++i) {
                    char t = whole.text[origin.text + i];
                    char s = source[origin.source + i];
                    EXPECT_TRUE(t == s || (t == ' ' && IsSpace(s)))
                        << "text " << origin.text + i << " source " << origin.source + i;
                }
            }
            textEnd = origin.text + origin.textLength;
            sourceEnd = origin.source + origin.sourceLength;
        }

        // Markup is in order, apart from the text, and a tag runs from "<" to ">".
        int64_t markupEnd = 0;
        for (const MarkupPiece& piece : whole.map.Markup()) {
            EXPECT_GE(piece.start, markupEnd);
            // The "<b" left unfinished at the end of a document is not of this kind, so it need
            // not end in ">".
            if (piece.kind == MarkupKind::Tag) {
                EXPECT_EQ(source[piece.start], '<');
                EXPECT_EQ(source[piece.end - 1], '>');
            }
            // Literal text, such as the "&z" in an xmp element, is shown as well as listed here,
            // so it alone may share bytes with an origin.
            if (piece.kind != MarkupKind::LiteralText) {
                for (const TextOrigin& origin : whole.map.Origins()) {
                    bool apart = origin.source + origin.sourceLength <= piece.start ||
                                 origin.source >= piece.end;
                    EXPECT_TRUE(apart) << Describe(whole.map);
                }
            }
            markupEnd = piece.end;
        }

        // Fed a byte at a time, the text and its map are the same.
        Mapped bytewise = Extract(source, 1);
        // At one byte per Feed every tag and reference is split, so offsets must count from the
        // start of the source and not of the piece.
        EXPECT_EQ(bytewise.text, whole.text);
        EXPECT_EQ(Describe(bytewise.map), Describe(whole.map));
    }
}

TEST(SourceMap, AHitMapsToEachPieceOfTextItSpans) {
    std::string source = "<p>fer<b>ry</b> Espa&ntilde;a <i>a</i>&amp;<i>b</i> x&#65;&#66;y";
    Mapped mapped = Extract(source, source.size());
    // Stops on a mismatch, as the offsets below count bytes of exactly this text: "Espa" starts at
    // 6, the two bytes of the reference are 10 and 11, and "x" is at 18.
    ASSERT_EQ(mapped.text, "ferry Espa\xC3\xB1"
                           "a a&b xABy");
    struct Case {
        const char* name;
        int64_t offset;
        uint32_t length;
        std::vector<std::string> pieces;
    };
    // Half of a reference's bytes still gives all of "&ntilde;", as it cannot be divided.
    // Stretches that touch in the source join, so "x&#65;&#66;y" is one range, while a tag between
    // them keeps "fer" and "ry" apart.
    const Case cases[] = {
        {"split by a tag", 0, 5, {"fer", "ry"}},
        {"a reference taken whole", 6, 7, {"Espa&ntilde;a"}},
        {"half of a reference's bytes", 10, 1, {"&ntilde;"}},
        {"across a reference between tags", 14, 3, {"a", "&amp;", "b"}},
        {"references side by side", 18, 4, {"x&#65;&#66;y"}},
        {"line break of the paragraph", 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> pieces;
        for (const SourceRange& range : mapped.map.SourceOf(c.offset, c.length)) {
            pieces.push_back(source.substr(size_t(range.start), size_t(range.end - range.start)));
        }
        EXPECT_EQ(pieces, c.pieces);
    }
}

TEST(SourceMap, MarkupIsTaggedByWhatItHolds) {
    std::string source = "<p>a<!-- c --><script>x<y</script><xmp>&z</xmp><title>t</title><b";
    // Pieces of four bytes cut through the comment and most of the tags, yet each must come out as
    // one piece.
    Mapped mapped = Extract(source, 4);
    std::vector<std::pair<std::string, MarkupKind>> pieces;
    for (const MarkupPiece& piece : mapped.map.Markup()) {
        pieces.push_back(
            {source.substr(size_t(piece.start), size_t(piece.end - piece.start)), piece.kind});
    }
    // The "a" is missing because it is ordinary text. Script and title contents are hidden, and
    // the unfinished "<b" counts as a comment.
    std::vector<std::pair<std::string, MarkupKind>> expected = {
        {"<p>", MarkupKind::Tag},        {"<!-- c -->", MarkupKind::Comment},
        {"<script>", MarkupKind::Tag},   {"x<y", MarkupKind::HiddenText},
        {"</script>", MarkupKind::Tag},  {"<xmp>", MarkupKind::Tag},
        {"&z", MarkupKind::LiteralText}, {"</xmp>", MarkupKind::Tag},
        {"<title>", MarkupKind::Tag},    {"t", MarkupKind::HiddenText},
        {"</title>", MarkupKind::Tag},   {"<b", MarkupKind::Comment},
    };
    EXPECT_EQ(pieces, expected);
}

TEST(SourceMap, NothingIsRecordedForPlainTextOrWithoutAMap) {
    SourceMap map;
    TextExtractor plain(DocumentFormat::PlainText);
    plain.RecordSources(&map);
    std::string out;
    // The length 8 is the whole string. The tags come out as text, and the map stays empty
    // although it was attached.
    plain.Feed("<p>x</p>", 8, out);
    plain.Finish(out);
    EXPECT_EQ(out, "<p>x</p>");
    EXPECT_TRUE(map.Origins().empty());
    EXPECT_TRUE(map.Markup().empty());
}

#endif
