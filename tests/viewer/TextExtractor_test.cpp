// The viewer's text of a document: HTML becomes the text between its tags, in the
// document's own encoding; plain text passes unchanged; the format is told by name or start.
#ifdef TQ_HAVE_VIEWER

#include <gtest/gtest.h>

#include "viewer/TextExtractor.h"
#include "viewer/ViewerDocument.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Runs one whole page through a fresh extractor. The output gathers in a single string over all
// the calls, so the result can be compared whatever the piece size. The size must be above zero,
// since the loop moves on by it. An empty page skips Feed and goes straight to Finish.
std::string Extract(const std::string& html, size_t piece) {
    TextExtractor extractor(DocumentFormat::Html);
    std::string out;
    for (size_t i = 0; i < html.size(); i += piece) {
        // The last piece is shortened to what is left: 7 bytes in threes go in as 3, 3 and 1.
        extractor.Feed(html.data() + i, std::min(piece, html.size() - i), out);
    }
    // Finish comes once, after the last piece. Input may end unfinished, as with the "&amp" that
    // lacks its semicolon in one case below, and only here does the extractor learn that no more
    // follows.
    extractor.Finish(out);
    return out;
}

} // namespace

TEST(TextExtractor, HtmlBecomesTheTextBetweenItsTags) {
    struct Case {
        const char* name;
        const char* html;
        const char* text;
    };
    // The comment case, step by step: "<!-->" and "<!--->" close as soon as they open, "--!>"
    // closes as "-->" does, but "<!--!>" stays open, so "e" is dropped up to the "-->" and "abcdf"
    // is left. In the raw text case "</scripts>" ends nothing, because the name goes on after
    // "script". The curly quotes come out as single bytes because Extract leaves the encoding at
    // its default.
    const Case cases[] = {
        {"tags dropped", "<b>bold</b> and <i class=\"x\">it</i>", "bold and it"},
        {"block tags end lines", "<div>one</div><div>two</div>", "one\ntwo\n"},
        {"paragraphs stand apart", "<h1>T</h1><p>one<p>two</p><ul><li>a<li>b</ul>",
         "T\n\none\n\ntwo\n\na\n\nb\n"},
        {"every br breaks", "a<br><br>b</br>c", "a\n\nb\nc"},
        {"options stand on lines",
         "x<select><option>a<option>b</option><optgroup><option>c"
         "</select>y",
         "x\na\nb\nc\ny"},
        {"white space collapses", "a  \n\t b", "a b"},
        {"pre keeps white space", "<pre>a  b\n c</pre>", "a  b\n c\n"},
        {"first line feed of pre", "x<pre>\n\na</pre>", "x\n\na\n"},
        {"entities decoded", "AT&amp;T &lt;x&gt; &quot;q&quot; &#65;&#x42;", "AT&T <x> \"q\" AB"},
        {"nbsp is a blank", "a&nbsp;b", "a b"},
        {"unknown entity kept", "&bogus; &amp", "&bogus; &"},
        {"curly quote to 1252", "&rsquo;&#8220;", "\x92\x93"},
        {"comment dropped", "a<!-- <p> -- > -->b", "ab"},
        {"comment ends as in a browser", "a<!-->b<!--->c<!-- x --!>d<!--!>e-->f", "abcdf"},
        {"one dash before > keeps a comment open", "a<!-- x -> y -->b", "ab"},
        {"declaration dropped", "<!DOCTYPE html><?xml x?>a</3 x>b</>c", "abc"},
        {"script and style dropped", "<script>if (a<b) x='</p>';</script>a<style>p{}</style>b",
         "ab"},
        {"raw text ends at its own end tag", "<script>x='</scripts>'</script >a", "a"},
        {"title dropped", "<head><title>Report</title></head><body>text</body>", "text\n"},
        {"noscript and template not shown",
         "a<noscript><p>b</p></noscript>c<template>d<p>e"
         "<template>f</template>g</template>h",
         "ach"},
        {"frames not shown", "a<iframe>b</iframe>c<noembed>d</noembed>", "ac"},
        {"textarea shown as written", "a<textarea>\n<b>x&amp;  y</b></textarea>b",
         "a <b>x&  y</b> b"},
        {"xmp and plaintext shown as written", "<xmp>a&amp;<b></xmp><plaintext>c</plaintext>",
         "a&amp;<b>\nc</plaintext>"},
        {"quoted > inside a tag", "<a title=\"a>b\">link</a>", "link"},
        {"quote opens a value only after =", "<p x=a\"b>t\"</p>", "t\"\n\n"},
        {"lone < is text", "a < b", "a < b"},
        {"cells separated", "<tr><td>a</td><td>b</td></tr>", "a b \n\n"},
        {"upper-case tags", "<P>x</P><BR>y", "x\n\n\ny"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The page in one piece comes first: a failure here is in the rule itself, while one only
        // in the cut runs below points to state lost between calls to Feed.
        EXPECT_EQ(Extract(c.html, std::strlen(c.html)), c.text);
        // Pieces may end anywhere: inside a tag, an entity, a comment or a script's end tag.
        EXPECT_EQ(Extract(c.html, 1), c.text);
        // Threes leave some short marks such as "-->" whole and cut others, a mixture that single
        // bytes never give.
        EXPECT_EQ(Extract(c.html, 3), c.text);
    }
}

TEST(TextExtractor, EntitiesAreWrittenInTheDocumentsEncoding) {
    struct Case {
        const char* html;
        const char* windows1252;
        const char* utf8;
    };
    // The three spellings in the second case all name U+00E9, so each gives the byte E9 in
    // Windows-1252 and the pair C3 A9 in UTF-8. A character with no Windows-1252 byte, such as
    // U+263A, becomes "?" there.
    const Case cases[] = {
        {"&rsquo;", "\x92", "\xE2\x80\x99"},
        {"&eacute;&#233;&#xE9;", "\xE9\xE9\xE9", "\xC3\xA9\xC3\xA9\xC3\xA9"},
        {"&#150;", "\x96", "\xE2\x80\x93"}, // 128..159 name Windows-1252 characters
        {"&#x263A;", "?", "\xE2\x98\xBA"},
        {"&#160;&nbsp;x", "  x", "  x"}, // blanks that do not collapse, not bytes joining words
        {"&nbsp x", " x", " x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        // The encoding is fixed when the extractor is constructed, so each of the two needs its
        // own.
        for (bool utf8 : {false, true}) {
            TextExtractor extractor(DocumentFormat::Html, utf8);
            std::string out;
            extractor.Feed(c.html, std::strlen(c.html), out);
            extractor.Finish(out);
            EXPECT_EQ(out, utf8 ? c.utf8 : c.windows1252);
        }
    }
}

TEST(TextExtractor, HtmlEncodingIsDeclaredOrSeen) {
    struct Case {
        const char* start;
        bool utf8;
    };
    // A declaration outweighs the bytes: the third case holds a valid UTF-8 pair and is still not
    // UTF-8. Without one, the bytes decide: E9 followed by "<" lacks its continuation bytes, and
    // pure ASCII gives no sign of UTF-8, so the answer is false.
    const Case cases[] = {
        {"<meta charset=\"UTF-8\">", true},
        {"<meta http-equiv=content-type content='text/html; charset=utf8'>", true},
        {"<meta charset=\"windows-1252\">\xC3\xA9", false},
        {"<p>caf\xC3\xA9</p>", true},
        {"<p>caf\xE9</p>", false},
        {"<p>caf\xC3", true},           // the block ends inside a character
        {"<p>\xC0\xAF</p>", false},     // an overlong form is no UTF-8
        {"<p>\xED\xA0\x80</p>", false}, // nor is a surrogate
        {"<p>plain</p>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(GuessUtf8(c.start, std::strlen(c.start)), c.utf8);
    }
}

TEST(TextExtractor, PlainTextPassesUnchanged) {
    TextExtractor extractor(DocumentFormat::PlainText);
    std::string out;
    // The length is given because the text holds a zero byte: built from the literal alone, the
    // string would stop after 12 bytes and lose the zero and the "z".
    std::string text("a <b>&amp;\r\n\0z", 14);
    extractor.Feed(text.data(), text.size(), out);
    extractor.Finish(out);
    EXPECT_EQ(out, text);
}

TEST(TextExtractor, FormatComesFromTheNameOrTheFirstBytes) {
    struct Case {
        const char* path;
        const char* start;
        DocumentFormat format;
    };
    // A telling name wins over the contents, as "report.htm" with plain words shows. Only the last
    // part of the path counts, so "dir.htm/report" is judged by its start. There, leading blanks,
    // a byte order mark and the case of the tag do not matter, but a bare "<p>" is not enough.
    const Case cases[] = {
        {"report.htm", "plain words", DocumentFormat::Html},
        {"C:\\docs\\REPORT.HTML", "", DocumentFormat::Html},
        {"report.txt", "plain", DocumentFormat::PlainText},
        {"report", "  <!DOCTYPE html>", DocumentFormat::Html},
        {"report", "\xEF\xBB\xBF<html>", DocumentFormat::Html},
        {"report", "<p>not announced", DocumentFormat::PlainText},
        {"dir.htm/report", "x", DocumentFormat::PlainText},
        {nullptr, "<HTML>", DocumentFormat::Html},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "(null)");
        EXPECT_EQ(GuessDocumentFormat(c.path, c.start, std::strlen(c.start)), c.format);
    }
}

#endif
