// Word splitting and chunk scanning: delimiter classes, hits, long chunks, memory failures.
#include "highlight/TermDictionary.h"
#include "ScanHits.h"
#include "text/WordClasses.h"
#include "highlight/WordMask.h"
#include "base/Memory.h"
#include "reference/Terms.h"
#include "reference/Words.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// The vector code the scanner may choose: at level 0 the widest there is, at 1 none that needs
// AVX2, at 2, on a 32-bit build, none at all (a 64-bit build always has SSE2).
struct AllowVectors {
    // Both flags are process-wide switches set through the returned references. Level 0 leaves
    // AVX2 and SSE2 allowed, level 1 turns off AVX2 only, and level 2 turns off both.
    explicit AllowVectors(int level) {
        word_mask::Avx2Allowed() = level == 0;
        word_mask::Sse2Allowed() = level != 2;
    }
    // The flags go back to true, not to the values they had before. Guards therefore must not be
    // nested: an inner one would lift the outer one's limit when it ends.
    ~AllowVectors() {
        word_mask::Avx2Allowed() = true;
        word_mask::Sse2Allowed() = true;
    }
    // A copy would have its own destructor, and the first of the two to end would allow the vector
    // code again while the other is still in scope.
    AllowVectors(const AllowVectors&) = delete;
    AllowVectors& operator=(const AllowVectors&) = delete;
};

using scan_hits::Expected;
using scan_hits::Hits;
using scan_hits::ModelRules;

// Scans one chunk and returns its hits by value, so a test can keep them across later scans even
// though the dictionary goes on using a single list. Occurrence counts stay in the dictionary, so
// consecutive calls act like consecutive chunks of one text.
Hits Scan(TermDictionary& dictionary, const std::string& chunk,
          WordRules rules = WordRules::Bytes) {
    const HitList& found =
        dictionary.ScanChunk(chunk.data(), static_cast<uint32_t>(chunk.size()), rules);
    // The returned reference must be the dictionary's own list and not a second one, since some
    // tests read dictionary.hits directly.
    EXPECT_EQ(&found, &dictionary.hits);
    return scan_hits::Of(found);
}

// Each test is held to a balance of memory blocks: as many must be live after it as before. The
// check works because the test body's local dictionaries are already destroyed when TearDown runs.
struct TextScanTest : ::testing::Test {
    void SetUp() override { liveBefore = MemLiveBlocks(); }
    void TearDown() override {
        // The reset comes first because a failed ASSERT leaves the test body at once, possibly
        // with a fault still armed, which would then reach into the next test.
        MemFaultReset();
        EXPECT_EQ(MemLiveBlocks(), liveBefore) << "blocks leaked";
    }
    long liveBefore = 0;
};

// Asks for the class of one position in a chunk. The whole chunk and its length go along because
// the answer for a full stop depends on the byte after it. The position may equal the size, which
// means just past the end.
bool DelimiterAt(const std::string& chunk, uint32_t position) {
    return IsWordDelimiter(position, reinterpret_cast<const unsigned char*>(chunk.data()),
                           static_cast<uint32_t>(chunk.size()));
}

TEST_F(TextScanTest, DelimiterClassesCoverEveryByte) {
    // The ranges run from 0x00 to 0xFF with one gap, 0x2E. That is the full stop, which has no
    // fixed class and gets its own test below.
    struct Range {
        unsigned low, high;
        bool delimiter;
        const char* name;
    } ranges[] = {
        {0x00, 0x2D, true, "controls, space, punctuation to hyphen"},
        {0x2F, 0x2F, true, "solidus"},
        {0x30, 0x39, false, "digits"},
        {0x3A, 0x40, true, "colon to commercial at"},
        {0x41, 0x5A, false, "capitals"},
        {0x5B, 0x60, true, "brackets, underscore, grave"},
        {0x61, 0x7A, false, "small letters"},
        {0x7B, 0x7E, true, "braces, bar, tilde"},
        {0x7F, 0x90, false, "0x7F and the upper half below the quotes"},
        {0x91, 0x92, true, "curly single quotes"},
        {0x93, 0xFF, false, "curly double quotes and the rest of the upper half"},
    };
    for (const Range& range : ranges) {
        // The counter is wider than a byte on purpose: with an unsigned char the condition would
        // hold forever in the range that ends at 0xFF.
        for (unsigned byte = range.low; byte <= range.high; ++byte) {
            SCOPED_TRACE(testing::Message() << range.name << ", byte 0x" << std::hex << byte);
            // Built from a list of characters, so that a zero byte is kept as content and does not
            // end the string.
            std::string chunk = {static_cast<char>(byte), 'x'};
            EXPECT_EQ(DelimiterAt(chunk, 0), range.delimiter);
            // The same byte again as the last one of its chunk. Its class must not change, since
            // only the full stop looks ahead.
            EXPECT_EQ(DelimiterAt(chunk.substr(0, 1), 0), range.delimiter) << "at the end";
        }
    }
}

