// The folded scan against the model of tests/reference/Folding: words of several scripts in
// mixed case, with and without accents, prefix terms, merged terms and their instances, in
// chunks of every size, by bytes and by character.
#include "highlight/FoldedTerms.h"
#include "highlight/WordMask.h"
#include "base/Memory.h"
#include "reference/Folding.h"
#include "reference/Terms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Hits = std::vector<std::pair<int64_t, int64_t>>;

// The settings of one scan, in the product's form; ModelOptions turns them into the model's.
struct Options {
    // A combination of kFoldCase and kFoldAccents; with 0, words are compared byte for byte.
    unsigned folds;
    // Whether a star at the end of a term makes it match every word that begins with the rest.
    // Otherwise the star is a byte like any other.
    bool prefixes;
};

// The product takes its folds as bits and the model as separate flags, so each bit is tested by
// itself.
reference::FoldOptions ModelOptions(Options options) {
    return {(options.folds & kFoldCase) != 0, (options.folds & kFoldAccents) != 0,
            options.prefixes};
}

WordRules ProductRules(reference::Rules rules) {
    return rules == reference::Rules::Bytes  ? WordRules::Bytes
           : rules == reference::Rules::Utf8 ? WordRules::Utf8
                                             : WordRules::Windows1252;
}

// A term: its text and its instance (-1: every occurrence).
using Term = std::pair<std::string, int32_t>;

// Runs the product over the text in chunks and gives the hits as offsets in the whole text. One
// FoldedTerms serves all chunks, so the numbering of occurrences goes on from chunk to chunk.
Hits ProductHits(const std::vector<Term>& terms, Options options, const std::string& text,
                 size_t chunkSize, reference::Rules rules) {
    TermDictionary source;
    for (const Term& term : terms) {
        source.AddTerm(term.first.c_str(), term.second);
    }
    FoldedTerms folded;
    // The options are set before the first scan, so every chunk is folded in the same way.
    folded.SetOptions(options.folds, options.prefixes);
    Hits hits;
    for (size_t base = 0; base < text.size(); base += chunkSize) {
        const std::string chunk = text.substr(base, chunkSize);
        // The hits come back by reference, so they are copied out before the next scan.
        const HitList& found = folded.ScanChunk(
            source, chunk.data(), static_cast<uint32_t>(chunk.size()), ProductRules(rules));
        for (int32_t k = 0; k < found.count; ++k) {
            // The product counts from the start of the chunk, so the chunk's own offset is added.
            hits.emplace_back(static_cast<int64_t>(base) + found.starts[k], found.lengths[k]);
        }
    }
    return hits;
}

// The same run through the model. It must get the same chunk size as the product, because a chunk
// boundary inside a word cuts the word in two for both.
Hits ModelHits(const std::vector<Term>& terms, Options options, const std::string& text,
               size_t chunkSize, reference::Rules rules) {
    reference::Terms raw;
    for (const Term& term : terms) {
        raw.Add(term.first, term.second);
    }
    reference::FoldedTermsModel model(raw, ModelOptions(options));
    Hits hits;
    for (size_t base = 0; base < text.size(); base += chunkSize) {
        // The model is given the base and returns offsets in the whole text, so nothing is added
        // to them here.
        for (const reference::Hit& hit :
             model.Scan(text.substr(base, chunkSize), static_cast<int64_t>(base), rules)) {
            hits.emplace_back(hit.offset, hit.length);
        }
    }
    return hits;
}

// The words of text that are hits, as their bytes.
std::vector<std::string> HitWords(const std::string& text, const Hits& hits) {
    std::vector<std::string> words;
    for (const auto& hit : hits) {
        words.push_back(
            text.substr(static_cast<size_t>(hit.first), static_cast<size_t>(hit.second)));
    }
    return words;
}

class FoldedTermsTest : public ::testing::Test {
  protected:
    // The model is of no use without its folding data. A fatal failure in SetUp keeps the test
    // body from running, so missing data shows as such and not as many wrong hits.
    void SetUp() override { ASSERT_EQ(reference::FoldDataError(), ""); }
};

