// The few-terms road of the scan held against the word scan and the plain reference: tricky
// texts at the edges of words and chunks, and random text under every rule.
#include "highlight/TermDictionary.h"
#include "highlight/ScanTesting.h"
#include "highlight/WordMask.h"
#include "base/Memory.h"
#include "reference/Terms.h"
#include "reference/Words.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using scan_testing::Expected;
using scan_testing::Hits;
using scan_testing::ModelRules;

// Forces one road of the scan at a time, runs the same chunks through both roads and the reference
// model, and demands equal hits and equal occurrence counts. The road choice is shared state, so
// TakeRoad sets it for a scope and then puts back Chosen, not the value it found. Scan wraps one
// chunk in such a guard. Roads feeds its dictionaries and its model the same additions and chunks
// in the same order, because occurrence numbers run on from chunk to chunk. The fixture compares
// the live memory blocks before and after a test.
struct TakeRoad {
    explicit TakeRoad(literal_terms::Road road) { literal_terms::RoadChoice() = road; }
    ~TakeRoad() { literal_terms::RoadChoice() = literal_terms::Road::Chosen; }
    TakeRoad(const TakeRoad&) = delete;
    TakeRoad& operator=(const TakeRoad&) = delete;
};

// The guard lives until the function returns, so the scan runs under the road asked for and the
// caller finds Chosen again. Called inside the scope of another TakeRoad, this would end that
// choice early.
Hits Scan(TermDictionary& dictionary, const std::string& chunk, WordRules rules,
          literal_terms::Road road) {
    TakeRoad take(road);
    // Each chunk in a block of its own size, so that a read past its end is caught.
    std::vector<char> exact(chunk.begin(), chunk.end());
    // Copies the hits out as pairs, so the result stays valid when a later scan fills the
    // dictionary's own hit list again.
    return scan_testing::Of(
        dictionary.ScanChunk(exact.data(), static_cast<uint32_t>(exact.size()), rules));
}

// Two dictionaries with the same terms, one kept to each road, and the model: every chunk
// scanned by all three, the counts held equal after each.
struct Roads {
    // Occurrence counts live in the entries, so each road needs a dictionary of its own; one
    // dictionary scanned by both roads would count every chunk twice.
    TermDictionary words;
    TermDictionary literals;
    reference::Terms model;

    // The model's answer is the expected one, so a term it refuses must be refused by both
    // dictionaries too. A failed assertion leaves only this method, and the caller goes on.
    void Add(const std::string& term, int32_t instance) {
        const int answer = model.Add(term, instance);
        ASSERT_EQ(words.AddTerm(term.c_str(), instance), answer);
        ASSERT_EQ(literals.AddTerm(term.c_str(), instance), answer);
    }

    void Check(const std::string& chunk, WordRules rules) {
        {
            TakeRoad take(literal_terms::Road::Literals);
            // Without this the comparison could pass for nothing: had the dictionary declined the
            // few-terms road, the word scan would be held against itself.
            ASSERT_TRUE(literals.UseLiteralRoad(rules)) << "the few-terms road is not taken";
        }
        const Hits expected = Expected(model.Scan(chunk, 0, ModelRules(rules)));
        ASSERT_EQ(Scan(words, chunk, rules, literal_terms::Road::Words), expected);
        ASSERT_EQ(Scan(literals, chunk, rules, literal_terms::Road::Literals), expected);
        // A wrong count may not show in this chunk's hits and only shift a numbered hit in a later
        // chunk, so the counts are compared at once. The lookup finds an entry because Add gave
        // both dictionaries the same terms.
        for (const TermEntry* entry = literals.entries; entry; entry = entry->next) {
            ASSERT_EQ(entry->occurrenceCount, words.FindTerm(entry->text)->occurrenceCount)
                << entry->text;
        }
    }
};

struct LiteralScanTest : ::testing::Test {
    void SetUp() override { liveBefore = MemLiveBlocks(); }
    // Dictionaries declared in a test body are destroyed before TearDown runs, so a block still
    // counted here was left behind.
    void TearDown() override { EXPECT_EQ(MemLiveBlocks(), liveBefore) << "blocks leaked"; }
    long liveBefore = 0;
};

struct Case {
    const char* name;
    WordRules rules;
    std::vector<const char*> terms;
    std::string text;
};