// A full stop belongs to a word only when an ASCII letter or digit follows. So ".5" gives no
// delimiter at 0, while a full stop before 0xE9 is one, although 0xE9 itself belongs to words.
TEST_F(TextScanTest, FullStopIsJudgedByTheNextByteOfTheChunk) {
    for (unsigned next = 0; next < 256; ++next) {
        SCOPED_TRACE(testing::Message() << "next byte 0x" << std::hex << next);
        // The ASCII ranges are spelled out, so the expected answer does not vary with the locale
        // as that of isalnum can.
        bool alnum = (next >= '0' && next <= '9') || (next >= 'A' && next <= 'Z') ||
                     (next >= 'a' && next <= 'z');
        std::string chunk = {'.', static_cast<char>(next)};
        EXPECT_EQ(DelimiterAt(chunk, 0), !alnum);
    }
    EXPECT_TRUE(DelimiterAt(".", 0)) << "last byte of the chunk";
    // Position 3 is the size of the chunk, one past its last byte. It counts as a delimiter, which
    // is what closes a word that runs up to the end.
    EXPECT_TRUE(DelimiterAt("a.b", 3)) << "past the end";
    EXPECT_TRUE(IsWordDelimiter(0, nullptr, 5)) << "no chunk";
}

// One text with the terms to look for and the hits wanted. A hit is a pair of byte position and
// byte length. Terms that appear in the list but not in the hits show which ways of splitting are
// wrong.
struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> terms; // every occurrence
    Hits hits;
};

TEST_F(TextScanTest, SplitsWordsAsTheRulesSay) {
    // In "a..b" the first full stop is followed by another and splits, while the second is
    // followed by a letter and joins it. The words are therefore "a" at 0 and ".b" at 2, and
    // "..b", "b" and "a." are not found. Some literals are broken in two after an escape such as
    // \x7F, because a hex escape would swallow a following "b" as one more digit.
    const SplitCase cases[] = {
        {"a decimal number is one word", "pi 3.14 ok", {"3.14", "3", "14"}, {{3, 4}}},
        {"a leading full stop before a letter", ".net", {".net", "net"}, {{0, 4}}},
        {"full stop before a space", "end. x", {"end", "end."}, {{0, 3}}},
        {"full stop as the last byte", "the end.", {"end", "end."}, {{4, 3}}},
        {"two full stops before a letter", "a..b", {"a", ".b", "..b", "b", "a."}, {{0, 1}, {2, 2}}},
        {"hyphen splits", "e-mail", {"e", "mail", "e-mail"}, {{0, 1}, {2, 4}}},
        {"underscore splits", "foo_bar", {"foo", "bar", "foo_bar"}, {{0, 3}, {4, 3}}},
        {"apostrophe splits", "don't", {"don", "t", "don't"}, {{0, 3}, {4, 1}}},
        {"curly single quotes split", "\x91quoted\x92", {"quoted"}, {{1, 6}}},
        {"curly double quotes stay in the word",
         "\x93quoted\x94 quoted",
         {"quoted", "\x93quoted\x94"},
         {{0, 8}, {9, 6}}},
        {"accented letters belong to words",
         "caf\xE9 na\xEFve",
         {"caf\xE9", "caf", "na"},
         {{0, 4}}},
        {"0x7F belongs to words",
         "a\x7F"
         "b",
         {"a\x7F"
          "b",
          "a", "b"},
         {{0, 3}}},
        {"a word ending at the last byte", "an apple", {"apple"}, {{3, 5}}},
        {"a word that is the whole chunk", "apple", {"apple"}, {{0, 5}}},
        {"delimiters only", " ,;:!?()[]{}\t\r\n", {"", " "}, {}},
        {"a term holding delimiters never matches", "a b a-b a_b", {"a b", "a-b", "a_b"}, {}},
        {"first byte 0xFF",
         "\xFF"
         "ab cd",
         {"\xFF"
          "ab"},
         {{0, 3}}},
        {"hits in ascending order", "b a b a", {"a", "b"}, {{0, 1}, {2, 1}, {4, 1}, {6, 1}}},
        {"case matters", "Apple apple APPLE", {"apple"}, {{6, 5}}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dictionary for each case, so that neither terms nor occurrence counts carry over
        // from the one before.
        TermDictionary dictionary;
        for (const std::string& term : c.terms) {
            // Terms that can never match, such as "a b", must be accepted too: they are stored
            // like the others and simply never equal a word of the text.
            ASSERT_EQ(dictionary.AddTerm(term.c_str(), -1), 1);
        }
        EXPECT_EQ(Scan(dictionary, c.text), c.hits);
    }
}

// With a delimiter in the middle the chunk holds the words "x" and "y" at 0 and 2. With any other
// byte it is a single word of three bytes, which is no term, so nothing is found. The full stop
// falls in the second group here because "y" follows it.
TEST_F(TextScanTest, EveryDelimiterByteSplitsTwoWords) {
    TermDictionary dictionary;
    ASSERT_EQ(dictionary.AddTerm("x", -1), 1);
    ASSERT_EQ(dictionary.AddTerm("y", -1), 1);
    // Zero is left to the class test above; here the loop starts at 1.
    for (unsigned byte = 1; byte < 256; ++byte) {
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << byte);
        std::string chunk = {'x', static_cast<char>(byte), 'y'};
        Hits expected;
        if (reference::IsDelimiter(chunk, 1)) {
            expected = {{0, 1}, {2, 1}};
        }
        EXPECT_EQ(Scan(dictionary, chunk), expected);
    }
}

