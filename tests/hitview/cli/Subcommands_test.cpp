// The subcommands in-process, through the real engine and reference viewer: the examples'
// hits, the page, links from anywhere, check's report and unusable input.
#include <gtest/gtest.h>

#include "check/HighlightCheck.h"
#include "cli/CommandInputs.h"
#include "input/ExitStatus.h"
#include "print/CheckReport.h"
#include "print/MarkedText.h"
#include "run/EngineRoad.h"
#include "support/TempFiles.h"
#include "hitview/HitviewRun.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// The default run is compared byte for byte with a stored listing, then serves as the baseline for
// the loop. With chunks of 1 and 7, a ten-letter word such as contractor spans several chunks, so
// a matcher that lost its state at a chunk boundary would print a different listing.
TEST(HitviewCommand, HitsOfTheExamplesThroughTheEngine) {
    Outcome run = Hitview({"hits", Example("report.hl")});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out,
              ReadFile(std::string(TQ_EXAMPLES) + "/../tools/hitview/tests/expected/report.hits"));
    EXPECT_EQ(run.err, "");

    // The occurrence counts run across chunks, and no chunk splits a word, whatever its size.
    for (const char* chunk : {"1", "7", "64", "100000"}) {
        SCOPED_TRACE(chunk);
        Outcome small = Hitview({"hits", "--chunk", chunk, Example("report.hl")});
        EXPECT_EQ(small.status, kExitOk);
        EXPECT_EQ(small.out, run.out);
    }
}

// The bundled examples' hits, worked out from their highlight files and document texts by
// the word rule and the instance numbers: report.hl marks budget and forecast everywhere,
// contractor's occurrences 0 and 2 (not the one at 1901) and volunteers' occurrence 1 (not the
// one at 862); ferry.hl marks ferry and harbour everywhere and timetable's first occurrence,
// in the text of the page without its tags.
namespace {

// One line of the hits listing: where the word starts in the document's text, how long it is, and
// the word itself. The same type holds hits rebuilt from the marked text, so both commands can be
// compared with one table.
struct KnownHit {
    size_t offset;
    size_t length;
    std::string word;
    // EXPECT_EQ on vectors of hits needs this. All three fields count, so a right offset with a
    // wrong word still fails.
    bool operator==(const KnownHit& other) const {
        return offset == other.offset && length == other.length && word == other.word;
    }
};

// Lets a failed comparison print readable hits. It has to stay in the same namespace as KnownHit,
// where argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const KnownHit& hit) {
    return out << hit.offset << " " << hit.length << " " << hit.word;
}

} // namespace

