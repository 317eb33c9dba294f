// hitview's matching options end to end: -i finds what grep -i finds, accents and prefix terms
// mark the words of several scripts as they stand in the document, and check says which
// options are in force.
#include <gtest/gtest.h>

#include "input/ExitStatus.h"
#include "support/TempFiles.h"
#include "hitview/HitviewRun.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The lines of grep -F -w -o -b -i for the terms, as "OFFSET WORD".
std::string GrepIgnoringCase(const std::vector<std::string>& terms, const std::string& path) {
    // LC_ALL=C makes grep fold the case of ASCII letters alone and judge word limits byte by byte.
    // -F takes terms literally, -w asks for whole words, and -o with -b prints each match with its
    // own byte offset, not that of its line.
    std::string command = "LC_ALL=C grep -F -w -o -b -i";
    for (const std::string& term : terms) {
        command += " -e '" + term + "'";
    }
    command += " '" + path + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    // An EXPECT, because ASSERT cannot be used in a function that returns a value. The run goes on
    // after a failure, so the loop and the close below test the pipe again.
    EXPECT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    for (size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        out.append(buffer, n);
    }
    if (pipe) {
        ::pclose(pipe);
    }
    std::string lines;
    std::istringstream split(out);
    for (std::string line; std::getline(split, line);) {
        // Turns "4:Budget" into "4 Budget". Only the first colon is replaced, the one grep puts
        // after the offset; with a single file it prints no file name before that.
        lines += line.replace(line.find(':'), 1, " ") + "\n";
    }
    return lines;
}

// hitview's "OFFSET LENGTH WORD" lines as "OFFSET WORD".
std::string WithoutLengths(const std::string& hits) {
    std::string lines;
    std::istringstream split(hits);
    // Reads three fields at a time, which works because a hit's word holds no blank: "27 6 budget"
    // becomes "27 budget".
    for (std::string offset, length, word; split >> offset >> length >> word;) {
        lines += offset + " " + word + "\n";
    }
    return lines;
}

// The expected hits come from running grep on the same file, so the text can be changed without
// working out offsets by hand. The last check is the exception. The text has to stay ASCII, where
// both word rules and grep agree on what a word is.
TEST(HitviewMatching, IgnoringCaseFindsWhatGrepFinds) {
    const std::string text =
        "The Budget of the LIBRARY: budget, BUDGET and bUdGeT.\n"
        "Library renovation budgets: the budget forecast; Forecast FORECAST forecasted\n"
        "a Contractor, the contractor (CONTRACTOR) contractors\n";
    const std::string path = WriteTempFile("ascii.txt", text);
    const std::vector<std::string> terms = {"budget", "FORECAST", "Contractor", "library"};
    std::vector<std::string> arguments = {"hits", "-i"};
    for (const std::string& term : terms) {
        arguments.push_back("-e");
        arguments.push_back(term);
    }
    arguments.push_back(path);
    for (const char* words : {"--words=unicode", "--words=bytes"}) {
        std::vector<std::string> run = arguments;
        // The option goes in at index 1, right after the subcommand, and into a copy, so the
        // second pass does not carry the first pass's --words.
        run.insert(run.begin() + 1, words);
        Outcome hits = Hitview(run);
        ASSERT_EQ(hits.status, kExitOk) << hits.err;
        EXPECT_EQ(WithoutLengths(hits.out), GrepIgnoringCase(terms, path)) << words;
    }
    // Without -i the terms are compared byte for byte, as always.
    Outcome exact = Hitview({"hits", "-e", "budget", path});
    // Offset 27 is the lower-case word after "LIBRARY: ", and 86 the one after "budgets: the ".
    // "Budget" and "BUDGET" differ in case, and "budgets" is a longer word.
    EXPECT_EQ(WithoutLengths(exact.out), "27 budget\n86 budget\n");
}

TEST(HitviewMatching, WordsOfSeveralScriptsAsTheyStand) {
    const std::string path = WriteTempFile(
        "mixed.txt", "Straße STRASSE Café CAFE café ΟΔΟΣ οδός ПРИВЕТ Привет ılık ILIK İzmir\n"
                     "Renovation RENOVATED renova\n");
    struct Case {
        std::vector<std::string> options;
        std::string hits;
    };
    // Offsets and lengths count UTF-8 bytes, so "Straße" is 7 long with its two-byte ß. Full case
    // folding makes ß equal to ss and the final ς equal to σ, but keeps the accent: "οδος" finds
    // "οδός" only with --ignore-accents. The dotless ı does not fold together with I, so "ılık"
    // leaves ILIK alone. Instances count from 0, so "renovat*@1" is the second word beginning that
    // way; "renova" is too short to match.
    const std::vector<Case> cases = {
        {{"-i", "-e", "strasse", "-e", "οδος", "-e", "привет"},
         "0 7 Straße\n8 7 STRASSE\n33 8 ΟΔΟΣ\n51 12 ПРИВЕТ\n64 12 Привет\n"},
        {{"-i", "--ignore-accents", "-e", "cafe", "-e", "οδος", "-e", "izmir"},
         "16 5 Café\n22 4 CAFE\n27 5 café\n33 8 ΟΔΟΣ\n42 8 οδός\n89 6 İzmir\n"},
        {{"-i", "-e", "ılık"}, "77 6 ılık\n"},
        {{"-i", "-e", "renovat*@1"}, "107 9 RENOVATED\n"},
        {{"-e", "Renovat*"}, "96 10 Renovation\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"hits"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(path);
        Outcome run = Hitview(arguments);
        EXPECT_EQ(run.status, kExitOk) << run.err;
        EXPECT_EQ(run.out, c.hits) << arguments[2] << " " << arguments[3];
        EXPECT_EQ(run.err, "");
    }
}

TEST(HitviewMatching, AHighlightFileHasPrefixTermsOnlyWhenAsked) {
    const std::string document = WriteTempFile("renovation.txt", "renovation renovated\n");
    const std::string highlight = WriteTempFile(
        "renovation.hl", HighlightFile(HrefFor(document), "<LOCATION CONTENT=\"renovat*\">\n"));
    // Without --prefixes the * in a CONTENT is an ordinary character that separates words, so the
    // term finds nothing and a warning says why.
    Outcome bytes = Hitview({"hits", highlight});
    EXPECT_EQ(bytes.out, "");
    EXPECT_NE(bytes.err.find("separates words"), std::string::npos) << bytes.err;
    Outcome prefixes = Hitview({"hits", "--prefixes", highlight});
    EXPECT_EQ(prefixes.out, "0 10 renovation\n11 9 renovated\n");
    EXPECT_EQ(prefixes.err, "");
    Outcome check = Hitview({"check", "--prefixes", "-i", "--ignore-accents", highlight});
    EXPECT_NE(check.out.find("matching   case ignored (full case folding), accents ignored "
                             "(decomposed, marks dropped), a term ending in * matches the words "
                             "it begins\n"),
              std::string::npos)
        << check.out;
    // With --prefixes the * is no longer part of the word looked for, so the warning seen in the
    // first run has to disappear.
    EXPECT_NE(check.out.find("warnings   none"), std::string::npos) << check.out;
    // A run that compares byte for byte reports as it always did.
    EXPECT_EQ(Hitview({"check", highlight}).out.find("matching"), std::string::npos);
}

} // namespace
