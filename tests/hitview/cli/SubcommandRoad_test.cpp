// The subcommands in-process with a temporary folder of their own: terms on the command
// line, context lines, encodings, bad input and output.
#include <gtest/gtest.h>

#include "check/HighlightCheck.h"
#include "cli/CommandInputs.h"
#include "input/ExitStatus.h"
#include "print/CheckReport.h"
#include "run/EngineRoad.h"
#include "support/TempFiles.h"
#include "hitview/HitviewRun.h"

#include <tqxmlview.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <cerrno>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// TMPDIR points at a folder of its own while a test runs, so that every temporary file
// hitview leaves behind is seen.
class HitviewRun : public ::testing::Test {
  protected:
    void SetUp() override {
        // getenv returns a pointer into the environment, which the setenv below may invalidate, so
        // the value is copied into a string first. The separate flag keeps an unset TMPDIR apart
        // from an empty one, and also spares the string a null pointer.
        const char* previous = std::getenv("TMPDIR");
        hadTmpdir = previous != nullptr;
        savedTmpdir = previous ? previous : "";
        // A subfolder of the scratch folder, so the documents a test writes beside it do not count
        // as temporary files left behind.
        temporary = scratch.path / "tmp";
        fs::create_directories(temporary);
        ::setenv("TMPDIR", temporary.c_str(), 1);
    }
    // Restores the environment for later tests in the same process. A TMPDIR that was not set is
    // removed again and not left as an empty string, which would be a different setting.
    void TearDown() override {
        if (hadTmpdir) {
            ::setenv("TMPDIR", savedTmpdir.c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    // Means something only while nothing else writes to this folder; the tests put their own files
    // in scratch.
    bool TemporaryFilesLeft() const { return !fs::is_empty(temporary); }

    ScratchFolder scratch;
    fs::path temporary;
    bool hadTmpdir = false;
    std::string savedTmpdir;
};

TEST_F(HitviewRun, TermsOnTheCommandLineAsTheHighlightFileGivesThem) {
    std::string report = Example("report.txt");
    // The same expected file serves every case: however the terms and the document arrive, the
    // hits must come out byte for byte the same.
    std::string expected =
        ReadFile(std::string(TQ_EXAMPLES) + "/../tools/hitview/tests/expected/report.hits");
    // The term file mixes a CRLF ending, a blank line and one term on two lines with its instances
    // in falling order. Together, contractor@2 and contractor@0 must mean the same as
    // contractor@0,2 in the first case.
    std::string terms = scratch.Write("terms.txt", "forecast\r\ncontractor@2\n\ncontractor@0\n");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string input;
    };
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
    // The checks in the loop are all EXPECTs, so a failed one does not return early and leave
    // later tests in the examples folder.
    fs::current_path(before);

    // HTML, from a file and from standard input: the same hits as its highlight file.
    Outcome listed = Hitview({"hits", "--json", Example("ferry.hl")});
    std::vector<std::string> html = {"hits", "--json",      "-e", "ferry",
                                     "-e",   "timetable@0", "-e", "harbour"};
    html.push_back(Example("ferry.html"));
    EXPECT_EQ(Hitview(html).out, listed.out);
    // The document is the last argument, so replacing it with "-" repeats the same run with the
    // page coming from standard input.
    html.back() = "-";
    EXPECT_EQ(Hitview(html, ReadFile(Example("ferry.html"))).out, listed.out);

    Outcome checked = Hitview({"check", "-e", "budget@1", report});
    EXPECT_EQ(checked.status, kExitOk) << checked.err;
    // Instances are counted from 0 on the command line, so budget@1 is reported as the 2nd
    // occurrence.
    EXPECT_NE(checked.out.find("\"budget\" instance 1 (the 2nd occurrence)"), std::string::npos)
        << checked.out;
    EXPECT_FALSE(TemporaryFilesLeft());
}

TEST_F(HitviewRun, TermsThatCanNeverMatchAreWarnedOnce) {
    std::string report = Example("report.txt");
    for (const char* command : {"show", "hits", "check"}) {
        SCOPED_TRACE(command);
        // The term e-mail is given twice, once with an instance, but its warning is about the term
        // itself and may appear only once.
        Outcome run = Hitview({command, "-e", "e-mail", "-e", "budget", "-e", "e-mail@1", report});
        EXPECT_EQ(run.status, kExitOk) << run.err;
        std::string warning = "the term \"e-mail\" holds \"-\" (U+002D), which separates words";
        // check prints warnings as part of its report on standard output, while show and hits keep
        // that for their results and warn on standard error.
        std::string where = std::string(command) == "check" ? run.out : run.err;
        size_t first = where.find(warning);
        EXPECT_NE(first, std::string::npos) << where;
        EXPECT_EQ(where.find(warning, first + 1), std::string::npos) << where;
        if (std::string(command) != "check") {
            EXPECT_EQ(run.err.rfind("hitview: warning: ", 0), 0u);
            // One newline in all: the warning is the whole of standard error, with nothing about
            // "budget", which can match.
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
        }
    }
    std::string file =
        scratch.Write("traps.hl", HighlightFile(report, "<LOCATION CONTENT=\"a b\">\n"
                                                        "<LOCATION CONTENT=x>\n"));
    // Terms from a highlight file are warned about with their place in it, since the same term may
    // stand in several locations.
    Outcome run = Hitview({"hits", file});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.err.find("hitview: warning: highlight 1, location 1: the term \"a b\""),
              std::string::npos)
        << run.err;
    // A location past the engine's list is lost without a word from the engine.
    std::string many;
    // Fills the list exactly, with 32767 locations. The "budget" location added after them is
    // number 32768, the first one that no longer fits.
    for (int i = 0; i < TQ_LIST_CAPACITY; ++i) {
        many += "<LOCATION CONTENT=x>\n";
    }
    std::string crowded =
        scratch.Write("crowded.hl", HighlightFile(report, many + "<LOCATION CONTENT=budget>\n"));
    for (const char* command : {"show", "hits", "check"}) {
        SCOPED_TRACE(command);
        Outcome lost = Hitview({command, crowded});
        // Losing a location is a warning and not an error, so the run still ends with success.
        EXPECT_EQ(lost.status, kExitOk) << lost.err;
        std::string where = std::string(command) == "check" ? lost.out : lost.err;
        EXPECT_NE(where.find("line 6: highlight 1 holds 32768 locations; the engine keeps the "
                             "first 32767"),
                  std::string::npos)
            << where.substr(0, 2000);
    }
    // A term file holding just a blank line gives no term. Without a document the run is a usage
    // error; with one, the run after this must say that no term was given.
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
        // hits prints one line per hit, so its newlines give the number that -c must print,
        // followed by a newline of its own.
        EXPECT_EQ(count.out,
                  std::to_string(std::count(hits.out.begin(), hits.out.end(), '\n')) + "\n");
        Outcome shown = Hitview({"show", "-c", "-e", term, Example(document)});
        EXPECT_EQ(shown.status, kExitOk) << shown.err;
        EXPECT_EQ(shown.out, count.out);
        // With -C 0 no neighbouring lines are printed, and -n puts a number before each line, so
        // every printed line can be checked for a mark.
        Outcome lines =
            Hitview({"show", "--color=never", "-C", "0", "-n", "-e", term, Example(document)});
        ASSERT_EQ(lines.status, kExitOk) << lines.err;
        // Every line printed holds a hit and starts with its number.
        std::istringstream printed(lines.out);
        std::string line;
        size_t marks = 0;
        while (std::getline(printed, line)) {
            // A line of "--" stands between groups of lines that do not adjoin. It has no number
            // and holds no hit.
            if (line == "--") {
                continue;
            }
            EXPECT_NE(line.find(":"), std::string::npos) << line;
            EXPECT_TRUE(std::isdigit((unsigned char)line[0])) << line;
            // Counts every mark on the line, as one line may hold several hits; each search starts
            // one character past the last find. Without colour a hit is shown as [[word]], and the
            // total must equal the count printed by -c.
            for (size_t at = line.find("[[" + term + "]]"); at != std::string::npos;
                 at = line.find("[[" + term + "]]", at + 1)) {
                ++marks;
            }
        }
        EXPECT_EQ(std::to_string(marks) + "\n", count.out);
    }
    Outcome report =
        Hitview({"show", "--color=never", "-C", "1", "-e", "budget", Example("report.txt")});
    // One line of context on either side: the output begins with a newline because the line before
    // the hit is blank, and "this quarter." starts the line after it. rfind with position 0 tests
    // for a beginning.
    EXPECT_EQ(report.out.rfind("\nThe renovation of the Harbour Street library stayed within its "
                               "[[budget]]\nthis quarter.",
                               0),
              0u)
        << report.out;
}

