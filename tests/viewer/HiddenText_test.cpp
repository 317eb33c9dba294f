// The ranges of HTML text the page's own elements hide, told beside the text, which is the
// same text as without them.
#ifdef TQ_HAVE_VIEWER

#include <gtest/gtest.h>

#include "support/TestFolder.h"
#include "viewer/DocumentStreamer.h"
#include "viewer/LinkedStyleSheets.h"
#include "viewer/TextExtractor.h"

#include <cstdio>
#include <filesystem>
#include <map>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The hidden text, each range in [brackets], the rest as it is.
std::string Bracketed(const std::string& html, size_t piece, StyleSheetSource* sheets = nullptr) {
    // Both ways of recording are set up before the first Feed. A null source is passed on as it
    // is, and then only the page's own style elements can bring in rules.
    TextExtractor extractor(DocumentFormat::Html, true);
    std::vector<TextRange> hidden;
    extractor.RecordHidden(&hidden);
    extractor.ReadStyleSheets(sheets);
    std::string out;
    // Cutting the page into pieces puts breaks inside tags, attribute values and style rules, so
    // the extractor has to carry its state from one Feed to the next.
    for (size_t i = 0; i < html.size(); i += piece) {
        extractor.Feed(html.data() + i, std::min(piece, html.size() - i), out);
    }
    extractor.Finish(out);

    // The second run has no ranges to record, no sheets and the whole page in one Feed. Comparing
    // the two texts therefore also shows that the size of the pieces changes nothing.
    TextExtractor plain(DocumentFormat::Html, true);
    std::string unrecorded;
    plain.Feed(html.data(), html.size(), unrecorded);
    plain.Finish(unrecorded);
    EXPECT_EQ(out, unrecorded) << "recording the hidden ranges changed the text";

    std::string marked;
    // Holds the end of the range before. Only the first range may start right there, at 0; a later
    // one that starts where the last ended should have been merged with it, hence the strict
    // comparison.
    int64_t at = 0;
    for (const TextRange& range : hidden) {
        EXPECT_TRUE(&range == &hidden.front() || at < range.start)
            << "ranges out of order or not merged";
        EXPECT_LE(range.end, int64_t(out.size()));
        // Ranges are half open and count bytes of the extracted text, not of the HTML. For "a
        // <span hidden>b</span> c" the text is "a b c" and the range 2..3 gives "a [b]", with " c"
        // added after the loop.
        marked += out.substr(size_t(at), size_t(range.start - at)) + "[" +
                  out.substr(size_t(range.start), size_t(range.end - range.start)) + "]";
        at = range.end;
    }
    // The check on range.end above does not stop the test, so the end is clamped here: substr
    // throws when its start lies past the end of the string.
    return marked + out.substr(size_t(std::min<int64_t>(at, int64_t(out.size()))));
}

// Sheets by address, as a page's folder would hold them; it tells what was asked for.
class SheetsInMemory : public StyleSheetSource {
  public:
    // Keyed by the resolved address, such as "_static/base.css", and not by what a link or an
    // import has written.
    std::map<std::string, std::string> files;
    // One entry for each request, as "from relative" in the order they came. A link in the page
    // itself has an empty from, so its entry begins with a blank.
    std::vector<std::string> asked;

    // Gives at most limit bytes of the sheet, and in address the name that the sheet's own imports
    // are then resolved against. False means the address was refused or no such sheet is held.
    bool Read(const std::string& from, const std::string& relative, size_t limit, std::string& css,
              std::string& address) override {
        // Noted before anything can be refused, so the list also shows requests that yield no
        // sheet.
        asked.push_back(from + " " + relative);
        // Resolve has to come first, since it fills the address that is then looked up.
        if (!LinkedStyleSheets::Resolve(from, relative, address) || !files.count(address)) {
            return false;
        }
        css = files[address].substr(0, limit);
        return true;
    }
};

} // namespace

// Hiding by inline style and by the hidden attribute alone, without any sheet. The expected
// strings also fix where a range ends: the line breaks a closing block adds stay outside the
// brackets, as in "[menu]\n".
TEST(HiddenText, RangesOfTheTextItsElementsHide) {
    struct Case {
        const char* name;
        const char* html;
        const char* marked;
    };
    // The two ways of hiding differ for children. Under visibility:hidden a child can show itself
    // again, which splits the range into "[a ]b[ c]"; under display:none it cannot, and the range
    // stays whole as "[a b]".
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
        // Pieces of one byte break at every possible place, pieces of three at changing places
        // within tags, and 4096 holds each of these pages whole.
        for (size_t piece : {size_t(1), size_t(3), size_t(4096)}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            EXPECT_EQ(Bracketed(c.html, piece), c.marked);
        }
    }
}

