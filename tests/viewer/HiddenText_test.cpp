// The ranges of HTML text the page's own elements hide, told beside the text, which is the
// same text as without them.
#ifdef TQ_HAVE_VIEWER

#include <gtest/gtest.h>

#include "viewer/TextExtractor.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The hidden text, each range in [brackets], the rest as it is.
std::string Bracketed(const std::string& html, size_t piece) {
    TextExtractor extractor(DocumentFormat::Html, true);
    std::vector<TextRange> hidden;
    extractor.RecordHidden(&hidden);
    std::string out;
    for (size_t i = 0; i < html.size(); i += piece) {
        extractor.Feed(html.data() + i, std::min(piece, html.size() - i), out);
    }
    extractor.Finish(out);

    TextExtractor plain(DocumentFormat::Html, true);
    std::string unrecorded;
    plain.Feed(html.data(), html.size(), unrecorded);
    plain.Finish(unrecorded);
    EXPECT_EQ(out, unrecorded) << "recording the hidden ranges changed the text";

    std::string marked;
    int64_t at = 0;
    for (const TextRange& range : hidden) {
        EXPECT_TRUE(&range == &hidden.front() || at < range.start)
            << "ranges out of order or not merged";
        EXPECT_LE(range.end, int64_t(out.size()));
        marked += out.substr(size_t(at), size_t(range.start - at)) + "[" +
                  out.substr(size_t(range.start), size_t(range.end - range.start)) + "]";
        at = range.end;
    }
    return marked + out.substr(size_t(std::min<int64_t>(at, int64_t(out.size()))));
}

} // namespace

TEST(HiddenText, RangesOfTheTextItsElementsHide) {
    struct Case {
        const char* name;
        const char* html;
        const char* marked;
    };
    const Case cases[] = {
        {"nothing hidden", "<p style=\"color: red\">one two</p>", "one two\n\n"},
        {"display none", "a <span style=\"display:none\">b</span> c", "a [b] c"},
        {"display none, spaced, in capitals, important",
         "a <span STYLE=' Display : NONE !important '>b</span> c", "a [b] c"},
        {"display none then shown again", "a <span style=\"display:none;display:inline\">b</span>",
         "a b"},
        {"a style comment", "a <i style=\"/* display:none */ color:red\">b</i>", "a b"},
        {"visibility hidden", "a <b style=\"visibility: hidden\">b</b> c", "a [b] c"},
        {"visibility collapse", "<b style=\"visibility:collapse\">b</b>", "[b]"},
        {"a visible child of a hidden one",
         "<p style=\"visibility:hidden\">a <b style=\"visibility:visible\">b</b> c</p>",
         "[a ]b[ c]\n\n"},
        {"display none wins over a visible child",
         "<div style=\"display:none\">a <b style=\"visibility:visible\">b</b></div>", "[a b]\n"},
        {"the hidden attribute", "<div hidden>menu</div><p>text</p>", "[menu]\n\ntext\n\n"},
        {"hidden with a value", "<div hidden=\"hidden\">menu</div>", "[menu]\n"},
        {"hidden until found is found", "<div hidden=until-found>menu</div>", "menu\n"},
        {"nested hidden ones merge", "<div hidden>a<span style=\"display:none\">b</span>c</div>",
         "[abc]\n"},
        {"a reference in hidden text", "<span hidden>&amp;x</span>y", "[&x]y"},
        {"an element left open ends with the one around it", "<div><span hidden>a</div>b",
         "[a]\nb"},
        {"void elements hold nothing", "<img hidden src=x>a<br style=\"display:none\">b", "a\nb"},
        {"an end tag of nothing open", "a</span><span hidden>b</span>", "a[b]"},
        {"an attribute that only looks like it", "<p data-hidden title=\"display:none\">a</p>",
         "a\n\n"},
    };
    for (const Case& c : cases) {
        for (size_t piece : {size_t(1), size_t(3), size_t(4096)}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            EXPECT_EQ(Bracketed(c.html, piece), c.marked);
        }
    }
}

TEST(HiddenText, DeepAndLongTagsStayBounded) {
    std::string deep;
    for (int i = 0; i < 5000; ++i) {
        deep += "<span>";
    }
    deep += "<b hidden>x</b>y";
    EXPECT_EQ(Bracketed(deep, 4096), "xy") << "past the depth followed, nothing is told hidden";
    std::string longTag = "<span title=\"" + std::string(100000, 'a') + "\" hidden>x</span>y";
    EXPECT_EQ(Bracketed(longTag, 4096), "xy") << "an attribute past the bytes kept is not read";
    EXPECT_EQ(Bracketed("<span hidden>x</span>y", 4096), "[x]y");
}

#endif