TEST_F(HitviewRun, HitsInUtf8FromAWindows1252Document) {
    // The literals are split after \x80 because a hex escape would otherwise take the following 5
    // as one more digit.
    std::string document = scratch.Write("prices.txt", "Tickets cost \x80"
                                                       "5, caf\xE9 \x80"
                                                       "5\n");
    // Split by bytes, where the euro sign belongs to the word: by character it separates.
    Outcome text = Hitview({"hits", "--words=bytes", "-e",
                            "\x80"
                            "5",
                            "-e", "caf\xE9", document});
    EXPECT_EQ(text.status, kExitOk) << text.err;
    // Offsets and lengths count bytes of the document, not of the output: the euro sign and the 5
    // are 2 bytes in Windows-1252 at offset 13, although the printed word takes 4 bytes in UTF-8.
    // "Tickets cost " fills the 13 bytes before it.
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
    Outcome html = Hitview({"hits", "-e", "Caf\xE9", page});
    // The offset counts characters of the text the page shows, so neither the tags nor the length
    // of &eacute; moves it. The word begins at 0 and is 4 long.
    EXPECT_EQ(html.out, "0 4 Caf\xC3\xA9\n");
}

TEST_F(HitviewRun, FileLinksWithEscapesReachTheirFile) {
    fs::create_directories(scratch.path / "my docs");
    std::string document = scratch.Write("my docs/a b.txt", "one budget\n");
    // The %20 sequences must be turned back into blanks before the file is opened; no folder or
    // file bears the escaped name.
    std::string escaped = (scratch.path / "my%20docs/a%20b.txt").string();
    std::string absolute = scratch.Write(
        "absolute.hl", HighlightFile("file://" + escaped, "<LOCATION CONTENT=budget>\n"));
    // A relative link is taken from the folder of the highlight file. The test does not change the
    // current folder, so a link resolved from there would miss the document.
    std::string relative = scratch.Write(
        "relative.hl", HighlightFile("file:my%20docs/a%20b.txt", "<LOCATION CONTENT=budget>\n"));
    std::string html = scratch.Write("my docs/p q.html", "<p>one budget</p>");
    std::string page = scratch.Write(
        "page.hl", HighlightFile("file:my%20docs/p%20q.html", "<LOCATION CONTENT=budget>\n"));
    for (const std::string& file : {absolute, relative, page}) {
        SCOPED_TRACE(file);
        Outcome run = Hitview({"hits", file});
        EXPECT_EQ(run.status, kExitOk) << run.err;
        // The plain text and the HTML page give the same line, because the <p> tag does not count
        // towards the offset: "one " fills 0 to 3 and budget begins at 4.
        EXPECT_EQ(run.out, "4 6 budget\n");
        Outcome checked = Hitview({"check", file});
        EXPECT_NE(checked.out.find("(readable,"), std::string::npos) << checked.out;
    }
}