TEST_F(LiteralScanTest, TrickyTextsGiveTheWordScansHits) {
    // Forty bytes is more than one 32-byte AVX2 vector, so a padding word runs across vector
    // windows. The text built from it has 40 + 3 + 40 + 3 = 86 bytes, and only the lone x and the
    // final xx are whole words among the terms.
    const std::string padding(40, 'x');
    // Some literals are split in two because a hex escape takes in every hex digit that follows
    // it: written in one piece, \xE9 and cafe would be read as a single overlong escape.
    const Case cases[] = {
        {"terms at both edges", WordRules::Bytes, {"cafe", "x"}, "cafe x cafe"},
        {"a term ends the chunk after a full stop", WordRules::Bytes, {"end"}, "end. end."},
        {"a full stop before a term joins it",
         WordRules::Bytes,
         {"net", ".net"},
         "a.net .net net."},
        {"a full stop inside a term", WordRules::Bytes, {"3.14", "3"}, "3.14 3.1 3. 3.14.15 3"},
        {"one term the prefix of others",
         WordRules::Bytes,
         {"in", "inter", "international"},
         "in inter international interx ininter in_in"},
        {"terms of one byte", WordRules::Bytes, {"a", "I", "b"}, "a I ab ba I'a a-b aI a"},
        {"a word longer than every term", WordRules::Bytes, {"cafe"}, "cafeteria cafe cafe1"},
        {"terms that cannot be words",
         WordRules::Bytes,
         {"e-mail", "end.", "a b", "x"},
         "e-mail end. a b x"},
        {"bytes beyond ASCII next to a term",
         WordRules::Bytes,
         {"cafe", "caf\xE9"},
         "caf\xE9 cafe\xE9 \xE9"
         "cafe \x91"
         "cafe\x92 \x93"
         "cafe\x94 cafe"},
        {"a long run of words and the tail",
         WordRules::Bytes,
         {"xx", "x"},
         padding + " x " + padding + " xx"},
        {"UTF-8 letters and separators beside a term",
         WordRules::Utf8,
         {"cafe", "caf"},
         "caf\xC3\xA9 cafe\xC2\xA0x \xE2\x80\x9C"
         "cafe\xE2\x80\x9D \xCE\x91"
         "cafe "
         "\xE3\x80\x80"
         "cafe\xE3\x80\x80 cafe\xCC\x81 caf"},
        {"bytes that begin no UTF-8 sequence",
         WordRules::Utf8,
         {"cafe"},
         "\x80"
         "cafe \xE2\x80"
         "cafe \xE0\x80\x80"
         "cafe \xFF"
         "cafe \xC3\xA9\xA9"
         "cafe "
         "\xF0\x9F\x98\x80"
         "cafe \x80\x80\x80\x80"
         "cafe \xC2\xA0\xA9"
         "cafe"},
        {"UTF-8 at the start of the chunk",
         WordRules::Utf8,
         {"cafe"},
         "\xA9"
         "cafe cafe"},
        {"UTF-8 terms with characters beyond ASCII",
         WordRules::Utf8,
         {"caf\xC3\xA9", "x\xC2\xA0x", "x\x91x", "x"},
         "caf\xC3\xA9 caf\xC3\xA9s x\xC2\xA0x x\x91x caf\xC3\xA9\xCC\x81 \xCE\x91"
         "caf\xC3\xA9 "
         "caf\xC3 caf\xC3\xA9"},
        {"Windows-1252 terms beyond ASCII",
         WordRules::Windows1252,
         {"\xE9lan", "caf\xE9", "\x93x"},
         "\xE9lan caf\xE9 \x93x \xE9\xE9lan caf\xE9s \x93\x93x"},
        {"byte terms beyond ASCII",
         WordRules::Bytes,
         {"\xE9lan", "x\x91x", "\x93x"},
         "\xE9lan x\x91x \x93x \x93\x93x"},
        {"Windows-1252 letters and quotes",
         WordRules::Windows1252,
         {"cafe", "x"},
         "\xE9"
         "cafe \x93"
         "cafe\x94 cafe\xE9 \x91x\x92 \xA0x\xA0 cafe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Roads roads;
        for (const char* term : c.terms) {
            // With -1 every occurrence is a hit. The same dictionaries serve all the cuts of a
            // text, and a numbered occurrence would be used up by the first of them.
            roads.Add(term, -1);
        }
        // Every cut of the text into two chunks, so that each place meets a chunk's edge.
        for (size_t cut = 0; cut <= c.text.size(); ++cut) {
            // Cut 0 and the cut at the text's length each give one empty chunk, so empty input is
            // covered too. For the 9 bytes of "end. end." there are 10 cuts and 20 chunks; the cut
            // at 2 scans "en" and then "d. end.".
            roads.Check(c.text.substr(0, cut), c.rules);
            roads.Check(c.text.substr(cut), c.rules);
        }
    }
}

TEST_F(LiteralScanTest, RoadIsChosenOnlyWhereItGivesTheSameHits) {
    TermDictionary ascii;
    ascii.AddTerm("budget", -1);
    EXPECT_TRUE(ascii.UseLiteralRoad(WordRules::Bytes));
    EXPECT_TRUE(ascii.UseLiteralRoad(WordRules::Utf8));
    EXPECT_TRUE(ascii.UseLiteralRoad(WordRules::Windows1252));
    ascii.AddTerm("caf\xC3\xA9", -1);
    // Under UTF-8 the first byte of a term decides. Here it is an ASCII c, so the bytes beyond
    // ASCII further on do no harm.
    EXPECT_TRUE(ascii.UseLiteralRoad(WordRules::Utf8));
    // A term that begins beyond ASCII: under UTF-8 its place may lie inside a character.
    ascii.AddTerm("\xC3\xA9lan", -1);
    EXPECT_TRUE(ascii.UseLiteralRoad(WordRules::Bytes));
    // One such term closes the road under UTF-8 for the whole dictionary, the earlier terms
    // included. Under the other two rules a byte is a character by itself, so a match cannot begin
    // inside one.
    EXPECT_FALSE(ascii.UseLiteralRoad(WordRules::Utf8));
    EXPECT_TRUE(ascii.UseLiteralRoad(WordRules::Windows1252));
    ascii.ClearTerms();
    ascii.AddTerm("budget", -1);
    EXPECT_TRUE(ascii.UseLiteralRoad(WordRules::Utf8)) << "the table is made again";
    // Many terms: the word scan is the faster, and past the table's room the only road.
    TermDictionary many;
    // 26 first letters times 3 second letters make 78 terms, from aa to zc.
    for (char first = 'a'; first <= 'z'; ++first) {
        for (char second = 'a'; second <= 'c'; ++second) {
            many.AddTerm(std::string{first, second}.c_str(), -1);
        }
    }
    EXPECT_FALSE(many.UseLiteralRoad(WordRules::Bytes));
    TakeRoad literals(literal_terms::Road::Literals);
    // Asking for the road by name does not force it: with this many terms the request is still
    // refused.
    EXPECT_FALSE(many.UseLiteralRoad(WordRules::Bytes));
    // Both guards share one scope. The later one overrides the earlier, and since each puts back
    // Chosen, the order in which they end does not matter.
    TakeRoad words(literal_terms::Road::Words);
    // This dictionary holds only budget, which took the road above, so the refusal comes from the
    // choice of road alone.
    EXPECT_FALSE(ascii.UseLiteralRoad(WordRules::Bytes));
}

// About half the pieces are words and the rest separators, odd bytes and single characters.
// Nothing is put between pieces, so words may run together: th followed by a gives tha, which is
// no term. The space is listed twice to be drawn twice as often as any other separator.
std::string RandomPiece(std::mt19937& random, WordRules rules) {
    static const char* const pieces[] = {" ",
                                         " ",
                                         ". ",
                                         ".",
                                         "-",
                                         "_",
                                         "'",
                                         ", ",
                                         "\n",
                                         "..",
                                         "/",
                                         "\x7F",
                                         "\xC3\xA9",
                                         "\xCE\x91",
                                         "\xC2\xA0",
                                         "\xE2\x80\x94",
                                         "\xE2\x80\x9C",
                                         "\xE3\x80\x80",
                                         "\xF0\x9F\x98\x80",
                                         "\xE2\x80",
                                         "\xFF",
                                         "\x80",
                                         "\x91",
                                         "\x93",
                                         "\xE9",
                                         "1",
                                         "Z"};
    static const char* const words[] = {"the",   "then", "th", "t",  "cafe", "caf",  "in",
                                        "inter", "3.14", "a",  "ab", "net",  ".net", "x"};
    if (random() % 2) {
        return words[random() % (sizeof words / sizeof *words)];
    }
    std::string piece = pieces[random() % (sizeof pieces / sizeof *pieces)];
    // In Windows-1252 a byte is a whole character, so a UTF-8 sequence is cut to its first byte:
    // \xC3\xA9 becomes \xC3. The cast is needed because a signed char would never reach 0x80.
    if (rules == WordRules::Windows1252 && static_cast<unsigned char>(piece[0]) >= 0x80) {
        piece.resize(1);
    }
    return piece;
}

// Random text under every rule and every vector width, chunks of every length up to a few
// windows, terms with numbered occurrences: both roads and the model agree chunk by chunk.
TEST_F(LiteralScanTest, RandomTextGivesTheWordScansHits) {
    std::mt19937 random(41);
    // The words then, caf, ab and net appear in the text without being terms, as near misses,
    // while zz is a term that no piece can form.
    const std::vector<std::string> terms = {"the",  "th", "t",    "cafe", "in", "inter",
                                            "3.14", "a",  ".net", "x",    "zz"};
    // Eighteen rounds are 3 rules times 3 vector settings times 2 ranges of chunk size. Round 13
    // has rule value 13 % 3 = 1, vector setting 13 / 3 % 3 = 1 (SSE2 without AVX2), and chunks of
    // up to 7000 bytes.
    for (int round = 0; round < 18; ++round) {
        const WordRules rules = static_cast<WordRules>(round % 3);
        SCOPED_TRACE(testing::Message() << "round " << round);
        word_mask::Avx2Allowed() = round / 3 % 3 == 0;
        word_mask::Sse2Allowed() = round / 3 % 3 != 2;
        Roads roads;
        for (const std::string& term : terms) {
            // The first number lies between -1 and 6 and the second is 3 higher. A draw of 5 gives
            // 4 and 7; a draw of 0 gives -1 and 2, where every occurrence stays a hit.
            const int32_t instance = static_cast<int32_t>(random() % 8) - 1;
            roads.Add(term, instance);
            roads.Add(term, instance + 3);
        }
        // Terms beyond ASCII, whose bytes split words under one rule and not under another;
        // under UTF-8 only those that begin with an ASCII byte take the road.
        for (const char* term : {"caf\xC3\xA9", "x\xC2\xA0x", "x\x91x", "\xE9", "\x93x"}) {
            if (rules != WordRules::Utf8 || static_cast<unsigned char>(term[0]) < 0x80) {
                roads.Add(term, -1);
            }
        }
        std::string text;
        while (text.size() < 40000) {
            text += RandomPiece(random, rules);
        }
        for (size_t offset = 0; offset < text.size();) {
            // The size is at least 1, so the loop moves on. The last chunk may be shorter than the
            // size drawn, which is why the offset advances by the chunk's real length.
            const size_t size = round < 9 ? 1 + random() % 100 : 1 + random() % 7000;
            const std::string chunk = text.substr(offset, size);
            offset += chunk.size();
            roads.Check(chunk, rules);
            // Assertions inside Check return only from Check. Breaking here, instead of returning,
            // still reaches the lines that allow the vector code again for later tests.
            if (HasFatalFailure()) {
                break;
            }
        }
    }
    word_mask::Avx2Allowed() = true;
    word_mask::Sse2Allowed() = true;
}

} // namespace