// Instances count from 0. The first chunk uses up occurrence 0 of "apple" without a hit, the empty
// chunk changes nothing, and the third holds occurrence 1 at position 5. In the last chunk "apple"
// is at occurrence 2 and "pie" at 1, so neither is listed.
TEST_F(TextScanTest, OccurrencesAreCountedAcrossChunks) {
    TermDictionary dictionary;
    ASSERT_EQ(dictionary.AddTerm("apple", 1), 1); // the second occurrence
    ASSERT_EQ(dictionary.AddTerm("pie", 0), 1);
    EXPECT_EQ(Scan(dictionary, "apple and"), Hits{});
    EXPECT_EQ(Scan(dictionary, ""), Hits{});
    EXPECT_EQ(Scan(dictionary, "pie, apple"), (Hits{{0, 3}, {5, 5}}));
    EXPECT_EQ(Scan(dictionary, "apple pie"), Hits{});
    // The count takes in every occurrence seen, not only the hits: three in the text against one
    // reported.
    EXPECT_EQ(dictionary.FindTerm("apple")->occurrenceCount, 3);
}

// The scanner keeps no partial word between calls. "an ap" followed by "ple" gives the hits "ap"
// at 3 and "ple" at 0, and "apple" is not put together. Positions start again at 0 in each chunk.
TEST_F(TextScanTest, AWordCutByTheChunkBoundaryIsTwoWords) {
    TermDictionary dictionary;
    ASSERT_EQ(dictionary.AddTerm("apple", -1), 1);
    ASSERT_EQ(dictionary.AddTerm("ap", -1), 1);
    ASSERT_EQ(dictionary.AddTerm("ple", -1), 1);
    EXPECT_EQ(Scan(dictionary, "an ap"), (Hits{{3, 2}}));
    EXPECT_EQ(Scan(dictionary, "ple"), (Hits{{0, 3}}));
    // A full stop at the end of a chunk ends the word, whatever the next chunk holds.
    ASSERT_EQ(dictionary.AddTerm("v1", -1), 1);
    EXPECT_EQ(Scan(dictionary, "v1."), (Hits{{0, 2}}));
}

TEST_F(TextScanTest, EmptyNullAndOversizedChunksYieldNothing) {
    TermDictionary dictionary;
    ASSERT_EQ(dictionary.AddTerm("a", -1), 1);
    // This scan leaves one hit in the shared list, so the count of 0 after the next call shows
    // that the list was emptied and not just left alone. The scan before the null chunk has the
    // same purpose.
    ASSERT_EQ(Scan(dictionary, "a").size(), 1u);
    EXPECT_EQ(dictionary.ScanChunk("a", 0).count, 0);
    ASSERT_EQ(Scan(dictionary, "a").size(), 1u);
    EXPECT_EQ(dictionary.ScanChunk(nullptr, 10).count, 0);
    // Positions past INT32_MAX cannot be told; such a chunk is refused before it is read.
    EXPECT_EQ(dictionary.ScanChunk("a", 0x80000000u).count, 0);
    EXPECT_EQ(dictionary.ScanChunk("a", 0xFFFFFFFFu).count, 0);
    // With no terms at all the scan must still run through and report an empty list.
    TermDictionary empty;
    EXPECT_EQ(Scan(empty, "a b c"), Hits{});
}

// Hit positions and lengths past the 16-bit range, and more than 32767 hits in one chunk.
// A term with the longest list of ascending numbers, scanned through all its occurrences in
// chunks: every listed occurrence is a hit, and none after the list.
TEST_F(TextScanTest, TheLongestInstanceListIsScannedToItsEnd) {
    TermDictionary dictionary;
    for (int32_t i = 0; i < kMaxInstances; ++i) {
        // The listed instances are 1, 4, 7 and so on, up to 3 * kMaxInstances - 2, each larger
        // than the one before.
        ASSERT_EQ(dictionary.AddTerm("ab", 3 * i + 1), 1) << i;
    }
    std::string chunk;
    for (int i = 0; i < 1000; ++i) {
        // Every seventh round adds a word that is no term, so the positions of "ab" are not evenly
        // spaced. A chunk holds exactly 1000 occurrences of "ab", and as 1000 leaves 1 when
        // divided by 3, the pattern of hits shifts from chunk to chunk.
        chunk += i % 7 ? "ab " : "ab cd ";
    }
    // The extra 2000 occurrences lie past the last listed one, so at least one whole chunk is
    // scanned after the list has run out.
    const int32_t total = 3 * kMaxInstances + 2000;
    int32_t occurrence = 0;
    int32_t hits = 0;
    while (occurrence < total) {
        Hits found = Scan(dictionary, chunk);
        size_t next = 0;
        // Every word with its space takes three bytes, so steps of three land on each word start.
        for (size_t position = 0; position < chunk.size(); position += 3) {
            if (chunk.compare(position, 3, "cd ") == 0) {
                continue;
            }
            // Occurrence 1 is a hit and 0 and 2 are not, and so on in threes. The second condition
            // ends the pattern where the list ends.
            bool expected = occurrence % 3 == 1 && occurrence < 3 * kMaxInstances;
            bool hit = next < found.size() && found[next].first == static_cast<int32_t>(position);
            if (hit != expected) {
                FAIL() << "occurrence " << occurrence;
            }
            // Moves to the next hit only when this one was used. The check after the loop then
            // proves that no hit is left over, for instance one at a "cd" or between words.
            next += hit;
            ++occurrence;
        }
        ASSERT_EQ(next, found.size());
        hits += static_cast<int32_t>(found.size());
    }
    EXPECT_EQ(hits, kMaxInstances);
}

