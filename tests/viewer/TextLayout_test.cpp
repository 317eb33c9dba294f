// The viewer's lines and runs: wrapping at blanks, offsets found again, hits and tabs, and
// UTF-8 characters that take one column each.
#ifdef TQ_HAVE_VIEWER

#include <gtest/gtest.h>

#include "viewer/TextLayout.h"

#include <string>
#include <utility>
#include <vector>

TEST(TextLayout, LinesWrapAtBlanksAndFindOffsets) {
    TextLayout layout;
    // At 10 columns "alpha beta" fits exactly, and the blank after it belongs to no line. The 16
    // letters of "verylongwordhere" have no blank to break at, so they are cut after 10, and the 6
    // left share a line with " end". Line ends are in no line's length, and the last one opens no
    // seventh line.
    std::string text = "alpha beta gamma\r\n\nverylongwordhere end now\n";
    layout.Build(text, 10);
    std::vector<std::string> shown;
    for (size_t i = 0; i < layout.LineCount(); ++i) {
        shown.push_back(text.substr(layout.Line(i).start, layout.Line(i).length));
    }
    std::vector<std::string> expected = {"alpha beta", "gamma",      "",
                                         "verylongwo", "rdhere end", "now"};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(layout.LineOfOffset(0), 0u);
    EXPECT_EQ(layout.LineOfOffset(text.find("gamma")), 1u);
    EXPECT_EQ(layout.LineOfOffset(text.find("end")), 4u);
    EXPECT_EQ(layout.LineOfOffset(text.find("now")), 5u);
    // An offset past the end of the text gives the last line.
    EXPECT_EQ(layout.LineOfOffset(1000), 5u);

    // Building again replaces the earlier lines, and an empty text still has one line.
    layout.Build("", 10);
    EXPECT_EQ(layout.LineCount(), 1u);
}

TEST(TextLayout, RunsMarkHitsAndExpandTabs) {
    std::string text = "a\tbudget x budget";
    TextLayout layout;
    layout.Build(text, 80);
    // A mark is a start and a length in bytes of the text, before tabs are expanded: {11, 3}
    // covers only "bud" of the second "budget", so that word is split into two runs.
    std::vector<ViewerHit> marks = {{2, 6}, {11, 3}};
    std::vector<DisplayRun> runs = LineRuns(text, layout.Line(0), marks);
    ASSERT_EQ(runs.size(), 5u);
    // The tab stands at column 1 and fills up to column 8, so two bytes show as eight characters.
    EXPECT_EQ(runs[0].text, "a       ");
    EXPECT_FALSE(runs[0].marked);
    EXPECT_EQ(runs[1].text, "budget");
    EXPECT_TRUE(runs[1].marked);
    EXPECT_EQ(runs[2].text, " x ");
    EXPECT_EQ(runs[3].text, "bud");
    EXPECT_TRUE(runs[3].marked);
    EXPECT_EQ(runs[4].text, "get");
    EXPECT_FALSE(runs[4].marked);
    // Each run knows the bytes it shows, tabs and all.
    std::vector<std::pair<size_t, size_t>> spans;
    // An end is one past the last byte shown, so each run starts where the one before ended and
    // the five cover all 17 bytes.
    for (const DisplayRun& run : runs) {
        spans.push_back({run.start, run.end});
    }
    EXPECT_EQ(spans, (std::vector<std::pair<size_t, size_t>>{
                         {0, 2}, {2, 8}, {8, 11}, {11, 14}, {14, 17}}));
}

// "é" is two bytes of UTF-8 and one column; as Windows-1252 each byte is a column.
TEST(TextLayout, Utf8CharactersTakeOneColumnAndStayWhole) {
    struct Case {
        const char* name;
        std::string text;
        int columns;
        bool utf8;
        std::vector<std::string> expected;
    };
    const std::string e = "\xC3\xA9";
    // In the first case three characters and the blank fill the 4 columns, so the blank stays on
    // the line. By bytes, two "é" already fill a line; the third and the blank take 3 columns, and
    // the next word starts a new line.
    const Case cases[] = {
        {"UTF-8 wraps by characters",
         e + e + e + " " + e + e + e,
         4,
         true,
         {e + e + e + " ", e + e + e}},
        {"Windows-1252 wraps by bytes",
         e + e + e + " " + e + e + e,
         4,
         false,
         {e + e, e + " ", e + e, e}},
        {"a long UTF-8 word is cut between characters",
         e + e + e + e + e,
         2,
         true,
         {e + e, e + e, e}},
        {"three- and four-byte characters",
         "\xE2\x82\xAC\xF0\x9F\x98\x80"
         "ab",
         2,
         true,
         {"\xE2\x82\xAC\xF0\x9F\x98\x80", "ab"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayout layout;
        layout.Build(c.text, c.columns, c.utf8);
        std::vector<std::string> shown;
        for (size_t i = 0; i < layout.LineCount(); ++i) {
            // Start and length count bytes even when the wrapping counts characters, so substr
            // gives whole characters.
            shown.push_back(c.text.substr(layout.Line(i).start, layout.Line(i).length));
        }
        EXPECT_EQ(shown, c.expected);
    }
    // A tab after a two-byte character fills up to column 8 from column 1.
    std::string tabbed = e + "\tx";
    TextLayout layout;
    layout.Build(tabbed, 80, true);
    // LineRuns is given the same UTF-8 flag as Build. Counted by bytes, the tab would start at
    // column 2 and give 6 blanks instead of 7.
    std::vector<DisplayRun> runs = LineRuns(tabbed, layout.Line(0), {}, true);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, e + std::string(7, ' ') + "x");
}

#endif