// Hiding by style elements in the page: which selectors match, which rule wins, which media count,
// and where an element ends when its end tag is left out, since that decides how far a range
// reaches.
TEST(HiddenText, RangesThePagesStyleSheetsHide) {
    struct Case {
        const char* name;
        const char* html;
        const char* marked;
    };
    // An id outweighs an element with a class, so "#m{display:inline}" beats the later
    // "b.x{display:none}". The media cases fix the window taken for granted: min-width 600px holds
    // and max-width 600px does not, so it is wider than 600 pixels.
    const Case cases[] = {
        {"by element name", "<style>aside{display:none}</style><aside>a</aside>b", "[a]\nb"},
        {"by class among others", "<style>.x{display:none}</style><b class=\"y x\">a</b>b", "[a]b"},
        {"a class is one name, not a part of one",
         "<style>.x{display:none}</style><b class=\"xy\">a</b>b", "ab"},
        {"by id, and a list of selectors",
         "<style>i, #m { visibility : hidden }</style><b id=m>a</b>b", "[a]b"},
        {"element and class together",
         "<style>b.x{display:none}</style><i class=x>a</i><b class=x>b</b>", "a[b]"},
        {"descendant",
         "<style>div.r h3{display:none}</style><div class=r><p><h3>a</h3></p></div><h3>b</h3>",
         "[a]\n\nb\n\n"},
        {"child, and not a deeper one",
         "<style>ul > b{display:none}</style><ul><b>a</b><i><b>b</b></i></ul>", "[a]b\n"},
        {"comments, and a rule a comment holds",
         "<style>/* .x{display:none} */ .y{/* a */display:none}</style><b class=x>a</b><b "
         "class=y>b</b>",
         "a[b]"},
        {"a later rule of the same weight wins",
         "<style>.x{display:none} .x{display:inline}</style><b class=x>a</b>", "a"},
        {"a more specific rule wins though earlier",
         "<style>#m{display:inline} b.x{display:none}</style><b id=m class=x>a</b>", "a"},
        {"the element's own style wins over the sheet",
         "<style>.x{display:none}</style><b class=x style=\"display:inline\">a</b>", "a"},
        {"but not over the sheet's important",
         "<style>.x{display:none!important}</style><b class=x style=\"display:inline\">a</b>",
         "[a]"},
        {"selectors not read here hide nothing",
         "<style>a:hover, [title], b + i, b ~ i, .x::before {display:none}</style>"
         "<b title=t>a</b><i>b</i><a>c</a>",
         "abc"},
        {"one unreadable selector leaves the rest of the list",
         "<style>b:hover, i{display:none}</style><b>a</b><i>b</i>", "a[b]"},
        {"media for a desktop screen",
         "<style>@media screen and (min-width: 600px) {.m{display:none}}"
         "@media (max-width: 600px) {.d{display:none}} @media print {.d{display:none}}</style>"
         "<b class=m>a</b><b class=d>b</b>",
         "[a]b"},
        {"media a reader does not know, and at-rules left out",
         "<style>@media (monochrome) {b{display:none}} @supports (x:y) {b{display:none}}"
         "@font-face{font-family:f} i{display:none}</style><b>a</b><i>b</i>",
         "a[b]"},
        {"a style for print", "<style media=print>b{display:none}</style><b>a</b>", "a"},
        {"a style in a template", "<template><style>b{display:none}</style></template><b>a</b>",
         "a"},
        {"a list item ends the one before",
         "<style>.m{display:none}</style><ul><li class=m>a<li>b</ul>", "[a]\n\nb\n"},
        {"an item of an inner list ends only its own",
         "<style>.m{display:none}</style><ul><li class=m><section><ul><li>a<li>b</ul></section>"
         "c</ul>d",
         "[a\n\nb\nc]\nd"},
        {"a block ends a paragraph", "<style>p{display:none}</style><p>a<div>b</div>", "[a]\nb\n"},
        {"an option ends the one before",
         "<style>.m{display:none}</style><select><option class=m>a<option>b</select>", "[a]\nb\n"},
        {"a sheet after the element", "<b>a</b><style>b{display:none}</style><b>b</b>", "a[b]"},
    };
    for (const Case& c : cases) {
        // No piece of five bytes can hold "<style>" or "</style>" whole, so the tags around the
        // rules are put together from several pieces as well.
        for (size_t piece : {size_t(1), size_t(5), size_t(4096)}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            EXPECT_EQ(Bracketed(c.html, piece), c.marked);
        }
    }
}

