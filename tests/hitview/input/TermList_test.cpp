// Terms from the command line and from term files, and the highlight file written for them.
#include <gtest/gtest.h>

#include "check/HighlightSummary.h"
#include "input/TermList.h"
#include "support/TempFiles.h"
#include "hitview/HitviewRun.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

TEST(HitviewTerms, TermsAndTheirOccurrences) {
    struct Case {
        std::string given;
        bool valid;
        const char* text;
        bool every;
        std::vector<int32_t> instances;
    };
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

    std::vector<WantedTerm> merged = MergeTerms(terms);
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0].text, "budget");
    EXPECT_FALSE(merged[0].everyOccurrence);
    EXPECT_EQ(merged[0].instances, (std::vector<int32_t>{0, 2}));
    WantedTerm every;
    every.text = "budget";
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
    terms[0].text = "a\\b<!--c--> >d";
    terms[1].text = "caf\xE9";
    terms[1].everyOccurrence = false;
    terms[1].instances = {0, 3};
    terms[2].text = "many";
    terms[2].everyOccurrence = false;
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
    ASSERT_EQ(all.size(), 3u + 32767u);
    EXPECT_EQ(summary.highlights.size(), 2u);
    EXPECT_EQ(all[0].content, terms[0].text);
    EXPECT_EQ(all[0].instance, -1);
    EXPECT_EQ(all[1].content, terms[1].text);
    EXPECT_EQ(all[2].instance, 3);
    EXPECT_EQ(all.back().content, "many");
    EXPECT_EQ(all.back().instance, 32766);
}