// A document whose path no link can carry is linked by a stand-in: the viewer still opens
// the document named, never a file of the current folder that bears the stand-in's name.
TEST_F(HitviewRun, DocumentsNamedOnTheCommandLineAreReadFromTheirOwnPath) {
    const std::string report = ReadFile(Example("report.txt"));
    // The bait: this file also contains "budget", so opening it in place of the named document
    // would give hits, and show would print the word decoy.
    scratch.Write("document", "a decoy budget\n");
    const std::vector<std::string> commands[] = {
        {"hits"}, {"hits", "-c"}, {"show", "--color=never"}, {"show", "--html", "-"}};
    fs::path before = fs::current_path();
    fs::current_path(scratch.path);
    // Names that a link cannot hold as they are: one has quotes inside, the others begin like a
    // file: link, in either case, and would lose that part if read as one.
    for (const char* name : {"Report \"final\".txt", "file:report.txt", "FILE:a.txt"}) {
        scratch.Write(name, report);
        for (const std::vector<std::string>& command : commands) {
            SCOPED_TRACE(std::string(name) + " " + command.back());
            std::vector<std::string> named = command, copied = command;
            for (std::vector<std::string>* arguments : {&named, &copied}) {
                arguments->insert(arguments->end(), {"-e", "budget"});
            }
            named.push_back(name);
            copied.push_back(Example("report.txt"));
            Outcome run = Hitview(named);
            EXPECT_EQ(run.status, kExitOk) << run.err;
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.out.find("decoy"), std::string::npos) << run.out;
            // hits prints nothing of the document's path, so its output must equal that of a run
            // on the bundled original. For show the test is that no decoy text appears.
            if (command[0] == "hits") {
                EXPECT_EQ(run.out, Hitview(copied).out);
            }
        }
    }
    fs::current_path(before);
    EXPECT_FALSE(TemporaryFilesLeft());
}