constexpr unsigned kCase = kFoldCase;
constexpr unsigned kAccents = kFoldAccents;
constexpr unsigned kBoth = kFoldCase | kFoldAccents;

// Each case is held against the model and against a list written by hand, so a mistake common to
// product and model still shows.
TEST_F(FoldedTermsTest, WordsMatchTheirTermsAsTheModelSays) {
    struct Case {
        const char* name;
        std::vector<Term> terms;
        Options options;
        std::string text;
        // The words that must be hit, in text order and spelled as in the text, not as folded.
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"case, Latin",
         {{"budget", -1}},
         {kCase, false},
         "Budget budget BUDGET budgets bUdGeT.",
         {"Budget", "budget", "BUDGET", "bUdGeT"}},
        {"German sharp s",
         {{"Straße", -1}},
         {kCase, false},
         "STRASSE strasse Strasse straße STRAẞE Strase",
         {"STRASSE", "strasse", "Strasse", "straße", "STRAẞE"}},
        {"Greek final sigma",
         {{"ΟΔΟΣ", -1}},
         {kCase, false},
         "οδος οδοσ Οδός ΟΔΟΣ",
         {"οδος", "οδοσ", "ΟΔΟΣ"}},
        {"Greek accents",
         {{"ΟΔΟΣ", -1}},
         {kBoth, false},
         "οδος Οδός ὁδός",
         {"οδος", "Οδός", "ὁδός"}},
        {"Cyrillic",
         {{"привет", -1}},
         {kCase, false},
         "ПРИВЕТ Привет пРИВЕТ привет!",
         {"ПРИВЕТ", "Привет", "пРИВЕТ", "привет"}},
        {"Cyrillic yo without accents",
         {{"елка", -1}},
         {kBoth, false},
         "ЁЛКА Ёлка елка ЕЛКА",
         {"ЁЛКА", "Ёлка", "елка", "ЕЛКА"}},
        {"Turkish dotless i", {{"ılık", -1}}, {kBoth, false}, "ILIK ılık ilik Ilık", {"ılık"}},
        {"Turkish dotted capital I",
         {{"istanbul", -1}},
         {kBoth, false},
         "İstanbul ISTANBUL istanbul Istanbul",
         {"İstanbul", "ISTANBUL", "istanbul", "Istanbul"}},
        {"dotted capital I keeps its dot with case alone",
         {{"istanbul", -1}},
         {kCase, false},
         "İstanbul ISTANBUL",
         {"ISTANBUL"}},
        {"accents alone keep case",
         {{"cafe", -1}},
         {kAccents, false},
         "café Café cafe CAFE",
         {"café", "cafe"}},
        {"combining marks in the text",
         {{"Ångström", -1}},
         {kBoth, false},
         "angstrom A\xCC\x8Angstro\xCC\x88m ÅNGSTRÖM Angstroms",
         {"angstrom", "A\xCC\x8Angstro\xCC\x88m", "ÅNGSTRÖM"}},
        {"prefixes",
         {{"renovat*", -1}},
         {kCase, true},
         "Renovation renovated RENOVATE renova renovat",
         {"Renovation", "renovated", "RENOVATE", "renovat"}},
        {"prefix through a fold",
         {{"stras*", -1}},
         {kCase, true},
         "Straße STRASSEN Stra",
         {"Straße", "STRASSEN"}},
        {"a star without the prefix option is a byte",
         {{"renovat*", -1}},
         {kCase, false},
         "renovation renovat",
         {}},
        {"a lone star marks nothing", {{"*", -1}}, {kCase, true}, "every word here", {}},
        {"prefixes alone are byte for byte",
         {{"Reno*", -1}},
         {0, true},
         "Renovate renovate",
         {"Renovate"}},
        {"one word, several prefixes, one hit",
         {{"re*", -1}, {"ren*", -1}, {"renovation", -1}},
         {kCase, true},
         "Renovation",
         {"Renovation"}},
        {"a full stop stays inside a word",
         {{"os.path", -1}},
         {kCase, false},
         "OS.PATH os.path. OS",
         {"OS.PATH", "os.path"}},
        {"a term in Windows-1252 bytes",
         {{"caf\xE9", -1}},
         {kBoth, false},
         "CAFÉ cafe",
         {"CAFÉ", "cafe"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int level = 0; level < 2; ++level) {
            // The first pass allows AVX2 and the second forbids it, and both must give the same
            // hits. On a machine without AVX2 the passes may well run the same code.
            word_mask::Avx2Allowed() = level == 0;
            // 4096 is longer than each of these texts, so no word is cut by a chunk boundary.
            const Hits product =
                ProductHits(c.terms, c.options, c.text, 4096, reference::Rules::Utf8);
            EXPECT_EQ(product, ModelHits(c.terms, c.options, c.text, 4096, reference::Rules::Utf8));
            EXPECT_EQ(HitWords(c.text, product), c.expected);
        }
        // The switch outlives the test, so it is put back for the tests that follow.
        word_mask::Avx2Allowed() = true;
    }
}