// Walks through positions well past 65535 with one word of 40000 bytes. The first "mark" is at
// 33000, the long word at 33005, and the single letters start at 73006 and follow every two bytes
// up to 200000, where the last "mark" stands. That makes 63500 hits.
TEST_F(TextScanTest, LongChunksKeepExactPositions) {
    TermDictionary dictionary;
    std::string longWord(40000, 'w');
    ASSERT_EQ(dictionary.AddTerm(longWord.c_str(), -1), 1);
    ASSERT_EQ(dictionary.AddTerm("mark", -1), 1);
    ASSERT_EQ(dictionary.AddTerm("a", -1), 1);

    std::string chunk(33000, ' ');
    chunk += "mark " + longWord + " ";
    Hits expected = {{33000, 4}, {33005, 40000}};
    while (chunk.size() < 200000) {
        // The position is taken before the letter is appended, when the size of the chunk is still
        // the place where the letter will go.
        expected.emplace_back(static_cast<int32_t>(chunk.size()), 1);
        chunk += "a ";
    }
    chunk += "mark";
    expected.emplace_back(static_cast<int32_t>(chunk.size()) - 4, 4);
    Hits hits = Scan(dictionary, chunk);
    EXPECT_GT(hits.size(), 32767u);
    EXPECT_EQ(hits, expected);
    // The scratch block of a large chunk is given back, and a small one works after it.
    EXPECT_EQ(Scan(dictionary, "a mark"), (Hits{{0, 1}, {2, 4}}));
}

TEST_F(TextScanTest, NoMemoryForTheScratchYieldsNoHitsButKeepsCounting) {
    TermDictionary dictionary;
    ASSERT_EQ(dictionary.AddTerm("pear", 1), 1); // the second occurrence
    // Armed only after the term is in place, so that the failure strikes the scan and not AddTerm.
    // The two values are the number of the allocation to fail and whether the failure persists.
    MemFaultSet({1, true});
    EXPECT_EQ(Scan(dictionary, "pear, a.pear"), Hits{}); // "a.pear" is a word of its own
    EXPECT_EQ(dictionary.FindTerm("pear")->occurrenceCount, 1);
    MemFaultReset();
    // The occurrence in the chunk without memory still counts: the next one is the second.
    EXPECT_EQ(Scan(dictionary, "pear pear"), (Hits{{0, 4}}));
    EXPECT_EQ(dictionary.FindTerm("pear")->occurrenceCount, 3);
}

TEST_F(TextScanTest, NoMemoryForMoreHitsYieldsNoHitsButKeepsCounting) {
    TermDictionary dictionary;
    ASSERT_EQ(dictionary.AddTerm("a", -1), 1);
    ASSERT_EQ(dictionary.AddTerm("last", 2), 1); // its third occurrence
    // The two "last" come first and the 500 hits after them, so the chunk is 1009 bytes long and
    // needs more room for hits than the list has at the start.
    std::string chunk = "last last";
    for (int i = 0; i < 500; ++i) {
        chunk += " a";
    }
    // A first scan of a chunk that is all one word leaves a scratch block large enough.
    ASSERT_EQ(Scan(dictionary, std::string(chunk.size(), 'z')), Hits{});
    MemFaultSet({1, true});
    EXPECT_EQ(Scan(dictionary, chunk), Hits{});
    EXPECT_EQ(dictionary.FindTerm("last")->occurrenceCount, 2);
    MemFaultReset();
    // Occurrences 0 and 1 of "last" went by in the chunk whose hits were given up, so this one is
    // number 2 and is reported.
    EXPECT_EQ(Scan(dictionary, "a last"), (Hits{{0, 1}, {2, 4}}));
    // With memory back the list grows. Both "last" are now past their listed occurrence, which
    // leaves exactly the 500 single letters.
    EXPECT_EQ(Scan(dictionary, chunk).size(), 500u);
}

// The constructor must survive a failed allocation and leave the list at capacity 0. Growing from
// there is a case of its own, since doubling zero gives zero.
TEST_F(TextScanTest, ADictionaryBuiltWithoutHitArraysGrowsThem) {
    MemFaultSet({1, true});
    auto dictionary = std::make_unique<TermDictionary>();
    // Memory is available again before the term is added, so only the hit arrays are missing.
    MemFaultReset();
    ASSERT_EQ(dictionary->hits.capacity, 0);
    ASSERT_EQ(dictionary->AddTerm("b", -1), 1);
    EXPECT_EQ(Scan(*dictionary, "a b c b"), (Hits{{2, 1}, {6, 1}}));
}