// Standard input is an input like any other: an output that names the file it comes from
// is refused, however it is named.
TEST_F(HitviewRun, AnOutputOverStandardInputIsRefused) {
    const std::string page = HighlightFile(Example("report.txt"), "<LOCATION CONTENT=budget>\n");
    const std::string document = scratch.Write("doc.html", "<p>one budget</p>");
    const std::string terms = scratch.Write("terms.txt", "budget\n");
    const std::string highlight = scratch.Write("doc.hl", page);
    struct Case {
        const char* name;
        std::string input; // the file standard input reads
        std::vector<std::string> arguments;
    };
    // The last case has an empty output name that is filled in once the file is open, as its
    // descriptor number is not known before.
    const Case cases[] = {
        {"document", document, {"show", "--html", document, "-e", "budget", "-"}},
        {"term file", terms, {"show", "--html", terms, "-f", "-", document}},
        {"highlight file", highlight, {"show", "--html", highlight, "-"}},
        {"named by its descriptor", document, {"show", "--html", "", "-e", "budget", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The content is kept from before the run. An output opened for writing would empty the
        // file at once, so the refusal has to come before that.
        const std::string before = ReadFile(c.input);
        std::FILE* in = std::fopen(c.input.c_str(), "rb");
        ASSERT_NE(in, nullptr);
        std::vector<std::string> arguments = c.arguments;
        if (arguments[2].empty()) {
            // /dev/fd/N is a second name for the open file. Comparing path names would miss it, so
            // the files themselves have to be compared.
            arguments[2] = "/dev/fd/" + std::to_string(::fileno(in));
        }
        Outcome run = HitviewReading(arguments, in);
        std::fclose(in);
        ExpectOneErrorLine(run, kExitUnusable, "is standard input, which this run reads");
        EXPECT_EQ(ReadFile(c.input), before);
        EXPECT_FALSE(TemporaryFilesLeft());
    }
}

// What breaking hitview on purpose found: each gets a clear one-line error, and nothing is
// lost.
TEST_F(HitviewRun, BadInputIsRefusedAndNothingIsLost) {
    std::string document = scratch.Write("doc.txt", "one budget\n");
    std::string highlight =
        scratch.Write("h.hl", HighlightFile("doc.txt", "<LOCATION CONTENT=budget>\n"));
    std::string hardLink = (scratch.path / "same.txt").string();
    // A hard link is a second name for the same file, with no link to follow back to doc.txt, so
    // it must be recognised by the file's identity.
    ASSERT_EQ(::link(document.c_str(), hardLink.c_str()), 0);
    std::string page = scratch.Write("page.html", "the page before");
    std::string fifo = (scratch.path / "fifo").string();
    // Opening a pipe that has no writer waits for one, and /dev/zero below never ends. The kind of
    // file must therefore be checked before reading, or these cases would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string fifoLink = scratch.Write("fifo.hl", HighlightFile("fifo", ""));
    std::string deviceLink = scratch.Write("device.hl", HighlightFile("/dev/zero", ""));
    std::string folderLink = scratch.Write("folder.hl", HighlightFile(".", ""));
    // TQ_DOCUMENT_PATH_SIZE is 260, as the expected message shows, so this link is one character
    // more than the 259 that are accepted.
    std::string longLink =
        scratch.Write("long.hl", HighlightFile(std::string(TQ_DOCUMENT_PATH_SIZE, 'x'), ""));
    // The newline could split an error message into two lines and the escape byte could reach the
    // terminal. Both must be printed as visible text, "\n" and "\x1b".
    std::string control = scratch.Write("control.hl", HighlightFile("a\nb\x1b[31m.txt", ""));
    // A highlight-file path of TQ_HIGHLIGHT_PATH_SIZE (264) characters, one more than the engine
    // keeps.
    fs::path deep = scratch.path;
    // Each step adds 7 characters, a slash and "folder", so starting from a shorter path the loop
    // ends with 240 to 246. That leaves room for a last name of ordinary length.
    while (deep.string().size() < 240) {
        deep /= "folder";
    }
    fs::create_directories(deep);
    // The 4 stands for the slash and ".hl". With a folder path of 240 characters the name has 20,
    // and 240 + 1 + 20 + 3 gives 264.
    std::string name(TQ_HIGHLIGHT_PATH_SIZE - deep.string().size() - 4, 'h');
    std::string longPath = (deep / name).string() + ".hl";
    WriteFile(longPath, HighlightFile(document, "<LOCATION CONTENT=budget>\n"));
    ASSERT_EQ(longPath.size(), size_t(TQ_HIGHLIGHT_PATH_SIZE));
    // Folder and name together have 261 characters; cutting them to 260 drops one h, and ".hl"
    // makes 263, the longest path that is accepted. The name differs from the longer one, so both
    // files exist side by side.
    std::string fitting = (deep / name).string().substr(0, TQ_HIGHLIGHT_PATH_SIZE - 1 - 3) + ".hl";
    WriteFile(fitting, HighlightFile(document, "<LOCATION CONTENT=budget>\n"));
    ASSERT_EQ(fitting.size(), size_t(TQ_HIGHLIGHT_PATH_SIZE - 1));
    // A document named on the command line whose path is longer than the engine's buffer.
    std::string longDocument = (deep / std::string(268 - deep.string().size() - 1, 'd')).string();
    WriteFile(longDocument, "one budget\n");
    ASSERT_EQ(longDocument.size(), 268u);

    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string reason;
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
        {"document path of 268, -e",
         {"hits", "-e", "budget", longDocument},
         "the document path " + longDocument +
             " is 268 characters long; the engine takes at "
             "most 259"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome run = Hitview(c.arguments);
        // Everything in this table ends as unusable input and not as a usage error: the command
        // lines are well formed, and the files are at fault.
        ExpectOneErrorLine(run, kExitUnusable, c.reason);
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
        EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
        EXPECT_FALSE(TemporaryFilesLeft());
        // The inputs are read again after every case, because a page written over one of them
        // would otherwise also spoil the cases that follow.
        EXPECT_EQ(ReadFile(document), "one budget\n");
        EXPECT_EQ(ReadFile(page), "the page before");
        EXPECT_EQ(ReadFile(highlight), HighlightFile("doc.txt", "<LOCATION CONTENT=budget>\n"));
    }
    // An output may be prepared under a temporary name in the folder it is meant for and not in
    // TMPDIR, so that folder is searched for leftovers as well.
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch.path)) {
        EXPECT_EQ(entry.path().filename().string().find(".hitview-"), std::string::npos);
    }
    // The counterpart of the refused path of 264 characters: one character fewer must work, which
    // pins the limit from both sides.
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
    // The text is short enough for the pipe to hold without a reader, so it can be written before
    // the run starts. The writing end is then closed, or the run would wait for more and never
    // reach the end.
    ASSERT_EQ(::write(channel[1], piped.data(), piped.size()), ssize_t(piped.size()));
    ::close(channel[1]);
    Outcome fromPipe = Hitview({"hits", "/dev/fd/" + std::to_string(channel[0])});
    ::close(channel[0]);
    EXPECT_EQ(fromPipe.status, kExitOk) << fromPipe.err;
    EXPECT_EQ(fromPipe.out, "4 6 budget\n");
    EXPECT_FALSE(TemporaryFilesLeft());

    // The check says what show and hits then do.
    Outcome check = Hitview({"check", control});
    // check can describe this link even though hits refuses it, and has to show the control bytes
    // in the same visible form.
    EXPECT_NE(check.out.find("link HREF  \"a\\nb\\x1b[31m.txt\"\n"), std::string::npos)
        << check.out;
    EXPECT_EQ(check.out.find('\x1b'), std::string::npos);
}

