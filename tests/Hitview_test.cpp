// Tests of hitview's library: link resolution, the lint of highlight files, the output
// formats, and the whole command in-process, through the real engine and reference viewer.
#ifdef TQ_HAVE_HITVIEW

#include <gtest/gtest.h>

#include "check/EngineLimits.h"
#include "check/HighlightLint.h"
#include "check/HighlightSummary.h"
#include "check/TextEncoding.h"
#include "cli/HitviewCommand.h"
#include "input/DocumentPath.h"
#include "input/ExitStatus.h"
#include "input/TemporaryFiles.h"
#include "input/TermList.h"
#include "print/ContextLines.h"
#include "print/HitLines.h"
#include "print/MarkedText.h"
#include "print/OutputWriter.h"
#include "print/PrintableText.h"
#include "print/ReplacingFile.h"
#include "run/EngineRoad.h"
#include "support/ScriptedWindows.h"
#include "support/TempFiles.h"
#include "support/ViewerClassSwap.h"
#include "ReferenceViewer.h"

#include <tqxmlview.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Rewinds first, so it can follow directly on writing through the same stream, and appends by
// count, so null bytes in the output survive.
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

// Reads in binary mode, so line ends and bytes outside UTF-8 come back as stored. A file that
// cannot be opened gives an empty string, not an error, so a wrong path shows up in the caller's
// comparison.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary that is closed at the end of the statement, so the contents can be
// read by the command as soon as this returns.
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

// Runs the command in-process with input as its standard input; into target when given
// (whose contents are then not read back), else into a scratch file.
Outcome Hitview(std::vector<std::string> arguments, const std::string& input = std::string(),
                std::FILE* target = nullptr) {
    ViewerClassSwap swap;
    // The program name goes in before the pointers are taken: argv points into the strings of
    // arguments, and inserting afterwards would move them and leave the pointers dangling.
    arguments.insert(arguments.begin(), "hitview");
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    std::FILE* out = target ? target : std::tmpfile();
    std::FILE* err = std::tmpfile();
    std::FILE* in = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), in);
    // The same stream was just written, so without the rewind the command would start reading at
    // its end and find no input.
    std::rewind(in);
    Outcome run;
    run.status = RunHitview(int(argv.size()), argv.data(), HitviewStreams{out, err, in});
    std::fflush(err);
    // A target belongs to the caller, who closes it; it may be a stream such as /dev/full or the
    // document itself, where reading back makes no sense.
    if (!target) {
        std::fflush(out);
        run.out = ReadAll(out);
        std::fclose(out);
    }
    run.err = ReadAll(err);
    std::fclose(err);
    std::fclose(in);
    return run;
}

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

// Puts one warning on each line, as "3: message". Tests use it as the text of a failed expectation
// and also search it directly when the line does not matter.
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
    const char* files[] = {"report.hl", "ferry.hl", "words.hl", "words-1252.hl"};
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
    // The four backslashes of the literal are two in the file, the doubled form that the lint
    // accepts; the single one in the test above draws a warning. Likewise digits before the XML
    // tag pass here, where the word "report" did not.
    std::vector<LintWarning> warnings = LintHighlightBytes(clean);
    EXPECT_TRUE(warnings.empty()) << Describe(warnings);
}

TEST(HitviewLint, TermsThatCanNeverMatchAreNamed) {
    HighlightFileSummary summary;
    summary.isHighlightFile = true;
    // A null content stands for a location without a CONTENT attribute, which hasContent keeps
    // apart from an empty one, since the two get different warnings.
    auto location = [](const char* content, int32_t instance) {
        LocationSummary l;
        l.hasContent = content != nullptr;
        l.content = content ? content : "";
        l.instance = instance;
        return l;
    };
    // Messages number highlights and locations from 1, so the location without content is
    // highlight 2, location 1. The "x" and "z" entries are in falling or mixed order and include a
    // -1 between numbers; they are there to draw no warning.
    summary.highlights = {
        {location("x", 5), location("x", 2), location("e-mail", -1)},
        {location(nullptr, -1), location("", -1), location("y", InstanceMarksNothing)},
        {location("z", 3), location("z", -1), location("z", 1)}};
    std::vector<LintWarning> warnings = LintHighlightSummary(summary, WordRules::Utf8);
    std::string all = Describe(warnings);
    EXPECT_NE(all.find("\"e-mail\" holds \"-\" (U+002D), which separates words"), std::string::npos)
        << all;
    EXPECT_NE(all.find("highlight 2, location 1 has no CONTENT"), std::string::npos);
    EXPECT_NE(all.find("highlight 2, location 2 has an empty CONTENT"), std::string::npos);
    EXPECT_NE(all.find("the INSTANCE of \"y\" is outside 0 to 32767 and not -1, so this "
                       "location marks nothing"),
              std::string::npos)
        << all;
    // Instances in any order are all marked.
    EXPECT_EQ(all.find("of \"x\""), std::string::npos) << all;
    EXPECT_EQ(all.find("of \"z\""), std::string::npos) << all;

    HighlightFileSummary empty;
    empty.isHighlightFile = true;
    EXPECT_TRUE(
        HasWarning(LintHighlightSummary(empty, WordRules::Bytes), 0, "nothing will be marked"));
}

// Whether a term can ever match depends on the rules the document's words are split by; the
// warning names the character at fault, as the document's encoding reads it.
TEST(HitviewLint, TermsThatCanNeverMatchNameTheCharacterByTheRulesInForce) {
    // The same bytes may pass under one rule and fail under another. The Greek word is all letters
    // under Utf8, but under Bytes its second byte, 0x91, is named as a separator. A full stop
    // separates at the end of "end." and not between the digits of "v1.2".
    const struct {
        const char* term;
        WordRules rules;
        const char* holds; // null: no warning
    } cases[] = {
        {"e-mail", WordRules::Bytes, "\"-\" (U+002D)"},
        {"a\tb", WordRules::Utf8, "U+0009"},
        {"Rust\xE2\x80\x99s", WordRules::Utf8, "\"\xE2\x80\x99\" (U+2019)"},
        {"Rust\xE2\x80\x99s", WordRules::Bytes, nullptr},
        {"\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1", WordRules::Utf8, nullptr},
        {"\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1", WordRules::Bytes, "the byte 0x91"},
        {"a\xF0\x9F\x98\x80", WordRules::Utf8, "\"\xF0\x9F\x98\x80\" (U+01F600)"},
        {"budget\xA0plan", WordRules::Windows1252, "U+00A0"},
        {"\x93quoted", WordRules::Windows1252, "\"\xE2\x80\x9C\" (U+201C)"},
        {"\x93quoted", WordRules::Bytes, nullptr},
        {"caf\xE9", WordRules::Windows1252, nullptr},
        {"end.", WordRules::Utf8, "\".\" (U+002E)"},
        {"v1.2", WordRules::Utf8, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        const std::string never = TermNeverMatches(c.term, c.rules);
        if (!c.holds) {
            EXPECT_EQ(never, "");
            continue;
        }
        // The whole sentence is compared, with the term in its own bytes and the character in
        // UTF-8: the quoted Windows-1252 term keeps its byte 0x93, while the character is shown as
        // U+201C in three bytes.
        EXPECT_EQ(never, std::string("the term \"") + c.term + "\" holds " + c.holds +
                             ", which separates words, so it never matches a word");
    }
}

TEST(HitviewOutput, HitLinesForPeopleAndScripts) {
    struct Case {
        const char* name;
        HitFormat format;
        const char* word;
        uint32_t length;
        const char* line;
    };
    // A null word prints as "-" in text and as null in JSON. The length is the caller's number and
    // not the size of the printed word: the 8-bit spelling of "café" counts 4 bytes in the
    // document, yet takes 5 once its last letter is written as UTF-8.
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
    // A buffer smaller than a line drains mid-line; a large one takes the line in one piece.
    for (size_t capacity : {size_t(8), size_t(1) << 16}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", buffer of " + std::to_string(capacity));
            std::FILE* file = std::tmpfile();
            {
                // The inner block ends the writer's life before the file is read, so nothing can
                // still sit in its buffer. With a capacity of 8, the 13 bytes of "155 6 budget"
                // and its line end cannot be held at once.
                OutputWriter out(file, capacity);
                WriteHitLine(out, c.format, 155, c.length, c.word);
            }
            EXPECT_EQ(ReadAll(file), c.line);
            std::fclose(file);
        }
    }
}