TEST_F(FoldedTermsTest, InstancesCountEveryWordTheTermMatches) {
    const std::string text = "Budget BUDGET budget Budget budgets";
    // The second word that folds to budget, whatever its case.
    Hits hits = ProductHits({{"budget", 1}}, {kCase, false}, text, 4096, reference::Rules::Utf8);
    EXPECT_EQ(HitWords(text, hits), std::vector<std::string>{"BUDGET"});
    // Two terms of one key are one term: their numbers add up.
    hits = ProductHits({{"budget", 0}, {"BUDGET", 2}}, {kCase, false}, text, 4096,
                       reference::Rules::Utf8);
    EXPECT_EQ(HitWords(text, hits), (std::vector<std::string>{"Budget", "budget"}));
    // Every occurrence when either has no instance.
    hits = ProductHits({{"budget", 3}, {"Budget", -1}}, {kCase, false}, text, 4096,
                       reference::Rules::Utf8);
    // The term without an instance wins over number 3, so all four are hits; "budgets" is another
    // word.
    EXPECT_EQ(hits.size(), 4u);
    // A prefix term numbers the words it begins.
    hits = ProductHits({{"bud*", 4}}, {kCase, true}, text, 4096, reference::Rules::Utf8);
    // All five words begin with "bud", so number 4 is the last, which the plain term "budget"
    // would not have counted.
    EXPECT_EQ(HitWords(text, hits), std::vector<std::string>{"budgets"});
}

// Instance 0 makes the numbering visible: it marks only the first word, and only as long as the
// count starts at 0.
TEST_F(FoldedTermsTest, EveryDisplayCountsFromTheStart) {
    TermDictionary source;
    source.AddTerm("budget", 0);
    FoldedTerms folded;
    folded.SetOptions(kCase, false);
    const std::string chunk = "BUDGET budget";
    for (int display = 0; display < 2; ++display) {
        const HitList& hits = folded.ScanChunk(source, chunk.data(), 13, WordRules::Utf8);
        ASSERT_EQ(hits.count, 1);
        EXPECT_EQ(hits.starts[0], 0);
        // Without this the second display would go on counting at 2, and instance 0 would mark
        // nothing.
        folded.RestartCounts();
    }
    // Terms added later are taken in at the next scan.
    source.AddTerm("BUDGET", 1);
    // Tells the scan that its folded copy of the terms is out of date. "BUDGET" then joins
    // "budget" under one key with the instances 0 and 1, so both words of the chunk are hits.
    folded.TermsChanged();
    EXPECT_EQ(folded.ScanChunk(source, chunk.data(), 13, WordRules::Utf8).count, 2);
}