// Two commands are checked against one hand-worked table, not just against each other, so an error
// shared by both still shows up.
TEST(HitviewCommand, ShowMarksWhatHitsListsAtTheKnownHits) {
    struct Case {
        const char* example;
        std::vector<KnownHit> hits;
    };
    // Rows are in ascending offset order, and the vector comparison depends on order, so a new hit
    // must be inserted at its place in the text.
    const Case cases[] = {
        {"report.hl",
         {{155, 6, "budget"},
          {303, 8, "forecast"},
          {573, 10, "contractor"},
          {4192, 10, "volunteers"},
          {4747, 10, "contractor"},
          {5428, 8, "forecast"},
          {5598, 6, "budget"}}},
        {"ferry.hl",
         {{7, 5, "ferry"},
          {24, 9, "timetable"},
          {64, 5, "ferry"},
          {130, 7, "harbour"},
          {212, 5, "ferry"},
          {412, 7, "harbour"},
          {483, 5, "ferry"},
          {498, 7, "harbour"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.example);
        Outcome hits = Hitview({"hits", Example(c.example)});
        // Colour is switched off so that the hits are wrapped in the plain markers the loop below
        // looks for.
        Outcome show = Hitview({"show", "--color=never", Example(c.example)});
        // These are assertions because the parsing below makes sense only for successful runs. A
        // failure here leaves the test, so the later example is not tried.
        ASSERT_EQ(hits.status, kExitOk) << hits.err;
        ASSERT_EQ(show.status, kExitOk) << show.err;

        std::vector<KnownHit> listed;
        std::istringstream lines(hits.out);
        KnownHit hit;
        // Extraction splits on whitespace, so this works only while a listed word contains no
        // space. A malformed line ends the loop early and leaves the list short, which the
        // comparison then reports.
        while (lines >> hit.offset >> hit.length >> hit.word) {
            listed.push_back(hit);
        }
        EXPECT_EQ(listed, c.hits);

        // Taking the markers out again gives the text; each mark stands at a known hit.
        std::string text;
        std::vector<KnownHit> marked;
        // Walks the output once, copying everything except markers into text. The comparisons take
        // two characters, so both markers must be exactly two characters long; a longer or shorter
        // one would never match.
        for (size_t i = 0; i < show.out.size(); ++i) {
            if (show.out.compare(i, 2, kPlainMarkOpen) == 0) {
                // Only unmarked characters have been copied so far, so the size of text is the
                // hit's offset in the document. For the first hit in ferry.hl, 7 characters
                // precede the marker, giving offset 7. Length and word are filled in at the
                // closing marker.
                marked.push_back({text.size(), 0, ""});
                // Together with the loop's own increment this steps over both characters of the
                // marker.
                ++i;
            } else if (show.out.compare(i, 2, kPlainMarkClose) == 0) {
                // A closing marker with no opening one before it would make back() undefined, so
                // the test stops here.
                ASSERT_FALSE(marked.empty());
                // At the closing marker, text ends with the marked word. With offset 7 and 12
                // characters copied, the length is 5 and the substring from 7 to the end is
                // "ferry".
                marked.back().length = text.size() - marked.back().offset;
                marked.back().word = text.substr(marked.back().offset);
                ++i;
            } else {
                text.push_back(show.out[i]);
            }
        }
        EXPECT_EQ(marked, c.hits);
        EXPECT_EQ(text.find("<"), std::string::npos); // the HTML's tags are gone
        EXPECT_EQ(text.find("document.write"), std::string::npos);
    }
}

TEST(HitviewCommand, HtmlPageOpensAtTheFirstHit) {
    ScratchFolder scratch;
    std::string page = (scratch.path / "page.html").string();
    Outcome run = Hitview({"show", "--html", page, Example("report.hl")});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    // The count equals the number of rows for report.hl in the table of known hits. Standard
    // output carries only this summary; the page itself is read back from disk.
    EXPECT_EQ(run.out, page + ": 7 hits\n");
    std::string html = ReadFile(page);
    EXPECT_EQ(html.find("<h-m o>"), std::string::npos); // no later hit to open at
    EXPECT_NE(html.find("<h-m>budget</h-m>"), std::string::npos);
    EXPECT_NE(html.find("<title>Harbour Street library renovation, third quarter</title>"),
              std::string::npos);
    EXPECT_NE(html.find("h-m { color: #"), std::string::npos);
}

TEST(HitviewCommand, HtmlDocumentKeepsItsMarkupInThePage) {
    ScratchFolder scratch;
    std::string page = (scratch.path / "page.html").string();
    Outcome run = Hitview({"show", "--html", page, Example("ferry.hl")});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    std::string html = ReadFile(page);
    // The mark goes inside the heading and the entity stays as written, whereas the plain text
    // output drops the tags.
    EXPECT_NE(html.find("<h1>Island <h-m>ferry</h-m> &ndash; winter"), std::string::npos) << html;
    // This also shows that the capitalised Harbour is not marked, since a mark would come between
    // the cell's tag and the word.
    EXPECT_NE(html.find("<tr><td>7.15</td><td>Harbour</td>"), std::string::npos);
    EXPECT_EQ(html.find("document.write"), std::string::npos);
}

TEST(HitviewCommand, NoArgumentShowsTheBundledExample) {
    Outcome run = Hitview({});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.out.find("HARBOUR STREET LIBRARY RENOVATION"), std::string::npos);
    EXPECT_NE(run.out.find("budget"), std::string::npos);
}

TEST(HitviewCommand, RelativeAndFileUrlLinksAreFoundFromAnywhere) {
    ScratchFolder scratch;
    fs::create_directories(scratch.path / "docs");
    scratch.Write("docs/a.txt", "one budget, two budget\n");
    std::string relative =
        scratch.Write("relative.hl", HighlightFile("docs/a.txt", "<LOCATION CONTENT=budget>\n"));
    std::string url =
        scratch.Write("url.hl", HighlightFile("file://" + (scratch.path / "docs/a.txt").string(),
                                              "<LOCATION CONTENT=budget INSTANCE=1>\n"));
    // Declared outside the block so the results outlive the InTestFolder scope, which covers just
    // the two runs.
    Outcome fromRelative, fromUrl;
    {
        InTestFolder here;
        fromRelative = Hitview({"hits", relative});
        fromUrl = Hitview({"hits", url});
    }
    EXPECT_EQ(fromRelative.status, kExitOk) << fromRelative.err;
    // "one " takes 4 characters, so the first budget is at 4; "one budget, two " takes 16, so the
    // second is at 16. INSTANCE counts from 0, which is why INSTANCE=1 in the other file yields
    // only the hit at 16.
    EXPECT_EQ(fromRelative.out, "4 6 budget\n16 6 budget\n");
    EXPECT_EQ(fromUrl.status, kExitOk) << fromUrl.err;
    EXPECT_EQ(fromUrl.out, "16 6 budget\n");
}

TEST(HitviewCommand, CheckReportsWhatTheEngineReads) {
    Outcome run = Hitview({"check", Example("report.hl")});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    for (const char* line : {"link HREF  \"report.txt\"\n", "meta       BYTES = \"5713\"\n",
                             "           \"budget\" every occurrence\n",
                             "           \"contractor\" instance 2 (the 3rd occurrence)\n",
                             "warnings   none\n", "result     usable\n"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
    }

    ScratchFolder scratch;
    scratch.Write("a.txt", "text");
    std::string traps = scratch.Write(
        "traps.hl", HighlightFile("a.txt", "<location CONTENT=a>\n<LOCATION CONTENT=\"b\"/>\n"));
    Outcome warned = Hitview({"check", traps});
    EXPECT_EQ(warned.status, kExitOk) << warned.err;
    EXPECT_NE(warned.out.find("warning    line 7: tag <location is not in upper case"),
              std::string::npos)
        << warned.out;
    EXPECT_NE(warned.out.find("warning    line 8: <LOCATION closed with \"/>\""),
              std::string::npos);
}

// Each row must give its status, a message starting with the program's name and the row's reason
// somewhere in it.
TEST(HitviewCommand, UnusableInputIsOneLineAndAStatus) {
    ScratchFolder scratch;
    scratch.Write("a.txt", "budget");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string reason;
    };
    std::string noLink = scratch.Write("nolink.hl", "<XML><BODY><HIGHLIGHT>\n<LOCATION CONTENT=a>\n"
                                                    "</HIGHLIGHT></BODY></XML>\n");
    std::string lowerLink =
        scratch.Write("lowerlink.hl", "<XML><HEAD><link HREF=a.txt></HEAD></XML>");
    // The link is present here but has no value, which must be told apart from having no link at
    // all.
    std::string emptyLink = scratch.Write("empty.hl", HighlightFile("", ""));
    std::string noDocument = scratch.Write("nodoc.hl", HighlightFile("missing.txt", ""));
    // The link "." names a folder, so the highlight file is fine and the failure comes from its
    // document.
    std::string folderDocument = scratch.Write("folder.hl", HighlightFile(".", ""));
    std::string plain = scratch.Write("plain.hl", "<?xml version=\"1.0\"?>\n<XML>\n");
    // Never created, so it serves as the missing input and also as a parent folder that does not
    // exist for the unwritable page.
    std::string missing = (scratch.path / "none.hl").string();
    const Case cases[] = {
        {"missing file", {"hits", missing}, kExitUnusable, "cannot open " + missing},
        {"folder", {"show", scratch.path.string()}, kExitUnusable, "it is a folder"},
        {"not a highlight file", {"show", plain}, kExitUnusable, "is not a highlight file"},
        {"check of it", {"check", plain}, kExitUnusable, "is not a highlight file"},
        {"no link", {"hits", noLink}, kExitUnusable, "has no link"},
        {"lower-case link", {"check", lowerLink}, kExitUnusable, "has no link"},
        {"empty link", {"hits", emptyLink}, kExitUnusable, "has an empty link"},
        {"missing document", {"show", noDocument}, kExitUnusable, "cannot read the document"},
        {"folder as document", {"hits", folderDocument}, kExitUnusable, "it is a folder"},
        {"unwritable page",
         {"show", "--html", missing + "/x/page.html", Example("report.hl")},
         kExitUnusable,
         "cannot write"},
        {"unknown option", {"hits", "--bogus"}, kExitUsage, "--bogus"},
        {"chunk of 0", {"hits", "--chunk", "0"}, kExitUsage, "--chunk"},
        {"unknown colour mode", {"show", "--color=pink"}, kExitUsage, "--color"},
        {"two files", {"hits", "a", "b"}, kExitUsage, "hitview: "},
        {"a term without -e", {"hits", "budget"}, kExitUnusable, "a term is given with -e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome run = Hitview(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(run.err.rfind("hitview: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        // The one-line rule is checked for unusable input only; usage errors are not held to it.
        if (c.status == kExitUnusable) {
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        }
        // A failing hits or show must leave standard output empty, so that nothing partial is
        // taken for a result. The check command is exempt from this. Reading the first argument
        // requires every row to have at least one.
        if (c.arguments[0] != "check") {
            EXPECT_EQ(run.out, "");
        }
    }
}