TEST(HitviewOutput, NumbersAtEveryDigitCount) {
    std::string expected;
    std::FILE* file = std::tmpfile();
    {
        OutputWriter out(file);
        // INT64_MIN has no positive counterpart in int64_t, so its digits cannot be got by simply
        // negating the value first.
        for (int64_t value : {int64_t(0), int64_t(-1), INT64_MAX, INT64_MIN}) {
            out.WriteNumber(value);
            out.Put(' ');
            expected += std::to_string(value) + " ";
        }
        // Every count of digits, at both ends of its range, in hit lines as in numbers; the
        // words' lengths run past those of the lines written in one piece.
        size_t lines = 0;
        // Runs over the 18 powers from 1 to 10^17 and pairs each with the last number of the same
        // digit count, so 1 and 9, then 10 and 99, up to 10^18 - 1, which still fits an int64_t.
        for (uint64_t power = 1; power <= uint64_t(1e17); power *= 10) {
            for (uint64_t value : {power, power * 10 - 1}) {
                // Steps of 37 modulo 300 spread the word lengths from line to line: 38, 75, 112
                // and so on, and after 297 on the eighth line back to 34.
                std::string word(1 + (++lines * 37) % 300, 'w');
                out.WriteNumber(int64_t(value));
                WriteHitLine(out, HitFormat::Text, int64_t(value), uint32_t(word.size()),
                             word.c_str());
                // The value stands twice in a row because WriteNumber puts no separator after it:
                // the first line begins with "11 38".
                expected += std::to_string(value) + std::to_string(value) + " " +
                            std::to_string(word.size()) + " " + word + "\n";
            }
        }
    }
    EXPECT_EQ(ReadAll(file), expected);
    std::fclose(file);
}

TEST(HitviewOutput, MarkedText) {
    std::string text = "a budget <b> & budget\n";
    // The text is 22 bytes long, so the hit at 100 lies past its end and must leave no mark. The
    // markup characters stay as they are, since this output is plain text.
    std::vector<ViewerHit> marked = {{2, 6}, {15, 6}, {100, 3}};
    std::FILE* file = std::tmpfile();
    {
        OutputWriter out(file);
        WriteMarkedText(out, text, marked, false);
    }
    EXPECT_EQ(ReadAll(file), "a [[budget]] <b> & [[budget]]\n");
    std::fclose(file);
}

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

TEST(HitviewCommand, AFaultTheEngineReportsFailsTheRunAfterWhatCameOut) {
    // This test calls RunEngineRoad itself, not Hitview, so it needs a swap of its own in scope
    // for the run.
    ViewerClassSwap swap;
    RoadOptions options;
    options.highlightPath = Example("report.hl");
    options.document = LocateDocument("report.txt", options.highlightPath);
    options.stream = true;
    std::vector<int64_t> offsets;
    // Records the offset before raising the fault, so the second hit counts as received. The
    // lambda is a named local and therefore still alive while RunEngineRoad is at work.
    auto collect = [&offsets](int64_t offset, uint32_t, const char*) {
        offsets.push_back(offset);
        if (offsets.size() == 2) {
            RaiseAccessViolation(); // inside the engine's answer to the first chunk
        }
    };
    ReceiveHits(options, collect);
    RoadResult result = RunEngineRoad(options);
    EXPECT_EQ(result.status, kExitEngine);
    EXPECT_NE(result.error.find("the engine reported a fault"), std::string::npos) << result.error;
    EXPECT_EQ(result.error.find('\n'), std::string::npos);
    ASSERT_GE(offsets.size(), 2u) << "the hits before the fault came out";
    EXPECT_EQ(offsets[0], 155);
    EXPECT_EQ(offsets[1], 303);
}

// The bundled examples' hits, worked out from their highlight files and document texts by
// the word rule and the instance numbers: report.hl marks budget and forecast everywhere,
// contractor's occurrences 0 and 2 (not the one at 1901) and volunteers' occurrence 1 (not the
// one at 862); ferry.hl marks ferry and harbour everywhere and timetable's first occurrence,
// in the text of the page without its tags.
namespace {

struct KnownHit {
    size_t offset;
    size_t length;
    std::string word;
    bool operator==(const KnownHit& other) const {
        return offset == other.offset && length == other.length && word == other.word;
    }
};

// Lets a failed comparison of two hit lists print entries such as "155 6 budget" in place of raw
// bytes.
std::ostream& operator<<(std::ostream& out, const KnownHit& hit) {
    return out << hit.offset << " " << hit.length << " " << hit.word;
}

} // namespace

