// The page of a document of a registered format: its structure as plain markup of the
// page's own, the document's text escaped however much it looks like markup, the text it
// hides in a hidden span around its marks, and a hit that runs on into the next paragraph
// marked in both as one.
#include <gtest/gtest.h>

#include "page/FormattedPage.h"
#include "print/OutputWriter.h"
#include "viewer/FormattedDocument.h"
#include "hitview/HitviewRun.h"

#include <cstdio>
#include <string>

namespace {

TextPlace Place(int64_t offset, uint32_t part, int32_t paragraph, int32_t heading) {
    TextPlace place;
    place.offset = offset;
    place.part = part;
    place.paragraph = paragraph;
    place.heading = heading;
    return place;
}

} // namespace

TEST(FormattedPage, ShowsTheStructureAndNeverTheDocumentsMarkup) {
    FormattedDocument document;
    document.text = "Harbour <b>dues</b>\n"         // 0..19, a heading
                    "Dues & <script>x()</script>\n" // 20..47
                    "ferry\n"                       // 48..53, in the notes
                    "times\n";                      // 54..59
    document.parts = {"word/document.xml", "notes <i>"};
    document.places = {Place(0, 0, 0, 1), Place(20, 0, 1, 0), Place(48, 1, 0, 0),
                       Place(54, 1, 1, 0)};
    // The script's text is hidden by the document.
    document.hidden = {{27, 47}};
    // "dues" in the heading, "x()" in the hidden text, "ferry\ntimes" across two paragraphs.
    const std::vector<ViewerHit> marked = {{11, 4}, {35, 3}, {48, 11}};
    HtmlPage page{"A title", "/docs/a.docx", 0, 0x00FFFF, -1};
    std::FILE* file = std::tmpfile();
    {
        OutputWriter out(file);
        WriteFormattedPage(out, page, document.text, document, marked);
    }
    const std::string html = ReadAll(file);
    std::fclose(file);
    const std::string body = html.substr(html.find("<body"));
    EXPECT_EQ(body, "<body class=\"hitview-formatted\">\n"
                    "<section>\n<header class=\"hitview-part\">word/document.xml</header>\n"
                    "<h1>Harbour &lt;b&gt;<h-m>dues</h-m>&lt;/b&gt;</h1>\n"
                    "<p>Dues &amp; <span hidden>&lt;script&gt;<h-m>x()</h-m>&lt;/script&gt;</span>"
                    "</p>\n"
                    "</section>\n<section>\n"
                    "<header class=\"hitview-part\">notes &lt;i&gt;</header>\n"
                    "<p><h-m>ferry</h-m></p>\n<p><h-m c>times</h-m></p>\n"
                    "</section>\n</body>\n</html>\n");
    // The find bar's own script is the page's one script.
    size_t scripts = 0;
    for (size_t at = html.find("<script"); at != std::string::npos;
         at = html.find("<script", at + 1)) {
        ++scripts;
    }
    EXPECT_EQ(scripts, 1u);
}