TEST_F(HitviewRun, OutputThatCannotBeWrittenFailsEverySubcommand) {
    // The one run that writes its page to a real file. There, standard output gets just the line
    // naming the page, and that line alone is what fails.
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
        // /dev/full opens normally, but each write to it fails with ENOSPC. Output to a stream is
        // buffered, so the failure may first show when it is flushed; that must happen inside the
        // run, as its status is taken before the stream is closed here.
        std::FILE* full = std::fopen("/dev/full", "w");
        ASSERT_NE(full, nullptr);
        errno = 0; // the reason a run before left must not pass for this one's
        Outcome run = Hitview(arguments, "", full);
        std::fclose(full);
        EXPECT_EQ(run.status, kExitUnusable) << run.err;
        EXPECT_NE(run.err.find("hitview: cannot write"), std::string::npos) << run.err;
        // The message must carry the system's own reason for the failure, not merely say that
        // writing failed.
        EXPECT_NE(run.err.find(std::strerror(ENOSPC)), std::string::npos) << run.err;
    }
    // The page itself was written; only the line that names it could not be.
    EXPECT_TRUE(fs::exists(html));
    EXPECT_FALSE(TemporaryFilesLeft());
}

// A reader that goes away (hitview hits | head) has seen all it wanted: every subcommand ends
// quietly with 0, and leaves no temporary file. Each run is a child of its own, whose
// standard output is a pipe already closed at its other end.
TEST_F(HitviewRun, AReaderThatGoesAwayEndsEveryRunQuietly) {
    const std::string page = (scratch.path / "page.html").string();
    struct Case {
        std::vector<std::string> arguments;
        std::string input;
    };
    const Case cases[] = {
        {{"hits", Example("report.hl")}, ""},
        {{"hits", "--json", Example("ferry.hl")}, ""},
        {{"hits", "-c", "-e", "budget", "-"}, ReadFile(Example("report.txt"))},
        {{"show", "--color=never", Example("report.hl")}, ""},
        {{"show", "-C", "1", "-n", "-e", "budget", Example("report.txt")}, ""},
        {{"show", "--html", "-", Example("ferry.hl")}, ""},
        {{"show", "--html", page, Example("report.hl")}, ""},
        {{"check", Example("report.hl")}, ""},
        {{"--help"}, ""},
        {{"--version"}, ""},
    };
    // Lies beside the temporary folder and not in it, so the check for files left behind does not
    // see it.
    const std::string errors = (scratch.path / "errors.txt").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments.back());
        int channel[2];
        // The reading end is closed before the fork, so neither process holds it and the child's
        // first write already finds no reader. By default such a write ends a process with
        // SIGPIPE.
        ASSERT_EQ(::pipe(channel), 0);
        ::close(channel[0]);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child cannot report test failures to the parent, so it leaves its error text in a
        // file and puts the verdict in its exit status: 0 for success with nothing on standard
        // error, 1 otherwise. It leaves with _exit so that it neither runs the remaining tests nor
        // the parent's exit handlers.
        if (child == 0) {
            std::FILE* out = ::fdopen(channel[1], "w");
            Outcome run = Hitview(c.arguments, c.input, out);
            WriteFile(errors, run.err);
            ::_exit(run.status == kExitOk && run.err.empty() ? 0 : 1);
        }
        ::close(channel[1]);
        int status = 0;
        // Waiting here ensures that the child has finished with the temporary folder before it is
        // inspected.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Tells a death by signal apart from a bad status: a run killed by SIGPIPE fails here and
        // counts as -1 in the next check.
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << ReadFile(errors);
        EXPECT_FALSE(TemporaryFilesLeft());
        // Removed after each case, so a child that ends before writing its errors is not reported
        // with the text of the one before.
        fs::remove(errors);
    }
}
