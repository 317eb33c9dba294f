// Tests of the page show --html writes: the document's own markup with its hits marked in
// place, nothing of the document's that could run or load, and the find bar's head.
#include <gtest/gtest.h>

#include "page/HtmlPage.h"
#include "page/SafeMarkup.h"
#include "print/OutputWriter.h"
#include "viewer/HtmlTagReader.h"
#include "viewer/SourceMap.h"
#include "viewer/TextExtractor.h"
#include "viewer/ViewerDocument.h"
#include "hitview/HitviewRun.h"
#include "support/TempFiles.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const HtmlPage kPage{"Report \xE2\x80\x94 <draft>", "/docs/r\xE9.html", 0x000000, 0x00D7FF, -1};

std::string ReadBack(std::FILE* file) {
    std::string text = ReadAll(file);
    std::fclose(file);
    return text;
}

// The page for an HTML document, with every occurrence of word in its text marked.
std::string DocumentPage(const std::string& html, const std::string& word,
                         const HtmlPage& page = kPage) {
    SourceMap map;
    TextExtractor extractor(DocumentFormat::Html, true);
    extractor.RecordSources(&map);
    std::string text;
    extractor.Feed(html.data(), html.size(), text);
    extractor.Finish(text);
    std::vector<ViewerHit> marked;
    for (size_t at = word.empty() ? std::string::npos : text.find(word); at != std::string::npos;
         at = text.find(word, at + word.size())) {
        marked.push_back({int64_t(at), uint32_t(word.size())});
    }
    std::FILE* file = std::tmpfile();
    {
        OutputWriter out(file);
        WriteDocumentPage(out, page, html, map, true, marked);
    }
    return ReadBack(file);
}

// What follows the page's own head: the document as the page writes it.
std::string Body(const std::string& page) {
    size_t end = page.find("</script>\n");
    return end == std::string::npos ? page : page.substr(end + 10);
}

// The body: what the document brought, as the page writes it (the find bar has no markup).
std::string DocumentPart(const std::string& page) {
    return Body(page);
}

// A hit's mark; as: "" the first piece of a hit, " c" a piece that continues it, " o" the
// hit the page opens at.
std::string Mark(const std::string& text, const std::string& as = "") {
    return "<h-m" + as + ">" + text + "</h-m>";
}

} // namespace