// Random text of tricky words in random case, in chunks of random sizes, against the model:
// by character in UTF-8 and Windows-1252 and by bytes, for each set of options.
TEST_F(FoldedTermsTest, RandomTextsAgreeWithTheModel) {
    // Most words have a partner that differs by case, accent, combining mark or ligature, so that
    // random terms meet random words. "x\xE9y" is not valid UTF-8, to try broken bytes too.
    const std::vector<std::string> utf8Words = {"straße",
                                                "STRASSE",
                                                "café",
                                                "CAFE",
                                                "cafe\xCC\x81",
                                                "Ångström",
                                                "angstrom",
                                                "σίσυφος",
                                                "ΣΊΣΥΦΟΣ",
                                                "οδος",
                                                "İstanbul",
                                                "ılık",
                                                "ILIK",
                                                "ПРИВЕТ",
                                                "ёлка",
                                                "renovation",
                                                "Renovated",
                                                "re",
                                                "os.path",
                                                "ǅemal",
                                                "ﬁle",
                                                "FILE",
                                                "K",
                                                "k",
                                                "ΐ",
                                                "x\xE9y",
                                                "naïve",
                                                "NAÏVE",
                                                "Donaudampfschifffahrtsgesellschaft",
                                                "DONAUDAMPFSCHIFFFAHRTSGESELLSCHAFTEN",
                                                "ſtraße",
                                                "Éclair",
                                                "budget",
                                                "Budget"};
    // Single bytes of Windows-1252, among them the pair 0x8C and 0x9C, the capital and small oe.
    // Literals are split where the next letter would be read as another hex digit.
    const std::vector<std::string> windowsWords = {"caf\xE9",
                                                   "CAF\xC9",
                                                   "stra\xDF"
                                                   "e",
                                                   "STRASSE",
                                                   "na\xEFve",
                                                   "\x8C"
                                                   "uvre",
                                                   "\x9C"
                                                   "uvre",
                                                   "budget",
                                                   "BUDGET",
                                                   "r\xE9sum\xE9"};
    // A full stop need not end a word, as in "os.path", so two words may join here. The byte 0xA0
    // alone is not valid UTF-8.
    const std::vector<std::string> separators = {" ", ", ", ".", "\n", "—", "\xA0", "'"};
    const std::vector<Options> optionSets = {{kCase, false}, {kAccents, false}, {kBoth, false},
                                             {kCase, true},  {kBoth, true},     {0, true}};
    // The seed is fixed and the standard fixes the generator's sequence, so a failing round comes
    // back in the next run.
    std::mt19937 random(20270101);
    for (reference::Rules rules :
         {reference::Rules::Utf8, reference::Rules::Windows1252, reference::Rules::Bytes}) {
        // The scan by bytes gets the UTF-8 words too, with characters of several bytes.
        const std::vector<std::string>& words =
            rules == reference::Rules::Windows1252 ? windowsWords : utf8Words;
        for (int round = 0; round < 40; ++round) {
            std::string text;
            for (int k = 0; k < 300; ++k) {
                text += words[random() % words.size()];
                // The separators hold a dash written in UTF-8, so the Windows-1252 text is kept to
                // plain spaces.
                text += rules == reference::Rules::Windows1252
                            ? std::string(" ")
                            : separators[random() % separators.size()];
            }
            std::vector<Term> terms;
            for (int k = 0; k < 6; ++k) {
                std::string term = words[random() % words.size()];
                // About one term in three is cut to a random length of at least one byte and given
                // a star. The cut may fall inside a character, and in option sets without prefixes
                // the star is an ordinary byte.
                if (random() % 3 == 0) {
                    term = term.substr(0, 1 + random() % term.size()) + "*";
                }
                // About half the terms mark every occurrence; the others take a number from 0 to
                // 4, low enough to turn up in a text of 300 words.
                terms.emplace_back(term, random() % 2 ? -1 : static_cast<int32_t>(random() % 5));
            }
            const Options options = optionSets[random() % optionSets.size()];
            // From 1 to 700 bytes, so boundaries fall inside words and characters as well as
            // between them.
            const size_t chunkSize = 1 + random() % 700;
            SCOPED_TRACE(testing::Message() << "round " << round << " chunk " << chunkSize);
            EXPECT_EQ(ProductHits(terms, options, text, chunkSize, rules),
                      ModelHits(terms, options, text, chunkSize, rules));
        }
    }
}