TEST(HitviewCommand, ShowMarksWhatHitsListsAtTheKnownHits) {
    struct Case {
        const char* example;
        std::vector<KnownHit> hits;
    };
    // The ferry offsets count in the page's text after its tags are removed, not in the file: the
    // heading's "Island " takes the first 7 bytes, so "ferry" stands at 7.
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
        Outcome show = Hitview({"show", "--color=never", Example(c.example)});
        ASSERT_EQ(hits.status, kExitOk) << hits.err;
        ASSERT_EQ(show.status, kExitOk) << show.err;

        std::vector<KnownHit> listed;
        std::istringstream lines(hits.out);
        KnownHit hit;
        // Each line is an offset, a length and a word without blanks, so reading by fields is
        // enough; the loop stops at the end of the output.
        while (lines >> hit.offset >> hit.length >> hit.word) {
            listed.push_back(hit);
        }
        EXPECT_EQ(listed, c.hits);

        // Taking the markers out again gives the text; each mark stands at a known hit.
        std::string text;
        std::vector<KnownHit> marked;
        // Copies show's output without the markers, so text.size() is at each moment the offset in
        // the unmarked document. For "a [[budget]]" the opening marker finds text at size 2, six
        // characters follow, and the closing one sets the length to 8 - 2 = 6. The extra ++i steps
        // over the marker's second character.
        for (size_t i = 0; i < show.out.size(); ++i) {
            if (show.out.compare(i, 2, kPlainMarkOpen) == 0) {
                marked.push_back({text.size(), 0, ""});
                ++i;
            } else if (show.out.compare(i, 2, kPlainMarkClose) == 0) {
                ASSERT_FALSE(marked.empty());
                marked.back().length = text.size() - marked.back().offset;
                // The text ends exactly where the mark closes, so the rest from its offset is the
                // marked word.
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
    // The page goes to a file, so standard output only names it with its count, the 7 hits known
    // for report.hl.
    EXPECT_EQ(run.out, page + ": 7 hits\n");
    std::string html = ReadFile(page);
    // Hits are numbered from 0 in the page, and data-first holds the number of the one to open at.
    EXPECT_NE(html.find("data-first=\"0\""), std::string::npos);
    EXPECT_NE(html.find("<mark class=\"hitview-hit\" data-hitview-hit=\"0\">budget</mark>"),
              std::string::npos);
    EXPECT_NE(html.find("<title>Harbour Street library renovation, third quarter</title>"),
              std::string::npos);
    EXPECT_NE(html.find("mark.hitview-hit { color: #"), std::string::npos);
}

TEST(HitviewCommand, HtmlDocumentKeepsItsMarkupInThePage) {
    ScratchFolder scratch;
    std::string page = (scratch.path / "page.html").string();
    Outcome run = Hitview({"show", "--html", page, Example("ferry.hl")});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    std::string html = ReadFile(page);
    // For an HTML document the mark is put inside the original markup, with the heading and its
    // dash entity left as they were.
    EXPECT_NE(html.find("<h1>Island <mark class=\"hitview-hit\" data-hitview-hit=\"0\">ferry"
                        "</mark> &ndash; winter"),
              std::string::npos)
        << html;
    // This cell stays unmarked although ferry.hl marks "harbour" everywhere: the capital letter
    // makes it a different word.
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
    // The two words stand at 4 and 16: "one budget, " is 12 bytes and "two " another 4.
    scratch.Write("docs/a.txt", "one budget, two budget\n");
    std::string relative =
        scratch.Write("relative.hl", HighlightFile("docs/a.txt", "<LOCATION CONTENT=budget>\n"));
    std::string url =
        scratch.Write("url.hl", HighlightFile("file://" + (scratch.path / "docs/a.txt").string(),
                                              "<LOCATION CONTENT=budget INSTANCE=1>\n"));
    // Declared outside the block so the results outlast the change of folder; the relative link
    // still has to resolve from the highlight file's folder, not from the current one.
    Outcome fromRelative, fromUrl;
    {
        InTestFolder here;
        fromRelative = Hitview({"hits", relative});
        fromUrl = Hitview({"hits", url});
    }
    EXPECT_EQ(fromRelative.status, kExitOk) << fromRelative.err;
    EXPECT_EQ(fromRelative.out, "4 6 budget\n16 6 budget\n");
    EXPECT_EQ(fromUrl.status, kExitOk) << fromUrl.err;
    EXPECT_EQ(fromUrl.out, "16 6 budget\n");
}

TEST(HitviewCommand, CheckReportsWhatTheEngineReads) {
    Outcome run = Hitview({"check", Example("report.hl")});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    // INSTANCE counts from 0, which is why the report spells out instance 2 as the 3rd occurrence.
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
    // Warnings alone do not change the status: the file is still usable.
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
    // A lower-case tag is not read as a link, so this file counts as one without a link, not
    // merely as one with a warning.
    std::string lowerLink =
        scratch.Write("lowerlink.hl", "<XML><HEAD><link HREF=a.txt></HEAD></XML>");
    std::string emptyLink = scratch.Write("empty.hl", HighlightFile("", ""));
    std::string noDocument = scratch.Write("nodoc.hl", HighlightFile("missing.txt", ""));
    // "." resolves to the scratch folder itself, so the document exists and can be named but is no
    // file.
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
        // rfind with position 0 can match only at the start, so this asks whether the text begins
        // with the program's prefix.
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

TEST(HitviewDocumentPath, EscapesAndDrivesInLinks) {
    struct Case {
        const char* href;
        const char* path;
    };
    // Only links with "file:" are unescaped, byte by byte: "file:%41%62" gives the bytes 0x41 and
    // 0x62, "Ab", in the highlight file's folder. A decoded "%2f" turns into a real separator, and
    // the two bytes of "%C3%A9" together form one UTF-8 letter. The plain "my%20doc.txt" keeps its
    // percent sign.
    const Case cases[] = {
        {"file:///tmp/my%20doc.txt", "/tmp/my doc.txt"},
        {"file:my%20doc.txt", "/data/hits/my doc.txt"},
        {"file:///tmp/%C3%A9t%C3%A9.txt", "/tmp/\xC3\xA9t\xC3\xA9.txt"},
        {"file:///tmp/a%2fb.txt", "/tmp/a/b.txt"},
        // An escape at the very end of the link, and escapes that are the whole name.
        {"file:///tmp/doc%41", "/tmp/docA"},
        {"file:///tmp/%41", "/tmp/A"},
        {"file:%41%62", "/data/hits/Ab"},
        // Not escapes: a "%" without two hex digits, and %00, which no path can hold.
        {"file:///tmp/100%.txt", "/tmp/100%.txt"},
        {"file:///tmp/a%zz%4", "/tmp/a%zz%4"},
        {"file:///tmp/doc%4", "/tmp/doc%4"},
        {"file:///tmp/doc%", "/tmp/doc%"},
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

TEST(HitviewPrintable, NothingTheTerminalWouldActOn) {
    struct Case {
        // A std::string and not a pointer, because one case holds a null byte that would end a C
        // string early.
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

TEST(HitviewEngineLimits, RefusedAtTheEnginesOwnSizes) {
    // Both strings are exactly as long as allowed and must pass; one more character must be
    // refused. The messages give the refused lengths, 264 and 260, so the limits are 263 and 259.
    std::string name(kEngineHighlightPathLimit, 'h');
    std::string link(kEngineLinkLimit, 'l');
    EXPECT_EQ(EngineRefusal(name, link, link), "");
    EXPECT_NE(EngineRefusal(name + "h", "a", "a").find("highlight-file path is 264 characters"),
              std::string::npos);
    EXPECT_NE(EngineRefusal("a.hl", link + "l", "a").find("link (HREF) is 260 characters"),
              std::string::npos);
    EXPECT_NE(EngineRefusal("a.hl", "a", link + "l").find("document path"), std::string::npos);
    EXPECT_EQ(PathRefusal(name, link), "");
    EXPECT_NE(PathRefusal("a.hl", link + "l"), "");
}

TEST(HitviewTerms, TermsAndTheirOccurrences) {
    struct Case {
        std::string given;
        bool valid;
        const char* text;
        bool every;
        std::vector<int32_t> instances;
    };
    // Text after the last "@" is an instance list only if it consists of digits and commas, so
    // "a@b@1" is instance 1 of "a@b" and "budget@1,x" is a term as a whole. Once it looks like a
    // list it has to be a good one: an empty entry or a number over 32767 is refused. Lists come
    // out sorted without duplicates, so 4,0,2,4 gives 0, 2, 4.
    const Case cases[] = {
        {"budget", true, "budget", true, {}},
        {"budget@0", true, "budget", false, {0}},
        {"budget@4,0,2,4", true, "budget", false, {0, 2, 4}},
        {"budget@32767", true, "budget", false, {32767}},
        {"user@example", true, "user@example", true, {}},
        {"a@b@1", true, "a@b", false, {1}},
        {"budget@", true, "budget@", true, {}},
        {"budget@1,x", true, "budget@1,x", true, {}},
        {"budget@32768", false, "", true, {}},
        {"budget@1,,2", false, "", true, {}},
        {"budget@1,", false, "", true, {}},
        {std::string("a\0b", 3), false, "", true, {}},
        {std::string(16383, 'x'), true, nullptr, true, {}},
        {std::string(16384, 'x'), false, "", true, {}},
    };
    for (const Case& c : cases) {
        // Two cases are 16383 and 16384 characters long, so the trace shows only the start.
        SCOPED_TRACE(c.given.substr(0, 20));
        WantedTerm term;
        std::string error;
        ASSERT_EQ(ParseTerm(c.given, term, error), c.valid) << error;
        if (!c.valid) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(term.text, c.text ? std::string(c.text) : c.given);
        EXPECT_EQ(term.everyOccurrence, c.every);
        EXPECT_EQ(term.instances, c.instances);
    }
}

TEST(HitviewTerms, TermFilesAndMerging) {
    std::FILE* file = std::tmpfile();
    std::string lines = "budget@2\r\n\nforecast\nbudget@0\n  \nbudget@1,,2\n";
    std::fwrite(lines.data(), 1, lines.size(), file);
    std::rewind(file);
    std::vector<WantedTerm> terms;
    std::string error;
    EXPECT_FALSE(ReadTermFile(file, "terms.txt", terms, error));
    std::fclose(file);
    EXPECT_EQ(error.rfind("terms.txt line 6: ", 0), 0u) << error;
    // The lines before the bad one were read; a line of blanks is a term, not a blank line.
    ASSERT_EQ(terms.size(), 4u);
    EXPECT_EQ(terms[0].text, "budget");
    EXPECT_EQ(terms[3].text, "  ");

    // Entries with the same text become one at the place of the first, with their instances joined
    // in order: budget with 2 and budget with 0 give {0, 2}, and the four terms become three.
    std::vector<WantedTerm> merged = MergeTerms(terms);
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0].text, "budget");
    EXPECT_FALSE(merged[0].everyOccurrence);
    EXPECT_EQ(merged[0].instances, (std::vector<int32_t>{0, 2}));
    WantedTerm every;
    every.text = "budget";
    // An entry for every occurrence outweighs the numbered ones on either side of it, so the list
    // of instances ends up empty.
    merged = MergeTerms({terms[0], every, terms[2]});
    EXPECT_TRUE(merged[0].everyOccurrence);
    EXPECT_TRUE(merged[0].instances.empty());
}

// What hitview writes, the engine's own reader gives back: the link and every term, however
// they are spelt, with the instances in order and lists no longer than the reader keeps. A
// term with a double quote, which no value holds (and which never matches), is left out.
TEST(HitviewTerms, WrittenHighlightFileReadsBackThroughTheEngine) {
    ScratchFolder scratch;
    std::vector<WantedTerm> terms(4);
    // Holds what could upset the writer: a backslash, which values need doubled, a comment inside
    // the text and the ">" that ends a tag.
    terms[0].text = "a\\b<!--c--> >d";
    terms[1].text = "caf\xE9";
    terms[1].everyOccurrence = false;
    terms[1].instances = {0, 3};
    terms[2].text = "many";
    terms[2].everyOccurrence = false;
    // Instances 0 to 32766 are 32767 entries, as many as one highlight may hold, so together with
    // the other terms' locations they need a second highlight.
    for (int32_t i = 0; i < 32767; ++i) {
        terms[2].instances.push_back(i);
    }
    terms[3].text = "say \"no\"";
    std::string href = "docs/my report \\ <!1>.txt";
    std::string path = scratch.Write("terms.hl", HighlightFileFor(terms, href));
    HighlightFileSummary summary;
    std::string error;
    ASSERT_TRUE(ReadHighlightFile(path, summary, error)) << error;
    EXPECT_TRUE(summary.isHighlightFile);
    EXPECT_EQ(summary.href, href);
    std::vector<LocationSummary> all;
    for (const std::vector<LocationSummary>& highlight : summary.highlights) {
        EXPECT_LE(highlight.size(), 32767u);
        all.insert(all.end(), highlight.begin(), highlight.end());
    }
    // One location for the first term, two for the second and 32767 for the third, 32770 together;
    // the term with the quotes adds none.
    ASSERT_EQ(all.size(), 3u + 32767u);
    EXPECT_EQ(summary.highlights.size(), 2u);
    EXPECT_EQ(all[0].content, terms[0].text);
    EXPECT_EQ(all[0].instance, -1);
    EXPECT_EQ(all[1].content, terms[1].text);
    EXPECT_EQ(all[2].instance, 3);
    EXPECT_EQ(all.back().content, "many");
    EXPECT_EQ(all.back().instance, 32766);
}

TEST(HitviewOutput, WordsInUtf8WhateverTheEncoding) {
    struct Case {
        const char* name;
        HitFormat format;
        std::string word;
        bool windows1252;
        const char* line;
    };
    // The flag says how a word's bytes are read. C3 A9 is one letter in UTF-8 but two characters
    // in Windows-1252, and a lone E9 in a UTF-8 text is still written as the letter it stands for
    // in the 8-bit set. The length keeps counting document bytes: 80 followed by "5" is 2, though
    // the euro sign alone takes 3 when written.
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
        // JSON escapes DEL and every C1 control, and nothing from the no-break space on.
        {"delete, json", HitFormat::Json, "a\x7f", false,
         "{\"offset\":1,\"length\":2,\"word\":\"a\\u007f\"}\n"},
        {"delete in 1252, json", HitFormat::Json, "a\x7f", true,
         "{\"offset\":1,\"length\":2,\"word\":\"a\\u007f\"}\n"},
        {"first C1 control, json", HitFormat::Json,
         "a\xC2\x80"
         "b",
         false, "{\"offset\":1,\"length\":4,\"word\":\"a\\u0080b\"}\n"},
        {"next line, json", HitFormat::Json, "\xC2\x85", false,
         "{\"offset\":1,\"length\":2,\"word\":\"\\u0085\"}\n"},
        {"last C1 control, json", HitFormat::Json, "\xC2\x9F", false,
         "{\"offset\":1,\"length\":2,\"word\":\"\\u009f\"}\n"},
        {"no-break space, json", HitFormat::Json, "a\xC2\xA0", false,
         "{\"offset\":1,\"length\":3,\"word\":\"a\xC2\xA0\"}\n"},
        {"C1 controls of the unassigned 1252 bytes, json", HitFormat::Json, "\x8D\x8F\x90\x9D",
         true, "{\"offset\":1,\"length\":4,\"word\":\"\\u008d\\u008f\\u0090\\u009d\"}\n"},
        {"1252 bytes of C1 numbers that are letters, json", HitFormat::Json, "\x80\x85\x9F", true,
         "{\"offset\":1,\"length\":3,\"word\":\"\xE2\x82\xAC\xE2\x80\xA6\xC5\xB8\"}\n"},
        {"no-break space in 1252, json", HitFormat::Json, "a\xA0", true,
         "{\"offset\":1,\"length\":2,\"word\":\"a\xC2\xA0\"}\n"},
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
    // A sequence that is merely cut off at the end, as by a block boundary, does not count as
    // Windows-1252, since its missing byte may follow. A charset declared in the text outweighs a
    // byte that is not valid UTF-8.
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

TEST(HitviewOutput, ContextLinesAsGrepWritesThem) {
    std::string text = "one\ntwo hit\nthree\nfour\nfive\nsix\nseven hit hit\neight";
    std::vector<ViewerHit> marked = {{8, 3}, {38, 3}, {42, 3}};
    struct Case {
        long context;
        bool numbers;
        const char* lines;
    };
    const Case cases[] = {
        {0, false, "two [[hit]]\n--\nseven [[hit]] [[hit]]\n"},
        {1, true, "1-one\n2:two [[hit]]\n3-three\n--\n6-six\n7:seven [[hit]] [[hit]]\n8-eight\n"},
        {2, false, "one\ntwo [[hit]]\nthree\nfour\nfive\nsix\nseven [[hit]] [[hit]]\neight\n"},
        {-1, true,
         "1-one\n2:two [[hit]]\n3-three\n4-four\n5-five\n6-six\n7:seven [[hit]] "
         "[[hit]]\n8-eight\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.context);
        std::FILE* file = std::tmpfile();
        {
            OutputWriter out(file);
            WriteContextLines(out, text, marked, MarkStyle{}, LineSelection{c.context, c.numbers});
        }
        EXPECT_EQ(ReadAll(file), c.lines);
        std::fclose(file);
    }
    std::FILE* file = std::tmpfile();
    {
        OutputWriter out(file);
        WriteContextLines(out, text, {}, MarkStyle{}, LineSelection{3, true});
    }
    EXPECT_EQ(ReadAll(file), "");
    std::fclose(file);
}

TEST(HitviewFiles, ReplacingFileAppearsWholeOrNotAtAll) {
    ScratchFolder scratch;
    std::string target = scratch.Write("page.html", "old");
    ::chmod(target.c_str(), 0640);
    // Counts the entries of the scratch folder, which shows whether a half-written file lies
    // beside the target or was left there.
    auto entries = [&] {
        return std::distance(fs::directory_iterator(scratch.path), fs::directory_iterator());
    };
    std::string error;
    {
        // Leaves the block without Commit, so the destructor has to discard the partial page and
        // keep the old contents.
        ReplacingFile file;
        ASSERT_TRUE(file.Open(target, error)) << error;
        std::fputs("half a pag", file.Stream());
        EXPECT_EQ(entries(), 2); // the target and the file being written
    }
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(entries(), 1);
    {
        ReplacingFile file;
        ASSERT_TRUE(file.Open(target, error)) << error;
        std::fputs("new", file.Stream());
        EXPECT_TRUE(file.Commit(error)) << error;
    }
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(entries(), 1);
    struct stat status;
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    // The replaced file keeps the permission bits of the old one, 0640, although its contents were
    // written to a newly made file.
    EXPECT_EQ(status.st_mode & 0777, 0640u);

    // Through a link, the file it leads to is replaced and the link stays.
    std::string link = (scratch.path / "link.html").string();
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    {
        ReplacingFile file;
        ASSERT_TRUE(file.Open(link, error)) << error;
        std::fputs("linked", file.Stream());
        EXPECT_TRUE(file.Commit(error)) << error;
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(target), "linked");

    ReplacingFile folder;
    EXPECT_FALSE(folder.Open(scratch.path.string(), error));
    EXPECT_NE(error.find("it is a folder"), std::string::npos);
    ReplacingFile missing;
    EXPECT_FALSE(missing.Open((scratch.path / "no/page.html").string(), error));
    // A device is written straight: nothing can be renamed over it.
    ReplacingFile full;
    ASSERT_TRUE(full.Open("/dev/full", error)) << error;
    // Opening /dev/full works and the byte stays in the stream's buffer, so the failure shows only
    // when it is flushed. Commit therefore has to report write errors, not just errors of a final
    // rename.
    std::fputs("x", full.Stream());
    EXPECT_FALSE(full.Commit(error));
    EXPECT_NE(error.find("/dev/full"), std::string::npos);
}

// A signal that ends the process still removes the temporary files: the child makes one
// and is ended by SIGTERM.
TEST(HitviewFiles, TemporaryFilesGoWithTheRunAndWithASignal) {
    ScratchFolder scratch;
    std::string error;
    std::string made;
    {
        TemporaryFolder folder;
        made = folder.FilePath("terms.hl", error);
        ASSERT_FALSE(made.empty()) << error;
        WriteFile(made, "x");
    }
    EXPECT_FALSE(fs::exists(made));
    EXPECT_FALSE(fs::exists(FolderOf(made)));

    // The child makes its folder in its own memory, so the path comes back through a pipe and the
    // parent can check where it was.
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child sets TMPDIR before it makes the folder, so its files land in scratch. It sends the
    // path before it raises the signal, and no destructor runs after that, so only the signal's
    // handling can remove the files. _exit is reached only if SIGTERM did not end the process,
    // which the status check then catches.
    if (child == 0) {
        ::setenv("TMPDIR", scratch.path.c_str(), 1);
        TemporaryFolder folder;
        std::string path = folder.FilePath("terms.hl", error);
        WriteFile(path, "x");
        path += "\n";
        ssize_t written = ::write(channel[1], path.data(), path.size());
        (void)written;
        ::raise(SIGTERM);
        ::_exit(0);
    }
    ::close(channel[1]);
    char buffer[4096];
    // The parent has closed its own writing end, so read returns 0 instead of waiting forever if
    // the child dies before it writes.
    ssize_t got = ::read(channel[0], buffer, sizeof buffer);
    ::close(channel[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The parent must see a death by SIGTERM, not a normal exit, so cleaning up may not swallow
    // the signal.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    ASSERT_GT(got, 0);
    // Shows that the file really was made in scratch; otherwise the emptiness checked next would
    // prove nothing.
    EXPECT_EQ(std::string(buffer, size_t(got)).rfind(scratch.path.string(), 0), 0u);
    EXPECT_TRUE(fs::is_empty(scratch.path));
}

// TMPDIR points at a folder of its own while a test runs, so that every temporary file
// hitview leaves behind is seen.
class HitviewRun : public ::testing::Test {
  protected:
    // Test inputs go into scratch itself and temporary files into its "tmp" folder, so that
    // TemporaryFilesLeft sees none of the inputs. The old value is copied, because the pointer
    // from getenv may not survive setenv.
    void SetUp() override {
        const char* previous = std::getenv("TMPDIR");
        hadTmpdir = previous != nullptr;
        savedTmpdir = previous ? previous : "";
        temporary = scratch.path / "tmp";
        fs::create_directories(temporary);
        ::setenv("TMPDIR", temporary.c_str(), 1);
    }
    // The environment is shared by the whole test process, so TMPDIR goes back to its old value,
    // or is removed if there was none.
    void TearDown() override {
        if (hadTmpdir) {
            ::setenv("TMPDIR", savedTmpdir.c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    bool TemporaryFilesLeft() const { return !fs::is_empty(temporary); }

    ScratchFolder scratch;
    fs::path temporary;
    // Keeps an unset TMPDIR apart from one set to an empty string, which savedTmpdir alone could
    // not.
    bool hadTmpdir = false;
    std::string savedTmpdir;
};

TEST_F(HitviewRun, TermsOnTheCommandLineAsTheHighlightFileGivesThem) {
    std::string report = Example("report.txt");
    std::string expected =
        ReadFile(std::string(TQ_EXAMPLES) + "/../tools/hitview/tests/expected/report.hits");
    // Line ends of both kinds, a blank line and contractor split over two lines in falling order;
    // after merging this equals contractor@0,2.
    std::string terms = scratch.Write("terms.txt", "forecast\r\ncontractor@2\n\ncontractor@0\n");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string input;
    };
    // Each way of giving the terms has to produce the same bytes as report.hl, so one expected
    // file serves them all.
    const Case cases[] = {
        {"-e",
         {"hits", "-e", "budget", "-e", "forecast", "-e", "contractor@0,2", "-e", "volunteers@1",
          report},
         ""},
        {"-f and -e", {"hits", "-f", terms, "-e", "budget", "--term=volunteers@1", report}, ""},
        {"document on standard input",
         {"hits", "-e", "budget", "-f", terms, "-e", "volunteers@1", "-"},
         ReadFile(report)},
        {"terms on standard input",
         {"hits", "-f", "-", report},
         "budget\nforecast\ncontractor@0,2\nvolunteers@1\n"},
        {"highlight file on standard input", {"hits", "-"}, ReadFile(Example("report.hl"))},
    };
    // The current folder belongs to the whole process and is set back after the loop. The checks
    // in between are EXPECTs, which do not leave the test early.
    fs::path before = fs::current_path();
    fs::current_path(TQ_EXAMPLES); // where the piped highlight file's link is taken from
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome run = Hitview(c.arguments, c.input);
        EXPECT_EQ(run.status, kExitOk) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, expected);
        EXPECT_FALSE(TemporaryFilesLeft());
    }
    fs::current_path(before);

    // HTML, from a file and from standard input: the same hits as its highlight file.
    Outcome listed = Hitview({"hits", "--json", Example("ferry.hl")});
    std::vector<std::string> html = {"hits", "--json",      "-e", "ferry",
                                     "-e",   "timetable@0", "-e", "harbour"};
    html.push_back(Example("ferry.html"));
    EXPECT_EQ(Hitview(html).out, listed.out);
    html.back() = "-";
    EXPECT_EQ(Hitview(html, ReadFile(Example("ferry.html"))).out, listed.out);

    Outcome checked = Hitview({"check", "-e", "budget@1", report});
    EXPECT_EQ(checked.status, kExitOk) << checked.err;
    EXPECT_NE(checked.out.find("\"budget\" instance 1 (the 2nd occurrence)"), std::string::npos)
        << checked.out;
    EXPECT_FALSE(TemporaryFilesLeft());
}

TEST_F(HitviewRun, TermsThatCanNeverMatchAreWarnedOnce) {
    std::string report = Example("report.txt");
    for (const char* command : {"show", "hits", "check"}) {
        SCOPED_TRACE(command);
        // "e-mail" and "e-mail@1" are two entries with the same text; they count as one term, so
        // one warning is due, not two.
        Outcome run = Hitview({command, "-e", "e-mail", "-e", "budget", "-e", "e-mail@1", report});
        EXPECT_EQ(run.status, kExitOk) << run.err;
        std::string warning = "the term \"e-mail\" holds \"-\" (U+002D), which separates words";
        // check puts warnings in its report on standard output; the other two keep standard output
        // for the hits and warn on standard error.
        std::string where = std::string(command) == "check" ? run.out : run.err;
        size_t first = where.find(warning);
        EXPECT_NE(first, std::string::npos) << where;
        EXPECT_EQ(where.find(warning, first + 1), std::string::npos) << where;
        if (std::string(command) != "check") {
            EXPECT_EQ(run.err.rfind("hitview: warning: ", 0), 0u);
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
        }
    }
    std::string file =
        scratch.Write("traps.hl", HighlightFile(report, "<LOCATION CONTENT=\"a b\">\n"
                                                        "<LOCATION CONTENT=x>\n"));
    Outcome run = Hitview({"hits", file});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.err.find("hitview: warning: highlight 1, location 1: the term \"a b\""),
              std::string::npos)
        << run.err;
    // Both files hold only a blank line and so give no term at all. The first run has no document
    // either and is a usage error.
    EXPECT_EQ(Hitview({"hits", "-f", scratch.Write("none.txt", "\n")}).status, kExitUsage);
    Outcome none = Hitview({"hits", "-f", scratch.Write("empty.txt", "\n"), report});
    EXPECT_NE(none.err.find("no term was given"), std::string::npos) << none.err;
}

TEST_F(HitviewRun, LinesAroundHitsAndTheirCount) {
    for (const char* document : {"report.txt", "ferry.html"}) {
        SCOPED_TRACE(document);
        std::string term = std::string(document) == "report.txt" ? "budget" : "ferry";
        Outcome count = Hitview({"hits", "-c", "-e", term, Example(document)});
        Outcome hits = Hitview({"hits", "-e", term, Example(document)});
        ASSERT_EQ(count.status, kExitOk) << count.err;
        // hits writes one line for each hit, so its number of line ends is the count that -c must
        // give.
        EXPECT_EQ(count.out,
                  std::to_string(std::count(hits.out.begin(), hits.out.end(), '\n')) + "\n");
        Outcome lines =
            Hitview({"show", "--color=never", "-C", "0", "-n", "-e", term, Example(document)});
        ASSERT_EQ(lines.status, kExitOk) << lines.err;
        // Every line printed holds a hit and starts with its number.
        std::istringstream printed(lines.out);
        std::string line;
        size_t marks = 0;
        while (std::getline(printed, line)) {
            if (line == "--") {
                continue;
            }
            EXPECT_NE(line.find(":"), std::string::npos) << line;
            EXPECT_TRUE(std::isdigit((unsigned char)line[0])) << line;
            // A line may hold the term more than once. Starting again one past the last find
            // reaches the next mark, and the sum has to match the count.
            for (size_t at = line.find("[[" + term + "]]"); at != std::string::npos;
                 at = line.find("[[" + term + "]]", at + 1)) {
                ++marks;
            }
        }
        EXPECT_EQ(std::to_string(marks) + "\n", count.out);
    }
    Outcome report =
        Hitview({"show", "--color=never", "-C", "1", "-e", "budget", Example("report.txt")});
    EXPECT_EQ(report.out.rfind("\nThe renovation of the Harbour Street library stayed within its "
                               "[[budget]]\nthis quarter.",
                               0),
              0u)
        << report.out;
}

TEST_F(HitviewRun, HitsInUtf8FromAWindows1252Document) {
    std::string document = scratch.Write("prices.txt", "Tickets cost \x80"
                                                       "5, caf\xE9 \x80"
                                                       "5\n");
    // Split by bytes, where the euro sign belongs to the word: by character it separates.
    Outcome text = Hitview({"hits", "--words=bytes", "-e",
                            "\x80"
                            "5",
                            "-e", "caf\xE9", document});
    EXPECT_EQ(text.status, kExitOk) << text.err;
    // Offsets and lengths count the document's single bytes: "Tickets cost " is 13 long, so the
    // price stands at 13 with length 2, even though the euro sign is printed as three bytes.
    EXPECT_EQ(text.out, "13 2 \xE2\x82\xAC"
                        "5\n17 4 caf\xC3\xA9\n22 2 \xE2\x82\xAC"
                        "5\n");
    Outcome json = Hitview({"hits", "--json", "--words=bytes", "-e",
                            "\x80"
                            "5",
                            document});
    EXPECT_EQ(json.out, "{\"offset\":13,\"length\":2,\"word\":\"\xE2\x82\xAC"
                        "5\"}\n"
                        "{\"offset\":22,\"length\":2,\"word\":\"\xE2\x82\xAC"
                        "5\"}\n");
    // HTML whose entities the viewer writes in Windows-1252.
    std::string page = scratch.Write("page.html", "<html><p>Caf&eacute; for &euro;5</p></html>");
    // The term is given with the byte E9, which is what the entity becomes in the viewer's text;
    // that makes the word 4 long and puts it at 0, with the tags not counted.
    Outcome html = Hitview({"hits", "-e", "Caf\xE9", page});
    EXPECT_EQ(html.out, "0 4 Caf\xC3\xA9\n");
}

TEST_F(HitviewRun, FileLinksWithEscapesReachTheirFile) {
    fs::create_directories(scratch.path / "my docs");
    std::string document = scratch.Write("my docs/a b.txt", "one budget\n");
    // No folder has this escaped name on disk, so the link reaches the document only if "%20" is
    // decoded in both the folder and the file name.
    std::string escaped = (scratch.path / "my%20docs/a%20b.txt").string();
    std::string absolute = scratch.Write(
        "absolute.hl", HighlightFile("file://" + escaped, "<LOCATION CONTENT=budget>\n"));
    std::string relative = scratch.Write(
        "relative.hl", HighlightFile("file:my%20docs/a%20b.txt", "<LOCATION CONTENT=budget>\n"));
    std::string html = scratch.Write("my docs/p q.html", "<p>one budget</p>");
    std::string page = scratch.Write(
        "page.hl", HighlightFile("file:my%20docs/p%20q.html", "<LOCATION CONTENT=budget>\n"));
    // In each document "budget" follows "one ", so all three give offset 4, the HTML page too,
    // once its tag is gone.
    for (const std::string& file : {absolute, relative, page}) {
        SCOPED_TRACE(file);
        Outcome run = Hitview({"hits", file});
        EXPECT_EQ(run.status, kExitOk) << run.err;
        EXPECT_EQ(run.out, "4 6 budget\n");
        Outcome checked = Hitview({"check", file});
        EXPECT_NE(checked.out.find("(readable,"), std::string::npos) << checked.out;
    }
}

// What breaking hitview on purpose found: each gets a clear one-line error, and nothing is
// lost.
TEST_F(HitviewRun, BadInputIsRefusedAndNothingIsLost) {
    std::string document = scratch.Write("doc.txt", "one budget\n");
    std::string highlight =
        scratch.Write("h.hl", HighlightFile("doc.txt", "<LOCATION CONTENT=budget>\n"));
    // A hard link is a second name of the same file. Comparing paths would miss it, so the command
    // has to compare the files themselves before it writes a page.
    std::string hardLink = (scratch.path / "same.txt").string();
    ASSERT_EQ(::link(document.c_str(), hardLink.c_str()), 0);
    std::string page = scratch.Write("page.html", "the page before");
    std::string fifo = (scratch.path / "fifo").string();
    // Opening a pipe that has no writer blocks, and /dev/zero never ends, so the kind of file has
    // to be found out before it is read.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string fifoLink = scratch.Write("fifo.hl", HighlightFile("fifo", ""));
    std::string deviceLink = scratch.Write("device.hl", HighlightFile("/dev/zero", ""));
    std::string folderLink = scratch.Write("folder.hl", HighlightFile(".", ""));
    // The size includes the terminating null, so a link of that many characters, 260, is one too
    // long.
    std::string longLink =
        scratch.Write("long.hl", HighlightFile(std::string(TQ_DOCUMENT_PATH_SIZE, 'x'), ""));
    std::string control = scratch.Write("control.hl", HighlightFile("a\nb\x1b[31m.txt", ""));
    // A highlight-file path of TQ_HIGHLIGHT_PATH_SIZE (264) characters, one more than the engine
    // keeps.
    fs::path deep = scratch.path;
    // Each pass adds 7 characters, "/folder", so a path that started shorter ends between 240 and
    // 246 and leaves room for a last name of at least 14.
    while (deep.string().size() < 240) {
        deep /= "folder";
    }
    fs::create_directories(deep);
    // The 4 stands for the slash and ".hl", which bring the path to exactly 264.
    std::string name(TQ_HIGHLIGHT_PATH_SIZE - deep.string().size() - 4, 'h');
    std::string longPath = (deep / name).string() + ".hl";
    WriteFile(longPath, HighlightFile(document, "<LOCATION CONTENT=budget>\n"));
    ASSERT_EQ(longPath.size(), size_t(TQ_HIGHLIGHT_PATH_SIZE));
    // Cuts the stem to 260 characters before adding ".hl", which makes 263, the longest path
    // accepted.
    std::string fitting = (deep / name).string().substr(0, TQ_HIGHLIGHT_PATH_SIZE - 1 - 3) + ".hl";
    WriteFile(fitting, HighlightFile(document, "<LOCATION CONTENT=budget>\n"));
    ASSERT_EQ(fitting.size(), size_t(TQ_HIGHLIGHT_PATH_SIZE - 1));

    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* reason;
    };
    const Case cases[] = {
        {"page over the document", {"show", "--html", document, highlight}, "doc.txt"},
        {"page over the highlight file", {"show", "--html", highlight, highlight}, "h.hl"},
        {"page over a hard link of the document",
         {"show", "--html", hardLink, highlight},
         "which this run reads"},
        {"page over a term file",
         {"show", "--html", page, "-f", page, document},
         "which this run reads"},
        {"page in a missing folder",
         {"show", "--html", scratch.path.string() + "/no/p.html", highlight},
         "cannot write"},
        {"link to a pipe", {"hits", fifoLink}, "it is a pipe, not a regular file"},
        {"link to a device", {"show", deviceLink}, "it is a device, not a regular file"},
        {"link to a folder", {"check", folderLink}, "it is a folder, not a regular file"},
        {"highlight file that is a device", {"hits", "/dev/null"}, "it is a device"},
        {"document that is a device", {"hits", "-e", "a", "/dev/zero"}, "it is a device"},
        {"term file that is a folder",
         {"hits", "-f", scratch.path.string(), document},
         "it is a folder"},
        {"link of 260 characters, check", {"check", longLink}, "link (HREF) is 260 characters"},
        {"link of 260 characters, show", {"show", longLink}, "link (HREF) is 260 characters"},
        {"highlight path of 264, check", {"check", longPath}, "path is 264 characters long"},
        {"highlight path of 264, hits", {"hits", longPath}, "path is 264 characters long"},
        {"control bytes in a link", {"hits", control}, "a\\nb\\x1b[31m.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome run = Hitview(c.arguments);
        EXPECT_EQ(run.status, kExitUnusable) << run.err;
        EXPECT_EQ(run.err.rfind("hitview: ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        // Escape bytes from a file's contents must not reach the terminal; the link's ESC is
        // expected as the four characters \x1b.
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
        EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
        // Checked after each case, so a run that damaged an input or left a file behind is known
        // by its name.
        EXPECT_FALSE(TemporaryFilesLeft());
        EXPECT_EQ(ReadFile(document), "one budget\n");
        EXPECT_EQ(ReadFile(page), "the page before");
        EXPECT_EQ(ReadFile(highlight), HighlightFile("doc.txt", "<LOCATION CONTENT=budget>\n"));
    }
    // A page is first written beside its target, so its leftovers would be here and not in TMPDIR.
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch.path)) {
        EXPECT_EQ(entry.path().filename().string().find(".hitview-"), std::string::npos);
    }
    Outcome fits = Hitview({"hits", fitting});
    EXPECT_EQ(fits.status, kExitOk) << fits.err;

    // Standard output that is an input: appending to the document while reading it.
    std::FILE* append = std::fopen(document.c_str(), "ab");
    Outcome grown = Hitview({"hits", highlight}, "", append);
    std::fclose(append);
    EXPECT_EQ(grown.status, kExitUnusable);
    EXPECT_NE(grown.err.find("(standard output) is "), std::string::npos) << grown.err;
    EXPECT_EQ(ReadFile(document), "one budget\n");

    // A highlight file through a pipe is read once, into a temporary file.
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    std::string piped = HighlightFile(document, "<LOCATION CONTENT=budget>\n");
    // Written before the run because the same process also reads it: the text is small enough for
    // the pipe to hold, and closing the writing end then gives the reader its end of file.
    ASSERT_EQ(::write(channel[1], piped.data(), piped.size()), ssize_t(piped.size()));
    ::close(channel[1]);
    Outcome fromPipe = Hitview({"hits", "/dev/fd/" + std::to_string(channel[0])});
    ::close(channel[0]);
    EXPECT_EQ(fromPipe.status, kExitOk) << fromPipe.err;
    EXPECT_EQ(fromPipe.out, "4 6 budget\n");
    EXPECT_FALSE(TemporaryFilesLeft());

    // The check says what show and hits then do.
    Outcome check = Hitview({"check", control});
    EXPECT_NE(check.out.find("link HREF  \"a\\nb\\x1b[31m.txt\"\n"), std::string::npos)
        << check.out;
    EXPECT_EQ(check.out.find('\x1b'), std::string::npos);
}

TEST_F(HitviewRun, OutputThatCannotBeWrittenFailsEverySubcommand) {
    std::string html = (scratch.path / "page.html").string();
    const std::vector<std::string> runs[] = {
        {"check", Example("report.hl")},
        {"hits", Example("report.hl")},
        {"hits", "-c", "-e", "budget", Example("report.txt")},
        {"show", Example("report.hl")},
        {"show", "--html", "-", Example("ferry.hl")},
        {"show", "--html", html, Example("report.hl")},
        {"--help"},
        {"hits", "--help"},
        {"--version"},
    };
    for (const std::vector<std::string>& arguments : runs) {
        SCOPED_TRACE(arguments[0] + " " + arguments.back());
        // Writes to /dev/full fail for lack of space, but stdio may hold the text back until a
        // flush. Each subcommand therefore has to flush and test its output before it settles on a
        // status.
        std::FILE* full = std::fopen("/dev/full", "w");
        ASSERT_NE(full, nullptr);
        Outcome run = Hitview(arguments, "", full);
        std::fclose(full);
        EXPECT_EQ(run.status, kExitUnusable) << run.err;
        EXPECT_NE(run.err.find("hitview: cannot write"), std::string::npos) << run.err;
    }
    // The page itself was written; only the line that names it could not be.
    EXPECT_TRUE(fs::exists(html));
    EXPECT_FALSE(TemporaryFilesLeft());
}

TEST_F(HitviewRun, UsageErrorsAreOneLineAndRepeatedOptionsTakeTheLast) {
    struct Case {
        std::vector<std::string> arguments;
        const char* reason;
    };
    // The messages repeat the option with its bad value, as in "-C -1"; a missing value is
    // reported under the long name, so "-e" alone gives "--term".
    const Case cases[] = {
        {{"hits", "--bogus"}, "unknown option --bogus"},
        {{"hits", "a", "b"}, "unexpected argument b"},
        {{"show", "x", "--html"}, "--html"},
        {{"hits", "--chunk", "0"}, "--chunk 0: give a number from 1 to 16777216"},
        {{"hits", "--chunk="}, "--chunk needs a value"},
        {{"show", "-C", "-1"}, "-C -1: give a number from 0"},
        {{"show", "--color=pink"}, "--color"},
        {{"show", "-e"}, "--term needs a value"},
        {{"hits", "-e", "a@1,,2", "doc"}, "-e a@1,,2: an empty instance number"},
        {{"hits", "-e", "a"}, "need a document"},
        {{"hits", "-f", "-", "-"}, "standard input cannot give both"},
        {{"show", "--html", "-", "-C", "1", "-e", "a", "doc"}, "do not go with --html"},
        {{"hits", "-c", "--json"}, "-c and --json do not go together"},
        {{"nonsense"}, "unexpected argument nonsense"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        Outcome run = Hitview(c.arguments);
        EXPECT_EQ(run.status, kExitUsage) << run.err;
        EXPECT_EQ(run.err.rfind("hitview: ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    Outcome once = Hitview({"hits", "--json", Example("ferry.hl")});
    // "--chunk 0" alone is a usage error, but here the later "--chunk=7" replaces it. The range is
    // therefore tested on the final value, not on each one as it is read.
    Outcome repeated =
        Hitview({"hits", "--chunk", "0", "--chunk=7", "--json", "--json", Example("ferry.hl")});
    EXPECT_EQ(repeated.status, kExitOk) << repeated.err;
    EXPECT_EQ(repeated.out, once.out);
    Outcome colours = Hitview({"show", "--color=always", "--color=never", Example("report.hl")});
    EXPECT_EQ(colours.status, kExitOk) << colours.err;
    EXPECT_EQ(colours.out.find('\x1b'), std::string::npos);
    Outcome version = Hitview({"--version"});
    // The version is part of the tested output and has to be changed here together with the
    // command's.
    EXPECT_EQ(version.out, "hitview 0.3.0\n");
}

#endif