TEST(HiddenText, LinkedAndImportedSheets) {
    SheetsInMemory sheets;
    // One import is for any medium and one for print only. The rule after them must still count,
    // which the hidden "a" of class nav shows.
    sheets.files["_static/theme.css"] = "@import url(\"base.css\"); @import 'print.css' print;\n"
                                        ".nav{display:none}";
    // The import is relative to this sheet's own folder, so "../top.css" from "_static/base.css"
    // leads to "top.css" beside the page.
    sheets.files["_static/base.css"] = "@import url(../top.css); .rel h3{display:none}";
    sheets.files["top.css"] = "i{display:none}";
    // Would hide the "d" in the page's b element; that "d" stands without brackets below because
    // this sheet is skipped.
    sheets.files["_static/print.css"] = "b{display:none}";
    const std::string page =
        "<link rel=stylesheet href=\"_static/theme.css?v=2\">"
        "<link rel=\"alternate stylesheet\" href=top.css>"
        "<link rel=stylesheet href=\"http://example.invalid/x.css\">"
        "<link rel=stylesheet href=\"../up.css\"><link rel=icon href=\"i.css\">"
        "<div class=nav>a</div><div class=rel><h3>b</h3></div><i>c</i><b>d</b>";
    // The "a" is hidden by theme.css itself, "b" by base.css one import down, and "c" by top.css
    // two imports down.
    EXPECT_EQ(Bracketed(page, 4096, &sheets), "[a]\n\n[b]\n\n[c]d");
    // Imports are followed at once, before the page's next link. The importing sheet is named by
    // its resolved address, without "?v=2". The outside address and the one above the folder do
    // reach the source, and it is Resolve that turns them down.
    const std::vector<std::string> asked = {" _static/theme.css?v=2", "_static/theme.css base.css",
                                            "_static/base.css ../top.css",
                                            " http://example.invalid/x.css", " ../up.css"};
    EXPECT_EQ(sheets.asked, asked) << "the alternate, the icon and the print sheet are not read";
    EXPECT_EQ(Bracketed(page, 4096), "a\n\nb\n\ncd") << "without a source no link is read";

    // An import that names itself ends at the depth followed.
    sheets.files["loop.css"] = "@import 'loop.css'; b{display:none}";
    // Each read gives the same text with the same import, so only the limit on depth ends it. The
    // rule behind the import still applies once that happens.
    EXPECT_EQ(Bracketed("<link rel=stylesheet href=loop.css><b>a</b>", 4096, &sheets), "[a]");
}

// Resolve works on the text of the addresses alone: from is the sheet that holds the reference, or
// empty for the page itself, and its last part is dropped to get the folder.
TEST(HiddenText, SheetAddressesStayInThePagesFolder) {
    struct Case {
        const char* from;
        const char* relative;
        const char* resolved; // nullptr: refused
    };
    // From "s/t.css" one step up reaches the page's folder, so "../a.css" gives "a.css", while
    // "../../a.css" would leave it and is refused. In "./s/../s/a.css?x#y" the steps cancel out
    // and the query and fragment are cut, which leaves "s/a.css".
    const Case cases[] = {
        {"", "a.css", "a.css"},
        {"", "./s/../s/a.css?x#y", "s/a.css"},
        {"s/t.css", "u/a.css", "s/u/a.css"},
        {"s/t.css", "../a.css", "a.css"},
        {"", "../a.css", nullptr},
        {"s/t.css", "../../a.css", nullptr},
        {"", "/etc/a.css", nullptr},
        {"", "file:///etc/a.css", nullptr},
        {"", "http://host/a.css", nullptr},
        {"", "//host/a.css", nullptr},
        {"", "c:a.css", nullptr},
        {"", "s\\..\\..\\a.css", nullptr},
        {"", "%2e%2e/a.css", nullptr},
        {"", "", nullptr},
        {"", "?x", nullptr},
        {"", "s/..", nullptr},
        // Names that begin with dots are names, not steps up.
        {"", "..css", "..css"},
        {"s/t.css", "..a/b.css", "s/..a/b.css"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " + " + c.relative);
        std::string resolved;
        const bool taken = LinkedStyleSheets::Resolve(c.from, c.relative, resolved);
        EXPECT_EQ(taken, c.resolved != nullptr);
        // A refused case has a null pointer here, and comparing a string with that is undefined.
        // If Resolve wrongly accepts one, the check above has already reported it.
        if (taken && c.resolved) {
            EXPECT_EQ(resolved, c.resolved);
        }
    }
}

