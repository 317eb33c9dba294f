// Tests of hitview's library: link resolution, the lint of highlight files, the output
// formats, and the whole command in-process, through the real engine and reference viewer.
#ifdef TQ_HAVE_HITVIEW

#include <gtest/gtest.h>

#include "DocumentPath.h"
#include "ExitStatus.h"
#include "HighlightLint.h"
#include "HitLines.h"
#include "HitviewCommand.h"
#include "MarkedText.h"
#include "OutputWriter.h"
#include "PrintableText.h"
#include "ReferenceViewer.h"
#include "TextEncoding.h"
#include "support/ViewerClassSwap.h"

#include <tqxmlview.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char block[4096];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
        text.append(block, got);
    }
    return text;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

std::string Example(const char* name) {
    return std::string(TQ_EXAMPLES) + "/" + name;
}

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome Hitview(std::vector<std::string> arguments) {
    ViewerClassSwap swap;
    arguments.insert(arguments.begin(), "hitview");
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Outcome run;
    run.status = RunHitview(int(argv.size()), argv.data(), HitviewStreams{out, err});
    std::fflush(out);
    std::fflush(err);
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    std::fclose(out);
    std::fclose(err);
    return run;
}

// A folder of scratch files, removed at the end.
class ScratchFolder {
  public:
    ScratchFolder() {
        static int counter = 0;
        path = fs::temp_directory_path() /
               ("tq_hitview_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        fs::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string Write(const std::string& name, const std::string& contents) const {
        WriteFile(path / name, contents);
        return (path / name).string();
    }
    fs::path path;
};

std::string HighlightFile(const std::string& href, const std::string& locations) {
    return "<XML>\n<HEAD>\n<LINK HREF=\"" + href +
           "\" TITLE=\"t\">\n</HEAD>\n<BODY>\n<HIGHLIGHT>\n" + locations +
           "</HIGHLIGHT>\n</BODY>\n</XML>\n";
}

bool HasWarning(const std::vector<LintWarning>& warnings, int line, const std::string& phrase) {
    for (const LintWarning& warning : warnings) {
        if (warning.line == line && warning.message.find(phrase) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string Describe(const std::vector<LintWarning>& warnings) {
    std::string text;
    for (const LintWarning& warning : warnings) {
        text += std::to_string(warning.line) + ": " + warning.message + "\n";
    }
    return text;
}

} // namespace

TEST(HitviewDocumentPath, LinksBecomePathsOfThisSystem) {
    struct Case {
        const char* href;
        const char* highlight;
        const char* engineText;
        const char* path;
    };
    const Case cases[] = {
        {"report.txt", "/data/hits/report.hl", "report.txt", "/data/hits/report.txt"},
        {"docs/report.txt", "hits/report.hl", "docs/report.txt", "hits/docs/report.txt"},
        {"report.txt", "report.hl", "report.txt", "report.txt"},
        {"report.txt", "/report.hl", "report.txt", "/report.txt"},
        {"/abs/report.txt", "/data/report.hl", "/abs/report.txt", "/abs/report.txt"},
        {"file:///tmp/report.txt", "/data/report.hl", "\\\\tmp\\report.txt", "/tmp/report.txt"},
        {"file:////tmp/x.txt", "/data/report.hl", "\\\\tmp\\x.txt", "/tmp/x.txt"},
        {"file:///1/x.txt", "/data/report.hl", "1\\x.txt", "/1/x.txt"},
        {"FILE:/tmp/a b.txt", "/data/report.hl", "tmp\\a b.txt", "/tmp/a b.txt"},
        {"file:report.txt", "/data/report.hl", "report.txt", "/data/report.txt"},
        {"file:///C:/docs/a.htm", "/data/report.hl", "C:\\docs\\a.htm", "C:/docs/a.htm"},
        {"file://server/share/a.htm", "/data/report.hl", "\\\\server\\share\\a.htm",
         "//server/share/a.htm"},
        {"", "/data/report.hl", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.href);
        DocumentLocation location = LocateDocument(c.href, c.highlight);
        EXPECT_EQ(location.engineText, c.engineText);
        EXPECT_EQ(location.path, c.path);
    }
}

TEST(HitviewDocumentPath, EscapesAndDrivesInLinks) {
    struct Case {
        const char* href;
        const char* path;
    };
    const Case cases[] = {
        {"file:///tmp/my%20doc.txt", "/tmp/my doc.txt"},
        {"file:my%20doc.txt", "/data/hits/my doc.txt"},
        {"file:///tmp/%C3%A9t%C3%A9.txt", "/tmp/\xC3\xA9t\xC3\xA9.txt"},
        {"file:///tmp/a%2fb.txt", "/tmp/a/b.txt"},
        // Not escapes: a "%" without two hex digits, and %00, which no path can hold.
        {"file:///tmp/100%.txt", "/tmp/100%.txt"},
        {"file:///tmp/a%zz%4", "/tmp/a%zz%4"},
        {"file:///tmp/a%00b", "/tmp/a%00b"},
        // A plain path is a name as it stands.
        {"my%20doc.txt", "/data/hits/my%20doc.txt"},
        // Drive-relative: a name in the highlight file's folder, not in the current one.
        {"c:doc.txt", "/data/hits/c:doc.txt"},
        {"file:c:doc.txt", "/data/hits/c:doc.txt"},
        {"C:\\docs\\a.htm", "C:/docs/a.htm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.href);
        EXPECT_EQ(LocateDocument(c.href, "/data/hits/report.hl").path, c.path);
    }
}

TEST(HitviewLint, RawTrapsAreFoundWithTheirLines) {
    struct Case {
        const char* name;
        const char* text;
        int line;
        const char* phrase;
    };
    const Case cases[] = {
        {"lower-case tag", "<XML>\n<HEAD>\n<link HREF=x>\n", 3, "<link is not in upper case"},
        {"lower-case attribute", "<XML>\n<HEAD>\n<LINK href=x>\n", 3,
         "href of <LINK is not in upper"},
        {"item closed with />", "<XML><BODY><HIGHLIGHT>\n<LOCATION CONTENT=\"a\"/>\n", 2,
         "closed with \"/>\""},
        {"unquoted value before />", "<XML><BODY><HIGHLIGHT>\n<LOCATION CONTENT=a/>\n", 2,
         "ends in \"/\""},
        {"attribute without =", "<XML>\n<HEAD>\n<LINK NOWRAP HREF=x>\n", 3,
         "NOWRAP of <LINK has no"},
        {"single backslash", "<XML>\n<HEAD>\n<LINK HREF=\"c:\\docs\\a.txt\">\n", 3,
         "single backslash in the value of HREF"},
        {"text before <XML>", "\n\nreport <XML>\n", 3, "text before <XML>"},
        {"xml declaration first", "<?xml version=\"1.0\"?>\n<XML>\n", 1, "begins with \"<?\""},
        {"other first tag", "<HTML>\n<XML>\n", 1, "the first tag is <HTML"},
        {"location outside a highlight", "<XML><BODY>\n<LOCATION CONTENT=a>\n", 2,
         "outside a <HIGHLIGHT>"},
        {"item without a blank", "<XML>\n<HEAD>\n<LINK>\n", 3, "without a blank"},
        {"instance not a number", "<XML><BODY><HIGHLIGHT>\n<LOCATION CONTENT=a INSTANCE=\"two\">\n",
         2, "is not a whole number: the engine reads 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LintWarning> warnings = LintHighlightBytes(c.text);
        EXPECT_TRUE(HasWarning(warnings, c.line, c.phrase)) << Describe(warnings);
    }
}

TEST(HitviewLint, WellFormedFilesGiveNoWarning) {
    const char* files[] = {"report.hl", "ferry.hl"};
    for (const char* name : files) {
        SCOPED_TRACE(name);
        std::vector<LintWarning> warnings = LintHighlightBytes(ReadFile(Example(name)));
        EXPECT_TRUE(warnings.empty()) << Describe(warnings);
    }
    // Escapes done right, declarations anywhere, digits and blanks before <XML>.
    const char* clean =
        "  12 <!-- made by a search -->\n<XML>\n<HEAD>\n<LINK HREF=\"c:\\\\docs\\\\a.txt\">\n"
        "<META NAME=BYTES CONTENT=10>\n</HEAD>\n<BODY TYPE=x>\n<HIGHLIGHT WEIGHT=\"1\">\n"
        "<LOCATION CONTENT=\"a\" INSTANCE=\"-1\">\n</HIGHLIGHT>\n</BODY>\n</XML>\n";
    std::vector<LintWarning> warnings = LintHighlightBytes(clean);
    EXPECT_TRUE(warnings.empty()) << Describe(warnings);
}

TEST(HitviewLint, TermsThatCanNeverMatchAreNamed) {
    HighlightFileSummary summary;
    summary.isHighlightFile = true;
    auto location = [](const char* content, int16_t instance) {
        LocationSummary l;
        l.hasContent = content != nullptr;
        l.content = content ? content : "";
        l.instance = instance;
        return l;
    };
    summary.highlights = {{location("x", 5), location("x", 2), location("e-mail", -1)},
                          {location(nullptr, -1), location("", -1), location("y", -3)},
                          {location("z", 3), location("z", -1), location("z", 1)}};
    std::vector<LintWarning> warnings = LintHighlightSummary(summary);
    std::string all = Describe(warnings);
    EXPECT_NE(all.find("instance 2 of \"x\" comes after instance 5"), std::string::npos) << all;
    EXPECT_NE(all.find("\"e-mail\" holds a character that separates words"), std::string::npos);
    EXPECT_NE(all.find("highlight 2, location 1 has no CONTENT"), std::string::npos);
    EXPECT_NE(all.find("highlight 2, location 2 has an empty CONTENT"), std::string::npos);
    EXPECT_NE(all.find("INSTANCE -3 of \"y\" never matches"), std::string::npos);
    // Every occurrence of "z" is marked, whatever the order of its instances.
    EXPECT_EQ(all.find("of \"z\""), std::string::npos) << all;

    HighlightFileSummary empty;
    empty.isHighlightFile = true;
    EXPECT_TRUE(HasWarning(LintHighlightSummary(empty), 0, "nothing will be marked"));
}

TEST(HitviewOutput, HitLinesForPeopleAndScripts) {
    struct Case {
        const char* name;
        HitFormat format;
        const char* word;
        uint32_t length;
        const char* line;
    };
    const Case cases[] = {
        {"text", HitFormat::Text, "budget", 6, "155 6 budget\n"},
        {"text without bytes", HitFormat::Text, nullptr, 6, "155 6 -\n"},
        {"json", HitFormat::Json, "budget", 6,
         "{\"offset\":155,\"length\":6,\"word\":\"budget\"}\n"},
        {"json null", HitFormat::Json, nullptr, 6, "{\"offset\":155,\"length\":6,\"word\":null}\n"},
        {"json escapes", HitFormat::Json, "a\"b\\c\x01", 6,
         "{\"offset\":155,\"length\":6,\"word\":\"a\\\"b\\\\c\\u0001\"}\n"},
        {"json keeps UTF-8", HitFormat::Json, "caf\xC3\xA9", 5,
         "{\"offset\":155,\"length\":5,\"word\":\"caf\xC3\xA9\"}\n"},
        {"json of 8-bit text", HitFormat::Json, "caf\xE9", 4,
         "{\"offset\":155,\"length\":4,\"word\":\"caf\xC3\xA9\"}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::FILE* file = std::tmpfile();
        {
            OutputWriter out(file, 8); // smaller than a line: the buffer drains mid-line
            WriteHitLine(out, c.format, 155, c.length, c.word);
        }
        EXPECT_EQ(ReadAll(file), c.line);
        std::fclose(file);
    }
}

TEST(HitviewOutput, MarkedTextAndHtmlPage) {
    std::string text = "a budget <b> & budget\n";
    std::vector<ViewerHit> marked = {{2, 6}, {15, 6}, {100, 3}};
    std::FILE* file = std::tmpfile();
    {
        OutputWriter out(file);
        WriteMarkedText(out, text, marked, false);
    }
    EXPECT_EQ(ReadAll(file), "a [[budget]] <b> & [[budget]]\n");
    std::fclose(file);

    file = std::tmpfile();
    {
        OutputWriter out(file);
        HtmlPage page{"Title <1>", "/docs/a.txt", 0x000000, 0x00D7FF, 16, 2};
        WriteHtmlPage(out, page, text, marked);
    }
    std::string html = ReadAll(file);
    std::fclose(file);
    EXPECT_NE(html.find("<title>Title &lt;1&gt;</title>"), std::string::npos);
    EXPECT_NE(html.find("mark.hit { color: #000000; background: #ffd700; }"), std::string::npos);
    EXPECT_NE(html.find("a <mark class=\"hit\">budget</mark> &lt;b&gt; &amp; "
                        "<mark class=\"hit\" id=\"first-hit\">budget</mark>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("scrollIntoView"), std::string::npos);
    EXPECT_NE(html.find("charset=\"utf-8\""), std::string::npos);
}

TEST(HitviewOutput, WordsInUtf8WhateverTheEncoding) {
    struct Case {
        const char* name;
        HitFormat format;
        std::string word;
        bool windows1252;
        const char* line;
    };
    const Case cases[] = {
        {"euro in 1252", HitFormat::Json,
         "\x80"
         "5",
         true,
         "{\"offset\":1,\"length\":2,\"word\":\"\xE2\x82\xAC"
         "5\"}\n"},
        {"euro in 1252, text", HitFormat::Text,
         "\x80"
         "5",
         true,
         "1 2 \xE2\x82\xAC"
         "5\n"},
        {"UTF-8 kept", HitFormat::Text, "caf\xC3\xA9", false, "1 5 caf\xC3\xA9\n"},
        {"UTF-8 bytes of a 1252 text", HitFormat::Text, "\xC3\xA9", true, "1 2 \xC3\x83\xC2\xA9\n"},
        {"not UTF-8 in a UTF-8 text", HitFormat::Text, "caf\xE9", false, "1 4 caf\xC3\xA9\n"},
        {"unassigned 1252 byte, json", HitFormat::Json,
         "a\x81"
         "b",
         true, "{\"offset\":1,\"length\":3,\"word\":\"a\\u0081b\"}\n"},
        {"unassigned 1252 byte, text", HitFormat::Text,
         "a\x81"
         "b",
         true, "1 3 a\\u0081b\n"},
        {"delete", HitFormat::Text, "a\x7f", false, "1 2 a\\x7f\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::FILE* file = std::tmpfile();
        {
            OutputWriter out(file);
            WriteHitLine(out, c.format, 1, uint32_t(c.word.size()), c.word.c_str(), c.windows1252);
        }
        EXPECT_EQ(ReadAll(file), c.line);
        std::fclose(file);
    }

    struct Start {
        const char* name;
        std::string bytes;
        bool windows1252;
    };
    const Start starts[] = {
        {"ASCII", "plain words\n", false},
        {"UTF-8", "caf\xC3\xA9\n", false},
        {"Windows-1252",
         "caf\xE9 \x80"
         "5\n",
         true},
        {"UTF-8 cut by the block's end", "caf\xE2\x82", false},
        {"declared UTF-8", "<meta charset=utf-8>caf\xE9", false},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.name);
        EXPECT_EQ(StartShowsWindows1252(start.bytes.data(), start.bytes.size()), start.windows1252);
    }
}

TEST(HitviewPrintable, NothingTheTerminalWouldActOn) {
    struct Case {
        std::string bytes;
        const char* shown;
    };
    const Case cases[] = {
        {"report.txt", "report.txt"},
        {"a\nb\r\tc", "a\\nb\\r\\tc"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"del\x7f", "del\\x7f"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"caf\xE9", "caf\\xe9"},
        {"\xC2\x9B"
         "2J",
         "\\u009b2J"},
        {"\xC2\xA0", "\xC2\xA0"},
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"}, // a surrogate is no UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(Printable(c.bytes), c.shown);
    }
}

TEST(HitviewCommand, HitsOfTheExamplesThroughTheEngine) {
    Outcome run = Hitview({"hits", Example("report.hl")});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out,
              ReadFile(std::string(TQ_EXAMPLES) + "/../tools/hitview/expected/report.hits"));
    EXPECT_EQ(run.err, "");

    // The occurrence counts run across chunks, and no chunk splits a word, whatever its size.
    for (const char* chunk : {"1", "7", "64", "100000"}) {
        SCOPED_TRACE(chunk);
        Outcome small = Hitview({"hits", "--chunk", chunk, Example("report.hl")});
        EXPECT_EQ(small.status, kExitOk);
        EXPECT_EQ(small.out, run.out);
    }
}

TEST(HitviewCommand, ShowMarksWhatHitsLists) {
    Outcome hits = Hitview({"hits", "--json", Example("ferry.hl")});
    Outcome show = Hitview({"show", "--color=never", Example("ferry.hl")});
    ASSERT_EQ(hits.status, kExitOk) << hits.err;
    ASSERT_EQ(show.status, kExitOk) << show.err;
    // Taking the markers out again gives the text; each marker stands at a listed hit.
    std::string text;
    std::vector<size_t> starts;
    for (size_t i = 0; i < show.out.size(); ++i) {
        if (show.out.compare(i, 2, kPlainMarkOpen) == 0) {
            starts.push_back(text.size());
            ++i;
        } else if (show.out.compare(i, 2, kPlainMarkClose) == 0) {
            ++i;
        } else {
            text.push_back(show.out[i]);
        }
    }
    std::istringstream lines(hits.out);
    std::string line;
    size_t index = 0;
    while (std::getline(lines, line)) {
        ASSERT_LT(index, starts.size()) << line;
        EXPECT_NE(line.find("\"offset\":" + std::to_string(starts[index]) + ","), std::string::npos)
            << line;
        ++index;
    }
    EXPECT_EQ(index, starts.size());
    EXPECT_EQ(text.find("<"), std::string::npos); // the HTML's tags are gone
    EXPECT_EQ(text.find("document.write"), std::string::npos);
}

TEST(HitviewCommand, HtmlPageOpensAtTheFirstHit) {
    ScratchFolder scratch;
    std::string page = (scratch.path / "page.html").string();
    Outcome run = Hitview({"show", "--html", page, Example("report.hl")});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out, page + ": 7 hits\n");
    std::string html = ReadFile(page);
    EXPECT_NE(html.find("<mark class=\"hit\" id=\"first-hit\">budget</mark>"), std::string::npos);
    EXPECT_NE(html.find("Harbour Street library renovation, third quarter"), std::string::npos);
    EXPECT_NE(html.find("mark.hit { color: #"), std::string::npos);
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
    fs::path before = fs::current_path();
    fs::current_path(fs::temp_directory_path());
    Outcome fromRelative = Hitview({"hits", relative});
    Outcome fromUrl = Hitview({"hits", url});
    fs::current_path(before);
    EXPECT_EQ(fromRelative.status, kExitOk) << fromRelative.err;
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
    std::string emptyLink = scratch.Write("empty.hl", HighlightFile("", ""));
    std::string noDocument = scratch.Write("nodoc.hl", HighlightFile("missing.txt", ""));
    std::string folderDocument = scratch.Write("folder.hl", HighlightFile(".", ""));
    std::string plain = scratch.Write("plain.hl", "<?xml version=\"1.0\"?>\n<XML>\n");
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome run = Hitview(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.err.rfind("hitview: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        if (c.status == kExitUnusable) {
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        }
        if (c.arguments[0] != "check") {
            EXPECT_EQ(run.out, "");
        }
    }
}

TEST(HitviewCommand, HelpListsTheOptions) {
    struct Case {
        std::vector<std::string> arguments;
        const char* option;
    };
    const Case cases[] = {
        {{"--help"}, "check"},           {{"show", "--help"}, "--html"},
        {{"show", "-h"}, "--color"},     {{"hits", "--help"}, "--json"},
        {{"hits", "--help"}, "--chunk"}, {{"check", "--help"}, "FILE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.option);
        Outcome run = Hitview(c.arguments);
        EXPECT_EQ(run.status, kExitOk);
        EXPECT_NE(run.out.find(c.option), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("Exit status"), std::string::npos);
    }
}

#endif