// Moves the failing allocation one further each round until a scan finishes without reaching it,
// so each allocation the scan makes has failed once. This is done for a single failure and for one
// that persists.
TEST_F(TextScanTest, EveryAllocationFailureLeavesTheScanConsistent) {
    std::string chunk;
    for (int i = 0; i < 300; ++i) {
        chunk += "one two three ";
    }
    for (bool persistent : {false, true}) {
        for (long failAt = 1;; ++failAt) {
            SCOPED_TRACE(testing::Message()
                         << "fail at " << failAt << ", persistent " << persistent);
            TermDictionary dictionary;
            ASSERT_EQ(dictionary.AddTerm("two", -1), 1);
            // The chunk has 300 "two", all hits, and 300 "three", of which only occurrence 150 is
            // one: 301 hits in the first full scan.
            ASSERT_EQ(dictionary.AddTerm("three", 150), 1);
            MemFaultSet({failAt, persistent});
            Hits hits = Scan(dictionary, chunk);
            bool injected = MemFaultInjected() > 0;
            MemFaultReset();
            // Either the whole chunk was scanned, or nothing of it was counted, or it was
            // counted and its hits given up.
            int32_t counted = dictionary.FindTerm("three")->occurrenceCount;
            if (!hits.empty()) {
                EXPECT_EQ(hits.size(), 301u);
                EXPECT_EQ(counted, 300);
            } else {
                // A value between 0 and 300 would mean the scan stopped halfway, and every later
                // occurrence number would be off.
                EXPECT_TRUE(counted == 0 || counted == 300) << counted;
            }
            // If nothing was counted, this is the first pass over the text and occurrence 150 is
            // still ahead. If the chunk was counted, "three" now runs from 300 to 599 and only the
            // 300 "two" are left.
            EXPECT_EQ(Scan(dictionary, chunk).size(), counted == 0 ? 301u : 300u);
            // No failure was injected, so failAt is already greater than the number of allocations
            // in a scan and larger values would bring nothing new.
            if (!injected) {
                break;
            }
        }
    }
}

// Like SplitCase, with the rules to split by. Positions and lengths are still in bytes, not
// characters.
struct CharacterCase {
    const char* name;
    WordRules rules;
    std::string text;
    std::vector<std::string> terms; // every occurrence
    Hits hits;
};

// Words by character: letters, marks and numbers belong to words, every other character
// separates them; ASCII keeps the byte rules.
TEST_F(TextScanTest, CharacterRulesSplitUtf8AndWindows1252Text) {
    const WordRules utf8 = WordRules::Utf8;
    const WordRules cp1252 = WordRules::Windows1252;
    // In the first case five Greek letters take ten bytes, so the space is at 10 and the second
    // word at 11. In the second the quotation mark fills bytes 4 to 6 and "s" stands at 7. The
    // full stop keeps looking for an ASCII letter or digit, so in "x." before a Greek letter it
    // separates. The curly double quotes, part of the word under the byte rules, separate under
    // the 1252 rules.
    const CharacterCase cases[] = {
        {"Greek: CE 91 is a letter's second byte, no split",
         utf8,
         "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1 \xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1",
         {"\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1", "\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1"},
         {{0, 10}, {11, 8}}},
        {"right single quotation mark", utf8, "Rust\xE2\x80\x99s", {"Rust", "s"}, {{0, 4}, {7, 1}}},
        {"no-break space", utf8, "budget\xC2\xA0plan", {"budget", "plan"}, {{0, 6}, {8, 4}}},
        {"em dash", utf8, "budget\xE2\x80\x94plan", {"budget", "plan"}, {{0, 6}, {9, 4}}},
        {"pilcrow", utf8, "Python\xC2\xB6", {"Python"}, {{0, 6}}},
        {"ideographic space and full stop",
         utf8,
         "\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x80\x80\xE5\xA4\xA7\xE9\x98\xAA\xE3\x80\x82",
         {"\xE6\x9D\xB1\xE4\xBA\xAC", "\xE5\xA4\xA7\xE9\x98\xAA"},
         {{0, 6}, {9, 6}}},
        {"accented letters and combining marks",
         utf8,
         "na\xC3\xAFve cafe\xCC\x81",
         {"na\xC3\xAFve", "cafe\xCC\x81", "cafe"},
         {{0, 6}, {7, 6}}},
        {"numbers of other scripts",
         utf8,
         "\xD9\xA3\xD9\xA4 \xE2\x85\xA0",
         {"\xD9\xA3\xD9\xA4", "\xE2\x85\xA0"},
         {{0, 4}, {5, 3}}},
        {"a symbol of four bytes",
         utf8,
         "a\xF0\x9F\x98\x80"
         "b",
         {"a", "b"},
         {{0, 1}, {5, 1}}},
        {"a letter of four bytes", utf8, "\xF0\x90\x90\x80x", {"\xF0\x90\x90\x80x"}, {{0, 5}}},
        {"bytes that begin no sequence belong to words",
         utf8,
         "a\xFF"
         "b \x80 \xC0\xAF \xED\xA0\x80 \xE2\x80",
         {"a\xFF"
          "b",
          "\x80", "\xC0\xAF", "\xED\xA0\x80", "\xE2\x80"},
         {{0, 3}, {4, 1}, {6, 2}, {9, 3}, {13, 2}}},
        {"a sequence cut by the chunk's end is no separator",
         utf8,
         "budget\xE2\x80",
         {"budget", "budget\xE2\x80"},
         {{0, 8}}},
        {"ASCII keeps its rules",
         utf8,
         "3.14 .net e-mail foo_bar a\x7F"
         "b end.",
         {"3.14", ".net", "e", "mail", "foo", "bar",
          "a\x7F"
          "b",
          "end"},
         {{0, 4}, {5, 4}, {10, 1}, {12, 4}, {17, 3}, {21, 3}, {25, 3}, {29, 3}}},
        {"a full stop before a letter outside ASCII",
         utf8,
         "x.\xCE\xB1",
         {"x", "\xCE\xB1"},
         {{0, 1}, {2, 2}}},
        {"1252: curly double quotes",
         cp1252,
         "\x93"
         "budget\x94",
         {"budget"},
         {{1, 6}}},
        {"1252: dashes, ellipsis, no-break space",
         cp1252,
         "budget\x97plan\x96x\x85y\xA0z",
         {"budget", "plan", "x", "y", "z"},
         {{0, 6}, {7, 4}, {12, 1}, {14, 1}, {16, 1}}},
        {"1252: letters, numbers and modifiers",
         cp1252,
         "caf\xE9 \xB2 \x88 \x9A",
         {"caf\xE9", "\xB2", "\x88", "\x9A"},
         {{0, 4}, {5, 1}, {7, 1}, {9, 1}}},
        {"1252: symbols and undefined bytes",
         cp1252,
         "a\x99"
         "b\x81"
         "c\x80"
         "d",
         {"a", "b", "c", "d"},
         {{0, 1}, {2, 1}, {4, 1}, {6, 1}}},
        {"1252: curly single quotes", cp1252, "\x91quoted\x92", {"quoted"}, {{1, 6}}},
    };
    for (const CharacterCase& c : cases) {
        SCOPED_TRACE(c.name);
        TermDictionary dictionary;
        for (const std::string& term : c.terms) {
            ASSERT_EQ(dictionary.AddTerm(term.c_str(), -1), 1);
        }
        EXPECT_EQ(Scan(dictionary, c.text, c.rules), c.hits);
    }
}