namespace {

// Text where a term begins every few bytes sends the chosen scan to the word road, and the
// road is tried again after a stretch: the hits and counts stay the word scan's throughout.
TEST_F(LiteralScanTest, ChosenRoadMovesWithTheTextAndKeepsTheHits) {
    TermDictionary chosen;
    TermDictionary words;
    for (TermDictionary* dictionary : {&chosen, &words}) {
        dictionary->AddTerm("a", -1);
        // Number 3 names the fourth bee, since numbering starts at 0. It is a hit once, in the
        // first dense chunk.
        dictionary->AddTerm("bee", 3);
    }
    const std::string dense = [] {
        std::string text;
        // Each repeat adds 18 bytes, so 3640 repeats stop the loop at exactly 65520 bytes. The
        // words ab, a.b and bees begin like terms without matching.
        while (text.size() < 65536 - 16) {
            text += "a bee ab a.b bees ";
        }
        return text;
    }();
    // One term in 64003 bytes, at offset 4001.
    const std::string sparse = std::string(4000, 'x') + " a " + std::string(60000, 'y');
    bool left = false;
    bool back = false;
    for (int chunk = 0; chunk < 700; ++chunk) {
        // Chunks 0 to 39 are dense, 40 to 689 sparse, and the last ten dense again, so the choice
        // meets a change of text in both directions.
        const std::string& text = chunk < 40 || chunk >= 690 ? dense : sparse;
        const bool literal = chosen.UseLiteralRoad(WordRules::Bytes);
        left |= !literal;
        // A chunk on the few-terms road leaves left unchanged, so back becomes true only when an
        // earlier chunk had refused that road.
        back |= left && literal;
        ASSERT_EQ(Scan(chosen, text, WordRules::Bytes, literal_terms::Road::Chosen),
                  Scan(words, text, WordRules::Bytes, literal_terms::Road::Words))
            << "chunk " << chunk;
    }
    EXPECT_TRUE(left) << "the dense text kept the few-terms road";
    EXPECT_TRUE(back) << "the road was not tried again";
    // After its single hit a miscounted bee would no longer show in the hits, so the totals are
    // compared at the end.
    EXPECT_EQ(chosen.FindTerm("bee")->occurrenceCount, words.FindTerm("bee")->occurrenceCount);
}

} // namespace