TEST(HiddenText, SheetsAreReadFromThePagesFolderOnDisk) {
    const std::string folder = TestFolderPath("linked-sheets");
    std::filesystem::create_directories(folder + "/s/d.css"); // a folder named as a sheet
    // The lambda returns nothing, as ASSERT_NE requires, and a failed assertion leaves only the
    // lambda, not the test. Binary mode keeps the bytes as given on every platform.
    auto write = [](const std::string& path, const std::string& text) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    };
    write(folder + "/s/a.css", ".x{display:none}");
    write(folder + "/page.html",
          "<html><link rel=stylesheet href=s/a.css>"
          "<link rel=stylesheet href=s/d.css><link rel=stylesheet href=s/no.css>"
          "<b class=x>a</b>b</html>");
    // Takes the chunks and drops them, returning true so that reading goes on to the end. The test
    // looks at the text and the ranges collected beside it.
    struct Nowhere : ChunkReceiver {
        bool OnChunk(int64_t, const char*, size_t) override { return true; }
    } nowhere;
    std::string text;
    std::vector<TextRange> hidden;
    // No source of sheets is passed in: the hrefs are found from the path of the page, so
    // "s/a.css" is read from the folder the page lies in.
    const StreamResult read = StreamDocument((folder + "/page.html").c_str(), kDocumentReadBlock,
                                             nowhere, &text, nullptr, PathEncoding::Utf8, &hidden);
    ASSERT_EQ(read.outcome, StreamOutcome::Displayed);
    EXPECT_EQ(text, "ab") << "a folder and a missing sheet are nothing to read";
    // Stops the test if there is no range, since the lines below read the first one.
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden[0].start, 0);
    EXPECT_EQ(hidden[0].end, 1);
}

TEST(HiddenText, SheetsMadeToBeSlowAreDroppedPastTheirBudget) {
    // Each rule, failing only at its outermost compound, tries every element around the
    // innermost for each of its compounds.
    std::string css = "i{display:none}";
    // The selector becomes "x * * ..." with kCompoundsKept compounds in all. Each "*" fits any
    // element and "x" fits none in the path, so every way of placing the stars is tried before the
    // rule fails.
    std::string rule = "x";
    for (size_t i = 1; i < StyleSheets::kCompoundsKept; ++i) {
        rule += " *";
    }
    for (int i = 0; i < 100; ++i) {
        css += rule + "{display:none}";
    }
    StyleSheets sheets(2000000); // more than one look at the path takes, less than two
    sheets.Add(css, "", nullptr);
    // The path runs from the outermost element to the innermost: 400 elements named "s" and, last,
    // the "i" that the first rule hides.
    std::vector<StyledElement> path(400, StyledElement{"s", "", ""});
    path.push_back({"i", "", ""});
    ElementHiding hiding;
    sheets.Apply(path, false, hiding);
    EXPECT_TRUE(hiding.displayNone) << "within the budget the rules apply";
    // The budget is used up over all calls together, not anew for each. The limit of 20 rounds
    // makes a budget that never runs out fail the check below instead of looping forever.
    for (int i = 0; i < 20 && !sheets.Empty(); ++i) {
        sheets.Apply(path, false, hiding);
    }
    EXPECT_TRUE(sheets.Empty()) << "past the budget the rules are dropped";
    // A fresh result is needed because the first call already set displayNone in the other one. It
    // stays false now, as even the plain rule for "i" went with the slow ones.
    ElementHiding after;
    sheets.Apply(path, false, after);
    EXPECT_FALSE(after.displayNone);
}

// Both limits err towards showing: past them the text is still extracted, only without being told
// as hidden.
TEST(HiddenText, DeepAndLongTagsStayBounded) {
    std::string deep;
    for (int i = 0; i < 5000; ++i) {
        deep += "<span>";
    }
    // None of the 5000 spans is closed, so the hidden element opens below all of them.
    deep += "<b hidden>x</b>y";
    EXPECT_EQ(Bracketed(deep, 4096), "xy") << "past the depth followed, nothing is told hidden";
    // The hidden attribute stands after the long title, beyond the bytes of the tag that are kept.
    std::string longTag = "<span title=\"" + std::string(100000, 'a') + "\" hidden>x</span>y";
    EXPECT_EQ(Bracketed(longTag, 4096), "xy") << "an attribute past the bytes kept is not read";
    // The same element with a short tag and nothing around it is bracketed, so the two results
    // above come from the limits.
    EXPECT_EQ(Bracketed("<span hidden>x</span>y", 4096), "[x]y");
}

#endif