// The hits of a chunk as the model finds them, for terms matching every occurrence.
Hits ModelHits(const TermDictionary& dictionary, const std::string& chunk, WordRules rules) {
    reference::Terms model;
    for (const TermEntry* entry = dictionary.entries; entry; entry = entry->next) {
        model.Add(entry->text, -1);
    }
    return Expected(model.Scan(chunk, 0, ModelRules(rules)));
}

// Characters of several bytes at every place of the 64-byte blocks, of the 2 KiB windows and
// of the end of the part read in place: the masks patched block by block give the words the
// model gives, with or without AVX2.
TEST_F(TextScanTest, CharacterMasksHoldAcrossBlocksAndWindows) {
    // The model's character rules are checked first, since a comparison with a faulty model would
    // prove nothing.
    ASSERT_EQ(reference::CharacterRulesError(), "");
    const std::vector<std::string> pieces = {"\xCE\x91\xCE\xB2",
                                             "\xE2\x80\x92",
                                             "\xE2\x80\x94",
                                             "\xC2\xA0",
                                             "\xF0\x9F\x98\x80",
                                             "\xF0\x90\x90\x80",
                                             "\xE6\x9D\xB1",
                                             "\xFF",
                                             "\x80\x80",
                                             "ab",
                                             ".",
                                             " ",
                                             "x.y"};
    // The seed is fixed, so the same chunks come up on every run and a failure can be repeated.
    std::mt19937 random(17);
    for (WordRules rules : {WordRules::Utf8, WordRules::Windows1252}) {
        for (int level : {0, 1, 2}) {
            AllowVectors allow(level);
            // Each further byte of lead shifts the whole text by one, and 70 steps carry every
            // piece past all 64 places of a block.
            for (size_t lead = 0; lead < 70; ++lead) {
                SCOPED_TRACE(testing::Message() << "rules " << static_cast<int>(rules)
                                                << ", vectors " << level << ", lead " << lead);
                std::string chunk(lead, 'q');
                std::vector<std::string> words;
                // 2200 bytes reach beyond the first 2048, so a window boundary falls inside the
                // text as well.
                while (chunk.size() < 2200 + lead) {
                    std::string word;
                    // The loop counts down to 0 inclusive, which gives one to four pieces.
                    for (int k = random() % 4; k >= 0; --k) {
                        word += pieces[random() % pieces.size()];
                    }
                    // Nothing is put between the words, so separators come only from the pieces
                    // themselves. An entry may hold a separator or run into its neighbour and then
                    // not match; the model settles which do.
                    chunk += word;
                    words.push_back(word);
                }
                TermDictionary dictionary;
                for (size_t i = 0; i < words.size(); i += 3) {
                    dictionary.AddTerm(words[i].c_str(), -1);
                }
                // The leading run is a term too. It is found only if the first piece after it
                // starts with a separator.
                dictionary.AddTerm(std::string(lead, 'q').c_str(), -1);
                ASSERT_EQ(Scan(dictionary, chunk, rules), ModelHits(dictionary, chunk, rules));
                // The end of the chunk now slides from byte 100 to 169, across a block boundary,
                // and may cut a character in two.
                const std::string shorter = chunk.substr(0, 100 + lead);
                ASSERT_EQ(Scan(dictionary, shorter, rules), ModelHits(dictionary, shorter, rules));
            }
        }
    }
}