TEST(HtmlPage, HitsAreMarkedWhereTheyStandInTheDocument) {
    struct Case {
        const char* name;
        const char* html;
        const char* word;
        std::string expected; // found in the body
    };
    const Case cases[] = {
        {"in a paragraph", "<p class=\"x\">the ferry runs</p>", "ferry",
         "<p class=\"x\">the " + Mark("ferry") + " runs</p>"},
        {"split by markup, in each piece", "<p>fer<b>ry</b></p>", "ferry",
         Mark("fer") + "<b>" + Mark("ry", " c") + "</b>"},
        {"inside a link", "<a href=\"ferry.html\">the ferry</a>", "ferry",
         "<a href=\"ferry.html\">the " + Mark("ferry") + "</a>"},
        {"holding a reference", "<td>Espa&ntilde;a</td>",
         "Espa\xC3\xB1"
         "a",
         "<td>" + Mark("Espa&ntilde;a") + "</td>"},
        {"in a table cell", "<tr><td>a</td><td>ferry</td></tr>", "ferry",
         "<td>" + Mark("ferry") + "</td>"},
        {"counted apart", "<p>ferry</p><p>ferry</p>", "ferry",
         Mark("ferry") + "</p><p>" + Mark("ferry")},
        {"in a textarea, shown as a pre", "<textarea>a <b>ferry</b></textarea>", "ferry",
         "<pre class=\"hitview-raw\">a &lt;b>" + Mark("ferry") + "&lt;/b></pre>"},
        {"in xmp, written as it shows", "<xmp>&amp; ferry</xmp>", "ferry",
         "<pre class=\"hitview-raw\">&amp;amp; " + Mark("ferry") + "</pre>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string body = Body(DocumentPage(c.html, c.word));
        EXPECT_NE(body.find(c.expected), std::string::npos) << body;
    }
}

TEST(HtmlPage, NothingOfTheDocumentRunsOrLoads) {
    struct Case {
        const char* html;
        const char* kept;      // what stays in the body
        const char* forbidden; // what must be gone from it (lower case)
    };
    const Case cases[] = {
        {"<script>document.write('x')</script><p>text</p>", "<p>text</p>", "<script"},
        {"<SCRIPT type=module>x</SCRIPT >t", "t", "script"},
        {"<img src=\"data:image/png;base64,AA==\" onerror=\"alert(1)\" ONLOAD=x>",
         "<img src=\"data:image/png;base64,AA==\">", "on"},
        {"<iframe src=\"x.html\">fallback</iframe>t", "t", "iframe"},
        {"<iframe srcdoc=\"&lt;script&gt;\"></iframe>t", "t", "srcdoc"},
        {"<object data=\"x.swf\"><param name=a>fallback</object>", "fallback", "object"},
        {"<embed src=\"x.swf\">t", "t", "embed"},
        {"<frameset><frame src=\"x.html\"></frameset>t", "t", "frame"},
        {"<img src=\"http://elsewhere.example/x.png\">", "<img>", "elsewhere"},
        {"<img src=\"//elsewhere.example/x.png\">", "<img>", "elsewhere"},
        {"<img src=\" \\\\elsewhere.example/x.png\">", "<img>", "elsewhere"},
        {"<img srcset=\"a.png 1x, https://elsewhere.example/b.png 2x\">", "<img>", "elsewhere"},
        {"<link rel=preload as=image imagesrcset=\"a.png 1x, https://elsewhere.example/b.png "
         "2x\">t",
         "t", "link"},
        {"<link rel=\"stylesheet\" href=\"beside.css\">t", "t", "link"},
        {"<a href=\"javascript:alert(1)\">x</a>", "<a>x</a>", "javascript"},
        {"<a href=\"&#106;ava&#x73;cript&colon;alert(1)\">x</a>", "<a>x</a>", "alert"},
        {"<a href=\"java\tscript:alert(1)\">x</a>", "<a>x</a>", "alert"},
        {"<a href=\"data:text/html,x\">x</a>", "<a>x</a>", "data:"},
        {"<a href=\"https://example.org/\" ping=\"/p\">x</a>", "<a href=\"https://example.org/\">",
         "ping"},
        {"<base href=\"http://elsewhere.example/\">t", "t", "base"},
        {"<meta http-equiv=\"refresh\" content=\"0;url=http://elsewhere.example/\">t", "t",
         "refresh"},
        {"<form action=\"http://elsewhere.example/\"><button formaction=x>b</button></form>",
         "<button>b</button>", "action"},
        {"<noscript><img src=x onerror=alert(1)></noscript>t", "t", "noscript"},
        {"<template><img src=x onerror=alert(1)></template>t", "t", "template"},
        {"<svg><style><img src=x onerror=alert(1)></style></svg>", "\\3c img", "<img"},
        {"<svg><title><img src=x onerror=alert(1)></title></svg>", "&lt;img", "<img"},
        {"<svg><style>rect{fill:u&#114;l(https://elsewhere.example/p.svg#g)}</style></svg>",
         "fill:u\\26 #114;l(", "&#114;"},
        {"<style>p{background:url(https://elsewhere.example/b.png)}</style>t", "p{background:none}",
         "elsewhere"},
        {"<svg><set attributeName=\"href\" to=\"javascript:alert(1)\"/></svg>",
         "<set attributename=\"href\" />", "javascript"},
        {"<svg><set attributeName=\"href\" to=\"vbscript:msgbox(1)\"/></svg>",
         "<set attributename=\"href\" />", "vbscript"},
        // Whatever the attribute: old browsers ran scripts from more of them than any list.
        {"<table datasrc=\"vbscript:msgbox(1)\">", "<table>", "vbscript"},
        {"<svg><a href=\"#a\"><animate attributeName=\"href\" values=\"#a;javascript:alert(1)\"/>",
         "<animate attributename=\"href\" />", "javascript"},
        {"<svg><image href=a.png><animate attributeName=href values=\"a.png; "
         "https://elsewhere.example/b.png\"/>",
         "<animate attributename=\"href\" />", "elsewhere"},
        // What CSS reads from a presentation attribute: a URL spelt with an escape or in a
        // string goes too, a reference to a part of the page stays.
        {"<svg><rect fill=\"url(ht\\74p://elsewhere.example/p.svg#g)\"/>", "<rect />", "elsewhere"},
        {"<svg><rect fill='url(\"https://elsewhere.example/p.svg#g\")'/>", "<rect />", "elsewhere"},
        {"<svg><rect stroke=\"URL(\n//elsewhere.example/p.svg#g)\" fill=\"url( #g) red\"/>",
         "<rect fill=\"url( #g) red\" />", "elsewhere"},
        {"<!-- --!><script>alert(1)</script> -->t", "t", "script"},
        {"<p>a <script</p>", "<p>a ", "script"},
        {"<input autofocus value=x><div contenteditable>e</div>", "<input value=\"x\">",
         "autofocus"},
        {"<mark class=\"hitview-hit x\" data-hitview-hit=\"0\" id=\"hitview-findbar\">m</mark>",
         "<mark class=\"x\">m</mark>", "hitview"},
        {"<h-m>forged</h-m><H-M c>mark</h-m><hitview-findbar>bar</hitview-findbar>",
         "forgedmarkbar", "h-m"},
        // A link that opens another tab never leaves it a hold on this one.
        {"<a href=\"https://example.org/\" target=\"_blank\" rel=\"opener\">x</a>",
         "<a href=\"https://example.org/\" target=\"_blank\" rel=\"noopener noreferrer\">",
         "rel=\"opener"},
        {"<a href=x.html target=w REL=\"Opener help\">x</a>",
         "<a href=\"x.html\" target=\"w\" rel=\"help noopener noreferrer\">", " opener"},
        {"<area href=x.html target=_blank rel=opener>", "rel=\"noopener noreferrer\"", "\"opener"},
        {"<form target=_blank rel=opener>t</form>", "<form target=\"_blank\" rel=\"noopener",
         "\"opener"},
        {"<a href=x.html rel=\"opener nofollow\">x</a>", "<a href=\"x.html\" rel=\"nofollow\">",
         "opener"},
        // Nothing a click could raise above the find bar or keep from the reader.
        {"<div popover id=p>p</div><button popovertarget=p popovertargetaction=show>b</button>",
         "<div id=\"p\">p</div><button>b</button>", "popover"},
        {"<button commandfor=d command=show-modal>b</button><p inert>i</p>", "<button>b</button>",
         "command"},
        // A style attribute keeps what styles and loses what loads, however it is spelt.
        {"<p style=\"color: red; background: url(https://elsewhere.example/b.png) blue\">t</p>",
         "<p style=\"color: red; background: none blue\">", "elsewhere"},
        {"<p style=\"background:u&#114;l(beside.png)\">t</p>", "<p style=\"background:none\">",
         "beside"},
        {"<p style='content:\"x\";background-image:image-set(&quot;a.png&quot; 1x)'>t</p>",
         "<p style=\"content:&quot;x&quot;;background-image:none\">", "a.png"},
        {"<p style=\"color: red; background: -webkit-image-set(url(a.png) 1x)\">t</p>",
         "<p style=\"color: red; background: none\">", "a.png"},
        // Control characters reach the page as references, never as bytes a terminal acts on.
        {"<p title=\"a\x1b]0;t\x07\">b\x1b[2Jc</p>", "b&#27;[2Jc", "\x1b"},
        {"<p title='say \"hi\"' x=a\"b>t</p>", "<p title=\"say &quot;hi&quot;\" x=\"a&quot;b\">",
         "'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        std::string body = DocumentPart(DocumentPage(c.html, ""));
        std::string lower;
        for (char ch : body) {
            lower.push_back(char(std::tolower((unsigned char)ch)));
        }
        EXPECT_NE(body.find(c.kept), std::string::npos) << body;
        EXPECT_EQ(lower.find(c.forbidden), std::string::npos) << body;
    }
}

// The last tag of html written again on its own, as if its element were kept.
std::string LastTagWrittenAlone(const std::string& html) {
    const std::string tag = html.substr(html.rfind('<'));
    HtmlTagReader reader;
    reader.Start(false, true);
    bool ended = false;
    for (size_t i = 1; i < tag.size() && !ended; ++i) {
        ended = reader.Feed((unsigned char)tag[i]);
    }
    std::string written;
    if (ended) {
        WriteSafeTag(written, tag.data(), tag.size(), reader);
    }
    return written;
}

// Every attribute a browser loads from, on the elements it loads from: a value naming another
// place goes, whether written plainly or through a reference, and so does one relative to the
// page (on a file: page it reaches every local file); a part of the page ("#id") stays where
// the attribute may. What sends the page or its reader elsewhere goes whatever it holds. The
// tag alone is judged too: a plug-in's attributes go also where its tag would stay.
TEST(HtmlPage, NoAttributeLoadsFromElsewhere) {
    enum Part { Kept, Dropped }; // a value naming a part of the page
    struct Case {
        const char* opening; // the markup up to the attribute
        const char* attribute;
        Part part;
        bool css = false; // read by CSS: the URL stands in a url()
    };
    const Case cases[] = {
        {"<img", "src", Kept},
        {"<input type=image", "src", Kept},
        {"<audio", "src", Kept},
        {"<video", "src", Kept},
        {"<video><source", "src", Kept},
        {"<video><track", "src", Kept},
        // Every candidate of a srcset is a load; a link only ever loads, and goes whole.
        {"<img", "srcset", Dropped},
        {"<picture><source", "srcset", Dropped},
        {"<link rel=preload as=image", "imagesrcset", Dropped},
        {"<link rel=stylesheet", "href", Dropped},
        {"<link rel=icon", "href", Dropped},
        {"<link rel=prefetch", "href", Dropped},
        {"<svg><image", "href", Kept},
        {"<svg><use", "href", Kept},
        {"<svg><image", "xlink:href", Kept},
        {"<svg><filter><feImage", "xlink:href", Kept},
        {"<video", "poster", Kept},
        {"<body", "background", Kept},
        {"<table", "background", Kept},
        {"<table><tr><td", "background", Kept},
        {"<html", "manifest", Kept},
        {"<img", "lowsrc", Kept},
        {"<img", "dynsrc", Kept},
        {"<img", "longdesc", Kept},
        {"<menuitem", "icon", Kept},
        {"<head", "profile", Kept},
        {"<svg><rect", "fill", Kept, true},
        {"<svg><rect", "stroke", Kept, true},
        {"<svg><rect", "filter", Kept, true},
        {"<svg><rect", "clip-path", Kept, true},
        {"<svg><rect", "mask", Kept, true},
        {"<svg><path", "marker", Kept, true},
        {"<svg><path", "marker-start", Kept, true},
        {"<svg><path", "marker-mid", Kept, true},
        {"<svg><path", "marker-end", Kept, true},
        {"<svg", "cursor", Kept, true},
        {"<svg><image", "color-profile", Kept, true},
        // What an animation sets an href to.
        {"<svg><image href=a.png><set attributeName=href", "to", Kept},
        {"<svg><image href=a.png><animate attributeName=href", "from", Kept},
        {"<svg><image href=a.png><animate attributeName=href", "by", Kept},
        {"<svg><image href=a.png><animate attributeName=href", "values", Kept},
        {"<svg><image href=a.png><animateMotion attributeName=href", "values", Kept},
        {"<svg><image href=a.png><animateTransform attributeName=href", "to", Kept},
        {"<svg><image href=a.png><animateColor attributeName=href", "to", Kept},
        // The tags of plug-ins go, and with them what they would load.
        {"<object", "data", Dropped},
        {"<object", "codebase", Dropped},
        {"<object", "classid", Dropped},
        {"<applet", "archive", Dropped},
        {"<embed", "src", Dropped},
        {"<iframe", "srcdoc", Dropped},
        // Gone whatever they hold.
        {"<a href=x.html", "ping", Dropped},
        {"<area href=x.html", "ping", Dropped},
        {"<a href=x.html", "attributionsrc", Dropped},
        {"<img src=x.png", "attributionsrc", Dropped},
        {"<form", "action", Dropped},
        {"<button", "formaction", Dropped},
        {"<input type=submit", "formaction", Dropped},
        {"<svg", "xml:base", Dropped},
    };
    const char* const elsewhere[] = {"https://elsewhere.example/x.png",
                                     "&#47;/elsewhere.example/x.png",
                                     "HTTP&colon;//elsewhere.example/x.png"};
    for (const Case& c : cases) {
        const std::string written = std::string(" ") + c.attribute + "=";
        auto value = [&](const std::string& url) {
            return "\"" + (c.css ? "url(" + url + ")" : url) + "\"";
        };
        for (const char* url : elsewhere) {
            const std::string html = c.opening + written + value(url) + ">";
            SCOPED_TRACE(html);
            std::string body = DocumentPart(DocumentPage(html, ""));
            EXPECT_EQ(body.find("elsewhere"), std::string::npos) << body;
            EXPECT_EQ(body.find(written), std::string::npos) << body;
            const std::string alone = LastTagWrittenAlone(html);
            EXPECT_NE(alone, "");
            EXPECT_EQ(alone.find(written), std::string::npos) << alone;
        }
        for (const char* beside : {"beside/x.png", "../../../../etc/hosts", "/etc/hosts"}) {
            const std::string html = c.opening + written + value(beside) + ">";
            SCOPED_TRACE(html);
            std::string body = DocumentPart(DocumentPage(html, ""));
            EXPECT_EQ(body.find(written), std::string::npos) << body;
        }
        const std::string html = c.opening + written + value("#a") + ">";
        SCOPED_TRACE(html);
        std::string body = DocumentPart(DocumentPage(html, ""));
        EXPECT_EQ(body.find(written + value("#a")) != std::string::npos, c.part == Kept) << body;
    }
}

// The page's head comes first: its policy loads nothing, not even beside the page (on a file:
// page 'self' is every local file); its style is one layer, the first; its one script carries
// what the find bar shows. The document follows with its marks; the bar has no markup in it.
TEST(HtmlPage, ThePageHeadComesFirstAndTheDocumentFollows) {
    std::string page = DocumentPage("<!DOCTYPE html><html lang=en><head><title>T</title></head>"
                                    "<body class=b><p>one ferry</p><p>two ferry</p></body></html>",
                                    "ferry", HtmlPage{"Title", "/d.html", 0xFFFFFF, 0x0000FF, 13});
    EXPECT_EQ(page.find("<!DOCTYPE html>\n<html>\n<head>\n<meta http-equiv=\"Content-Security-"
                        "Policy\" content=\"default-src 'none'; script-src 'sha256-"),
              0u)
        << page;
    std::string policy = page.substr(0, page.find("\">"));
    EXPECT_EQ(policy.find("'self'"), std::string::npos) << policy;
    EXPECT_NE(policy.find("style-src 'unsafe-inline'; img-src data:; media-src data:;"),
              std::string::npos)
        << policy;
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    size_t layer = page.find("<style>\n@layer {\n");
    EXPECT_NE(layer, std::string::npos);
    EXPECT_NE(page.find("h-m { color: #ffffff !important; background: #ff0000 !important; }\n}\n"
                        "</style>"),
              std::string::npos);
    EXPECT_NE(page.find("<script data-title=\"Title\" data-path=\"/d.html\">"), std::string::npos);
    std::string body = Body(page);
    EXPECT_NE(body.find("<body class=\"b\"><p>one " + Mark("ferry") + "</p><p>two " +
                        Mark("ferry", " o") + "</p>"),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("<title>T</title>"), std::string::npos);
    EXPECT_EQ(body.find("DOCTYPE"), std::string::npos);
    EXPECT_EQ(body.find("hitview"), std::string::npos) << body;

    // The title and path arrive as references, in attributes that cannot be read another way.
    page = DocumentPage("<p>text</p>", "");
    EXPECT_NE(page.find("<script data-title=\"Report &#8212; &lt;draft&gt;\" "
                        "data-path=\"/docs/r&#233;.html\">"),
              std::string::npos)
        << page;
    EXPECT_EQ(Body(page), "<p>text</p>\n");
}

TEST(HtmlPage, PlainTextIsEscapedInAPre) {
    std::string text = "a budget <b> & budget\n";
    std::vector<ViewerHit> marked = {{2, 6}, {15, 6}, {100, 3}};
    std::FILE* file = std::tmpfile();
    {
        OutputWriter out(file);
        WritePlainTextPage(out, HtmlPage{"Title <1>", "/docs/a.txt", 0, 0x00D7FF, 16}, text,
                           marked);
    }
    std::string page = ReadBack(file);
    EXPECT_NE(page.find("<title>Title &lt;1&gt;</title>"), std::string::npos);
    EXPECT_NE(page.find("<pre class=\"hitview-text\"><div>a " + Mark("budget") +
                        " &lt;b&gt; &amp; " + Mark("budget", " o") + "\n</div></pre>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("Content-Security-Policy"), std::string::npos);
}

// A long text is written in blocks of 64 lines, parted only at line ends, never in a mark.
TEST(HtmlPage, PlainTextComesInBlocksOfLines) {
    std::string text;
    for (int line = 0; line < 130; ++line) {
        text += "ferry " + std::to_string(line) + "\n";
    }
    size_t hit = text.find("ferry 64");
    std::FILE* file = std::tmpfile();
    {
        OutputWriter out(file);
        WritePlainTextPage(out, kPage, text, {{int64_t(hit), 5}});
    }
    std::string page = ReadBack(file);
    std::string pre = page.substr(page.find("<pre class=\"hitview-text\">"));
    EXPECT_NE(pre.find("ferry 63\n</div><div>" + Mark("ferry") + " 64\n"), std::string::npos);
    EXPECT_NE(pre.find("ferry 127\n</div><div>ferry 128\nferry 129\n</div></pre>"),
              std::string::npos)
        << pre;
}

TEST(SafeMarkup, UrlsAndValuesAreReadAsABrowserReadsThem) {
    struct SchemeCase {
        const char* url;
        const char* scheme;
    };
    const SchemeCase schemes[] = {
        {"page.html#x", ""},
        {"JavaScript:x", "javascript"},
        {" \x01java\tscr\nipt:x", "javascript"},
        {"//host/x", "//"},
        {"\\/host/x", "//"},
        {"a/b:c", ""},
        {"mailto:a@b", "mailto"},
        {"1http:x", ""},
        {"c:\\docs\\x.png", "c"},
        {"", ""},
    };
    for (const SchemeCase& c : schemes) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(UrlScheme(c.url), c.scheme);
    }
    struct ValueCase {
        const char* raw;
        const char* decoded;
    };
    const ValueCase values[] = {
        {"a&amp;b", "a&b"},
        {"&#106;&#x61;", "ja"},
        {"javascript&colon;", "javascript:"},
        {"?a=1&copy=2", "?a=1&copy=2"}, // a legacy name before "=" stays as written
        {"&copy 2024", "\xC2\xA9 2024"},
        {"&bogus;&", "&bogus;&"},
    };
    for (const ValueCase& c : values) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(DecodeAttributeValue(c.raw, std::strlen(c.raw)), c.decoded);
    }
}

TEST(SafeMarkup, ATagReaderFindsEachAttribute) {
    std::string tag = "<a  href=x title = 'a b' \"q=1 checked data-x=\"y\"/>";
    HtmlTagReader reader;
    reader.Start(false, true);
    bool ended = false;
    for (size_t i = 1; i < tag.size(); ++i) {
        ASSERT_FALSE(ended) << "ended early at " << i;
        ended = reader.Feed((unsigned char)tag[i]);
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(reader.SelfClosing());
    std::vector<std::string> found;
    for (const HtmlAttributeSpan& span : reader.Attributes()) {
        found.push_back(tag.substr(1 + span.nameStart, span.nameEnd - span.nameStart) + "=" +
                        (span.hasValue
                             ? tag.substr(1 + span.valueStart, span.valueEnd - span.valueStart)
                             : "-"));
    }
    std::vector<std::string> expected = {"href=x", "title=a b", "\"q=1", "checked=-", "data-x=y"};
    EXPECT_EQ(found, expected);
}
