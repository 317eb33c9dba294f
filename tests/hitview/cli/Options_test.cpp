// The command line as hitview reads it: usage errors each one line and the usage status,
// repeated options taking their last value, and the help of every subcommand.
#include <gtest/gtest.h>

#include "input/ExitStatus.h"
#include "hitview/HitviewRun.h"

#include <algorithm>
#include <string>
#include <vector>

TEST(HitviewOptions, UsageErrorsAreOneLineAndRepeatedOptionsTakeTheLast) {
    struct Case {
        std::vector<std::string> arguments;
        const char* reason;
    };
    // Each reason is a fragment of the error line. A value that begins with "-" is still taken as
    // the value, so "-C -1" fails on its range and not as an unknown option. An option is named by
    // its long form when its value is missing, hence "--term" for "show -e". Most pairs that
    // exclude each other are refused whatever file names follow, so "doc" need not exist.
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
        {{"show", "--pdf", "a.pdf", "--html", "-", "-e", "a", "doc"},
         "--html and --pdf write one output each"},
        {{"show", "--pdf", "a.pdf", "-n", "-e", "a", "doc"}, "do not go with --html or --pdf"},
        {{"show", "--pdf", "-", "-e", "a", "doc"}, "--pdf writes the copy to a file"},
        {{"show", "-c", "--pdf", "a.pdf", "doc"}, "-c prints one number; it does not go with"},
        {{"show", "--pdf", "a.pdf", "-e", "a", "doc1", "doc2"}, "show one document; name one"},
        // grep's -C, -n and -c are known to both; where one means nothing, it says why.
        {{"hits", "-C", "1", "doc"}, "hits prints one line per hit, with its offset"},
        {{"hits", "-n", "doc"}, "hits prints one line per hit, with its offset"},
        {{"show", "-c", "--html", "-", "doc"}, "-c prints one number; it does not go with"},
        {{"show", "-c", "-n", "doc"}, "-c prints one number; it does not go with"},
        // A term written without its -e.
        {{"hits", "budget", "doc"}, "a term is given with -e: hitview hits -e budget doc"},
        {{"nonsense"}, "unexpected argument nonsense"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        Outcome run = Hitview(c.arguments);
        ExpectOneErrorLine(run, kExitUsage, c.reason);
        // A usage error is found before any result is printed, so standard output stays empty.
        EXPECT_EQ(run.out, "");
    }
    Outcome once = Hitview({"hits", "--json", Example("ferry.hl")});
    Outcome repeated =
        Hitview({"hits", "--chunk", "0", "--chunk=7", "--json", "--json", Example("ferry.hl")});
    EXPECT_EQ(repeated.status, kExitOk) << repeated.err;
    // "--chunk 0" alone is refused in the table above, yet here it is overridden by the later
    // --chunk=7 and the run succeeds: the range is checked on the last value. Equal output also
    // shows that reading in chunks of 7 changes no hit.
    EXPECT_EQ(repeated.out, once.out);
    Outcome colours = Hitview({"show", "--color=always", "--color=never", Example("report.hl")});
    EXPECT_EQ(colours.status, kExitOk) << colours.err;
    // No escape byte at all may remain, since --color=never comes last and wins over
    // --color=always.
    EXPECT_EQ(colours.out.find('\x1b'), std::string::npos);
    Outcome version = Hitview({"--version"});
    // Holds the version number in full, so it has to change together with the program's version.
    EXPECT_EQ(version.out, "hitview 0.5.0\n");
}

TEST(HitviewOptions, HelpListsTheOptions) {
    struct Case {
        std::vector<std::string> arguments;
        // Any text the help must contain, not just an option: some cases look for a subcommand, a
        // placeholder or a sentence about words.
        const char* option;
    };
    const Case cases[] = {
        {{"--help"}, "check"},
        {{"show", "--help"}, "--html"},
        {{"show", "-h"}, "--color"},
        {{"hits", "--help"}, "--json"},
        {{"hits", "--help"}, "--chunk"},
        {{"check", "--help"}, "FILE"},
        // The word rule whole: a full stop before a letter or digit stays in the word.
        {{"hits", "--help"}, "os.path, 2.1.1 and .vimrc are one word each"},
        {{"--help-all"}, "-e path does not find os.path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.option);
        Outcome run = Hitview(c.arguments);
        EXPECT_EQ(run.status, kExitOk);
        EXPECT_NE(run.out.find(c.option), std::string::npos) << run.out;
        // Each help text in the table, of the program or of a subcommand, must also explain the
        // exit status.
        EXPECT_NE(run.out.find("Exit status"), std::string::npos);
    }
}