TEST_F(FoldedTermsTest, EveryAllocationFailureLeavesCountsRight) {
    // This chunk ends in a space, so the boundary cuts no word. It holds the numbers 0 to 2 of
    // both "budget" and "bud*".
    const std::string first = "Budget x BUDGET y budget ";
    const std::string second = "Budget budgetary BUDGET";
    // Numbers 3 and 4 lie in the second chunk, so they are right only if the first was counted in
    // full: "budget" 3 is its "Budget", and "bud*" 4 is "budgetary".
    const std::vector<Term> terms = {{"budget", 3}, {"bud*", 4}, {"x", -1}};
    const Hits expected =
        ModelHits(terms, {kCase, true}, first + second, first.size(), reference::Rules::Utf8);
    // A single refusal tries how the scan goes on afterwards; a lasting one tries a whole first
    // chunk short of memory.
    for (bool persistent : {false, true}) {
        for (long failing = 1; failing < 30; ++failing) {
            SCOPED_TRACE(testing::Message() << "fail at " << failing << " " << persistent);
            TermDictionary source;
            for (const Term& term : terms) {
                source.AddTerm(term.first.c_str(), term.second);
            }
            // A new object for each failing point, so that the first scan has to make its
            // allocations again.
            FoldedTerms folded;
            folded.SetOptions(kCase, true);
            Hits got;
            for (size_t base : {size_t{0}, first.size()}) {
                const std::string chunk = base ? second : first;
                // The plan is set after the dictionary is filled and covers the first chunk alone.
                // The second has memory again, and its numbers show whether the first was still
                // counted.
                if (base == 0) {
                    MemFaultSet({failing, persistent});
                }
                const HitList& hits = folded.ScanChunk(
                    source, chunk.data(), static_cast<uint32_t>(chunk.size()), WordRules::Utf8);
                MemFaultReset();
                for (int32_t k = 0; k < hits.count; ++k) {
                    got.emplace_back(static_cast<int64_t>(base) + hits.starts[k], hits.lengths[k]);
                }
            }
            // Without its memory a chunk marks nothing, and never a word of another number.
            for (const auto& hit : got) {
                // Hits may be missing but none may be extra. If one "budget" of the first chunk
                // went uncounted, number 3 would move from "Budget" to "BUDGET" in the second,
                // which is not in the expected list.
                EXPECT_NE(std::find(expected.begin(), expected.end(), hit), expected.end());
            }
        }
    }
}

} // namespace

// The folded scan keeps the rule of the scripts written without spaces: their terms are found
// inside runs, numbered in text order, and a run that is the whole term is no second hit.
TEST_F(FoldedTermsTest, UnspacedTermsAreFoundInsideRunsAsWithoutOptions) {
    // Each of these characters takes three bytes, so the term starts at 4 * 3 = 12 inside the run
    // and, after the space at 18, again at 19. "Budget" starts at 26.
    const std::string text = "\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD\xE3\x81\xAE\xE4\xBA\x88"
                             "\xE7\xAE\x97 \xE4\xBA\x88\xE7\xAE\x97 Budget";
    const std::string budget = "\xE4\xBA\x88\xE7\xAE\x97"; // 予算, inside 東京都の予算 and alone
    for (Options options : {Options{kCase, false}, Options{kCase | kFoldAccents, true}}) {
        SCOPED_TRACE(options.folds);
        // The first size holds the whole text. The second ends the first chunk just after the
        // space at 18, so the lone term opens the next chunk and its number has to carry over.
        for (size_t chunk : {size_t(4096), size_t(19)}) {
            // The run at 19 is both a whole word and a place where the term is found inside a run,
            // yet it gives one hit.
            EXPECT_EQ(ProductHits({{budget, -1}, {"budget", -1}}, options, text, chunk,
                                  reference::Rules::Utf8),
                      (Hits{{12, 6}, {19, 6}, {26, 6}}));
            // The occurrence inside the first run is number 0, so number 1 is the lone one at 19.
            EXPECT_EQ(ProductHits({{budget, 1}}, options, text, chunk, reference::Rules::Utf8),
                      (Hits{{19, 6}}));
        }
    }
}