// Each vector form of the block mask, whole, with its high bytes and in halves, against the
// plain one, and the plain one against the delimiter test.
TEST_F(TextScanTest, BlockMasksAgreeWithTheDelimiterTest) {
    std::mt19937 random(3);
    // Bytes next to or inside the class boundaries, with the full stop among them. Purely random
    // bytes would seldom put a full stop before a letter.
    const unsigned char interesting[] = {'a',  'Z',  '0',  '9',  '.',  ' ',  '-', '_', 0x7F, 0x80,
                                         0x91, 0x92, 0x93, 0xE9, 0xFF, 0x00, '@', '`', '{'};
    // One byte more than the 64 that are masked: a full stop at byte 63 is judged by the byte
    // after it.
    unsigned char block[65];
    for (int round = 0; round < 20000; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        for (unsigned char& byte : block) {
            byte = round % 2 ? static_cast<unsigned char>(random())
                             : interesting[random() % sizeof interesting];
        }
        uint64_t plain = word_mask::WordMaskPortable(block);
        for (uint32_t i = 0; i < 64; ++i) {
            // Bit i stands for byte i and is set for a byte that belongs to a word, so it is the
            // opposite of the delimiter test.
            ASSERT_EQ((plain >> i) & 1, IsWordDelimiter(i, block, 65) ? 0u : 1u) << "byte " << i;
        }
        const uint64_t high = word_mask::HighBytesPortable(block);
        word_mask::MaskParts<uint64_t> highs{};
#ifdef __SSE2__
        // When the build already targets SSE2 there is nothing to ask. Otherwise the processor is
        // asked at run time, and the check is skipped if it has none.
        const bool sse2 = true;
#elif defined(TQ_WORD_MASK_SSE2_AT_RUN_TIME)
        const bool sse2 = word_mask::HaveSse2();
#endif
#if defined(__SSE2__) || defined(TQ_WORD_MASK_SSE2_AT_RUN_TIME)
        if (sse2) {
            ASSERT_EQ(word_mask::sse2::WordMask(block), plain);
            // The outer parentheses are needed because the comma between the template arguments
            // would otherwise split the macro's arguments. The call also fills highs, which the
            // next line checks.
            ASSERT_EQ((word_mask::sse2::BlockMask<uint64_t, true>(block, &highs).part[0]), plain);
            ASSERT_EQ(highs.part[0], high);
        }
#endif
#ifdef TQ_WORD_MASK_AVX2
        if (word_mask::HaveAvx2()) {
            ASSERT_EQ(word_mask::avx2::WordMask(block), plain);
            ASSERT_EQ((word_mask::avx2::BlockMask<uint64_t, true>(block, &highs).part[0]), plain);
            ASSERT_EQ(highs.part[0], high);
            // The halves a 32-bit build's edge kernel works in.
            const word_mask::MaskParts<uint32_t> halves =
                word_mask::avx2::BlockMask<uint32_t>(block);
            // The low half covers bytes 0 to 31 and the high half bytes 32 to 63.
            ASSERT_EQ(halves.part[0], static_cast<uint32_t>(plain));
            ASSERT_EQ(halves.part[1], static_cast<uint32_t>(plain >> 32));
        }
#endif
    }
}

// Text made of the bytes that matter to the rules, words repeating so that terms recur.
std::string RandomText(std::mt19937& random, size_t length, const std::vector<std::string>& words) {
    static const char* separators[] = {" ",    " ",    " ",  ". ", ".",  "-",     "_",     "'",
                                       "\x91", "\x92", ", ", "\n", "..", " \x93", "\x94 ", "/"};
    std::string text;
    while (text.size() < length) {
        text += words[random() % words.size()];
        text += separators[random() % (sizeof separators / sizeof *separators)];
    }
    // The loop overshoots by part of a word or separator, and cutting to the exact length may end
    // the text in the middle of a word.
    text.resize(length);
    return text;
}

// Every seventh word may be up to 40 bytes long, the others up to 9. Words may contain full stops,
// and one that ends in a full stop can never match: the stop would need a letter or digit after
// it, which would then be part of the word.
std::vector<std::string> RandomWords(std::mt19937& random, size_t count) {
    static const char alphabet[] = "abcAB19.\x7F\xE9\x93";
    std::vector<std::string> words;
    for (size_t i = 0; i < count; ++i) {
        std::string word;
        size_t length = 1 + random() % (i % 7 == 0 ? 40 : 9);
        for (size_t k = 0; k < length; ++k) {
            // The size of the array includes the closing zero. Leaving it out keeps zero bytes out
            // of the words, which would cut a term short when it is passed as a C string.
            word += alphabet[random() % (sizeof alphabet - 1)];
        }
        words.push_back(word);
    }
    return words;
}

// The scan against the plain reference, over chunks cut at every kind of boundary: the
// 64-byte blocks, the 2 KiB windows and the end of the chunk the scanner reads in place.
TEST_F(TextScanTest, ScansAsTheReferenceDoes) {
    std::mt19937 random(5);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        AllowVectors allow(round % 3);
        // The later rounds' dictionaries are large enough for the filter of two bits a term;
        // every other three rounds cut chunks at the block and window sizes.
        std::vector<std::string> words = RandomWords(random, round < 6 ? 60 : 3000);
        TermDictionary dictionary;
        reference::Terms model;
        // Every second word becomes a term. The others also appear in the text and must not be
        // reported, unless they happen to equal a term.
        for (size_t i = 0; i < words.size(); i += 2) {
            for (int k = 0; k < 3; ++k) {
                // Gives -1, which matches every occurrence, or a number from 0 to 10. A term gets
                // three of these, so repeats and mixtures of -1 with numbers occur.
                int32_t instance = static_cast<int32_t>(random() % 12) - 1;
                ASSERT_EQ(dictionary.AddTerm(words[i].c_str(), instance), 1);
                model.Add(words[i], instance);
            }
        }
        std::string text = RandomText(random, 60000, words);
        const size_t sizes[] = {1, 2, 63, 64, 65, 66, 127, 129, 200, 2047, 2048, 2049, 4200, 9000};
        for (size_t offset = 0; offset < text.size();) {
            size_t size = round / 3 % 2 == 0 ? sizes[random() % (sizeof sizes / sizeof *sizes)]
                                             : 1 + random() % 5000;
            std::string chunk = text.substr(offset, size);
            // Advances by what was actually taken, as the last piece may be shorter than the size
            // asked for.
            offset += chunk.size();
            // Both sides keep their counts from chunk to chunk, so they must be given the same
            // chunks in the same order. The test stops at the first difference, because later
            // results could differ merely as a consequence.
            ASSERT_EQ(Scan(dictionary, chunk), Expected(model.Scan(chunk)))
                << "chunk at " << offset - chunk.size() << " of " << chunk.size() << " bytes";
        }
    }
}

// UTF-8 of a code point, whatever it is: surrogates and values past U+10FFFF included, which
// no well-formed text holds.
std::string Encode(uint32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | cp >> 6);
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | cp >> 12);
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        // The mask keeps the first byte within 0xF0 to 0xF7 even for values too large for Unicode,
        // so no bits spill into the marker.
        out += char(0xF0 | ((cp >> 18) & 0x07));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
    return out;
}

// A character for random text: mostly letters and the characters that matter to the rules,
// now and then any code point or a byte that begins no sequence.
std::string RandomCharacter(std::mt19937& random, WordRules rules) {
    static const char* const common[] = {"a",
                                         "Z",
                                         "7",
                                         ".",
                                         " ",
                                         "-",
                                         "_",
                                         "\x7F",
                                         "\xC3\xA9",
                                         "\xCE\x91",
                                         "\xCE\xB8",
                                         "\xE6\x9D\xB1",
                                         "\xCC\x81",
                                         "\xD9\xA3",
                                         "\xC2\xA0",
                                         ", ",
                                         "\xE2\x80\x94",
                                         "\xE2\x80\x99",
                                         "\xE3\x80\x80",
                                         "\xF0\x9F\x98\x80",
                                         "\xF0\x90\x90\x80",
                                         "\xC2\xB6",
                                         "\xE2\x80",
                                         "\xFF"};
    if (rules == WordRules::Windows1252) {
        // Two times out of three a small letter, otherwise any of the 256 byte values. One byte is
        // one character here.
        return std::string(1, char(random() % 3 ? 'a' + random() % 26 : random() % 256));
    }
    switch (random() % 8) {
    case 0:
        // One draw in eight is any code point below 0x110000, surrogates included.
        return Encode(random() % 0x110000);
    case 1:
        // A lone byte from the upper half. It may still join with the bytes drawn next and form a
        // sequence, so what it means is known only from the finished text.
        return std::string(1, char(0x80 + random() % 0x80));
    default:
        return common[random() % (sizeof common / sizeof *common)];
    }
}

// The scan by character against the model: random text of every kind of character, terms
// with numbered occurrences, chunks of every length, cut anywhere (inside characters too).
TEST_F(TextScanTest, ScansByCharacterAsTheReferenceDoes) {
    ASSERT_EQ(reference::CharacterRulesError(), "");
    std::mt19937 random(23);
    for (int round = 0; round < 12; ++round) {
        const WordRules rules = round % 2 ? WordRules::Windows1252 : WordRules::Utf8;
        SCOPED_TRACE(testing::Message() << "round " << round);
        // The rules alternate with each round, so the level changes every second one. Over rounds
        // 0 to 5 both rules meet all three levels, and rounds 6 to 11 repeat this with longer
        // chunks.
        AllowVectors allow(round / 2 % 3);
        std::string text;
        while (text.size() < 30000) {
            text += RandomCharacter(random, rules);
        }
        // Terms among the words the model finds, so that they recur.
        const std::vector<std::string> words = reference::WordsOf(text, ModelRules(rules));
        TermDictionary dictionary;
        reference::Terms model;
        for (size_t i = 0; i < words.size(); i += 3) {
            int32_t instance = static_cast<int32_t>(random() % 6) - 1;
            // Both must give the same answer, whatever it is, so that they hold the same terms
            // afterwards. A zero byte separates words under both rules, so no word contains one
            // and the C string carries it whole.
            ASSERT_EQ(dictionary.AddTerm(words[i].c_str(), instance),
                      model.Add(words[i], instance));
        }
        for (size_t offset = 0; offset < text.size();) {
            // The early rounds use chunks of up to 300 bytes, where ends and cut characters are
            // frequent; the later ones go up to 5000 and so span several windows.
            const size_t size = round < 6 ? 1 + random() % 300 : 1 + random() % 5000;
            std::string chunk = text.substr(offset, size);
            offset += chunk.size();
            ASSERT_EQ(Scan(dictionary, chunk, rules),
                      Expected(model.Scan(chunk, 0, ModelRules(rules))))
                << "chunk at " << offset - chunk.size() << " of " << chunk.size() << " bytes";
        }
    }
}

} // namespace
