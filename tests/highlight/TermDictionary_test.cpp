// Term dictionary: hashing, instance lists, occurrence counting, the index, memory failures.
#include "highlight/TermDictionary.h"
#include "base/Memory.h"
#include "reference/Terms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Exercises a dictionary that counts the occurrences of each term and tells which of them are
// hits. Instance numbers start at 0 and are stored one higher, with a stored 0 for "every
// occurrence", so the expected lists here look shifted by one. TestOccurrence moves a term's count
// forward, which makes the order of additions and tests part of every case. Answers are checked
// against written patterns, or against a reference model given the same calls. Memory failures are
// switched on through shared state, which has to be reset before later steps may allocate.
std::vector<int32_t> StoredInstances(const TermEntry* entry) {
    return std::vector<int32_t>(entry->instances, entry->instances + entry->instanceCount);
}

// Follows the next links from the head, so the result is in list order, newest term first, and
// repeats a text if the list ever held it twice.
std::vector<std::string> ListTexts(const TermDictionary& dictionary) {
    std::vector<std::string> texts;
    for (const TermEntry* entry = dictionary.entries; entry; entry = entry->next) {
        texts.push_back(entry->text);
    }
    return texts;
}

// Every test leaves the heap as it found it.
struct TermDictionaryTest : ::testing::Test {
    void SetUp() override { liveBefore = MemLiveBlocks(); }
    void TearDown() override {
        // A test that stops at a failed assertion may leave refusals switched on; without this
        // reset they would carry over into the next test.
        MemFaultReset();
        EXPECT_EQ(MemLiveBlocks(), liveBefore) << "blocks leaked";
    }
    long liveBefore = 0;
};

// The two 8-bit lanes walked over the text, with the permutation the dictionary uses.
uint16_t ReferenceHash(const std::string& text) {
    unsigned high = 0;
    // The low lane starts at the first byte plus one, wrapped to 8 bits: 0x61 gives 0x62, and 0xFF
    // gives 0, which makes both lanes equal for a text that begins with 0xFF. Empty text has no
    // first byte and starts at 1.
    unsigned low = text.empty() ? 1 : (static_cast<unsigned char>(text[0]) + 1) & 0xFF;
    // Reading the bytes as unsigned keeps the index between 0 and 255; as a signed char, 0xE9
    // would be negative and reach before the table.
    for (unsigned char byte : text) {
        high = HashPermutation[high ^ byte];
        low = HashPermutation[low ^ byte];
    }
    return static_cast<uint16_t>(high << 8 | low);
}

// A set drops repeats, so a size of 256 means that no value occurs twice. A repeated value would
// let two different lane states fall together.
TEST_F(TermDictionaryTest, HashPermutationHoldsEveryByteOnce) {
    std::set<unsigned> values(HashPermutation, HashPermutation + 256);
    EXPECT_EQ(values.size(), 256u);
}

TEST_F(TermDictionaryTest, TermHashRunsTwoLanesOverUnsignedBytes) {
    // For the text \xFF both lanes start at 0 and look up entry 0xFF, so the expected hash has
    // this value in both halves.
    const unsigned p255 = HashPermutation[0xFF];
    struct Case {
        const char* name;
        std::string text;
        uint16_t expected;
    } cases[] = {
        {"empty text: low lane starts at 1", "", 1},
        {"first byte 0xFF: low lane starts at 0", "\xFF", static_cast<uint16_t>(p255 << 8 | p255)},
        {"one letter", "a",
         static_cast<uint16_t>(HashPermutation[0x61] << 8 | HashPermutation[0x62 ^ 0x61])},
        {"upper half bytes", "caf\xE9\x93\x94", ReferenceHash("caf\xE9\x93\x94")},
        {"longer text", "internationalization", ReferenceHash("internationalization")},
    };
    // The short texts have their hash worked out by hand from the table, which checks the starting
    // values without ReferenceHash. For "a" the lanes look up 0x61 and 0x62 ^ 0x61 = 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TermDictionary::TermHash(c.text.c_str()), c.expected);
    }
}

TEST_F(TermDictionaryTest, ComparesTextsByteForByteWithCase) {
    struct Case {
        const char* added;
        const char* probed;
        bool found;
    } cases[] = {
        {"Apple", "apple", false},  {"apple", "Apple", false}, {"Apple", "Apple", true},
        {"apple", "apple ", false}, {"apple", "appl", false},  {"caf\xE9", "caf\xC9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.added) + " / " + c.probed);
        TermDictionary dictionary;
        ASSERT_EQ(dictionary.AddTerm(c.added, -1), 1);
        EXPECT_EQ(dictionary.FindTerm(c.probed) != nullptr, c.found);
        // The term was added with -1, so any occurrence would be a hit; null can only mean that
        // the text was not found.
        EXPECT_EQ(dictionary.TestOccurrence(c.probed) != nullptr, c.found);
    }
}

TEST_F(TermDictionaryTest, EntriesOwnTheirTextAndRunNewestFirst) {
    TermDictionary dictionary;
    // An array, not a pointer to a literal, because the test changes it after the term has been
    // added.
    char text[] = "pear";
    ASSERT_EQ(dictionary.AddTerm("apple", 0), 1);
    ASSERT_EQ(dictionary.AddTerm(text, 0), 1);
    ASSERT_EQ(dictionary.AddTerm("plum", 0), 1);
    ASSERT_EQ(dictionary.AddTerm("apple", 3), 1); // an update moves nothing
    // The caller's buffer now reads bear. The entry must still read pear, which it would not if it
    // had kept the pointer.
    text[0] = 'b';
    EXPECT_EQ(ListTexts(dictionary), (std::vector<std::string>{"plum", "pear", "apple"}));
    for (const TermEntry* entry = dictionary.entries; entry; entry = entry->next) {
        SCOPED_TRACE(entry->text);
        EXPECT_EQ(entry->hash, TermDictionary::TermHash(entry->text));
        EXPECT_EQ(entry->occurrenceCount, 0);
    }
    EXPECT_NE(dictionary.FindTerm("pear"), nullptr);
    EXPECT_EQ(dictionary.FindTerm("bear"), nullptr);
}

// A script of additions and occurrence tests for one word, in the order given.
struct Step {
    // Add calls AddTerm with the number; Hit and Miss each stand for one TestOccurrence call and
    // the answer expected from it.
    enum Kind { Add, Hit, Miss } kind;
    int32_t instance; // for Add
};

struct InstanceCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<int32_t> stored; // at the end
    int32_t occurrenceCount;     // at the end
};

std::vector<Step> Adds(std::initializer_list<int32_t> instances) {
    std::vector<Step> steps;
    for (int32_t instance : instances) {
        steps.push_back({Step::Add, instance});
    }
    return steps;
}

// H expects a hit and any other character a miss, so "--H" means that the third occurrence is the
// first hit. The 0 in these steps is not used.
std::vector<Step> Occurrences(const char* pattern) {
    std::vector<Step> steps;
    for (const char* p = pattern; *p; ++p) {
        steps.push_back({*p == 'H' ? Step::Hit : Step::Miss, 0});
    }
    return steps;
}

// Takes the first list by value and returns it extended, so calls can be nested to alternate
// additions and tests.
std::vector<Step> Then(std::vector<Step> first, const std::vector<Step>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST_F(TermDictionaryTest, InstanceListsDecideWhichOccurrencesAreHits) {
    // In "added below the count so far never hits", number 2 is stored as 3 and hits on the third
    // of four tests. Then 1 and 6 are stored as 2 and 7; with the count at 4 the 2 has been
    // passed, and the next three tests reach 7, where the last one hits. A term with -1 is not
    // counted, so in the final case the count stays at 3.
    const InstanceCase cases[] = {
        {"0 then 2: first and third", Then(Adds({0, 2}), Occurrences("H-H-")), {1, 3}, 4},
        {"-1: every occurrence, not counted", Then(Adds({-1}), Occurrences("HHHH")), {0}, 0},
        {"3 then -1", Then(Adds({3, -1}), Occurrences("HHH")), {0}, 0},
        {"-1 then 3", Then(Adds({-1, 3}), Occurrences("HHH")), {0, 4}, 0},
        {"5 then 2: kept ascending, both hit",
         Then(Adds({5, 2}), Occurrences("--H--H-")),
         {3, 6},
         7},
        {"the same number twice is kept once", Then(Adds({2, 2}), Occurrences("--H--")), {3}, 5},
        {"1, 3 then 2", Then(Adds({1, 3, 2}), Occurrences("-HHH-")), {2, 3, 4}, 5},
        {"descending", Then(Adds({4, 2, 0}), Occurrences("H-H-H-")), {1, 3, 5}, 6},
        {"added after counting began",
         Then(Then(Adds({0}), Occurrences("H--")), Then(Adds({1, 4}), Occurrences("-H-"))),
         {1, 2, 5},
         6},
        {"added below the count so far never hits",
         Then(Then(Adds({2}), Occurrences("--H-")), Then(Adds({1, 6}), Occurrences("--H"))),
         {2, 3, 7},
         7},
        {"added before the next hit, after counting began",
         Then(Then(Adds({1, 6}), Occurrences("-H-")), Then(Adds({4, 3}), Occurrences("HH-H-"))),
         {2, 4, 5, 7},
         8},
        {"a larger number after a passed one",
         Then(Then(Adds({0}), Occurrences("H-")), Then(Adds({2}), Occurrences("H-"))),
         {1, 3},
         4},
        {"-1 after counting began",
         Then(Then(Adds({1}), Occurrences("-H-")), Then(Adds({-1}), Occurrences("HH"))),
         {0},
         3},
    };
    for (const InstanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        TermDictionary dictionary;
        // Counted from 1, to match the stored numbers when a failure names the occurrence.
        int occurrence = 0;
        for (const Step& step : c.steps) {
            if (step.kind == Step::Add) {
                ASSERT_EQ(dictionary.AddTerm("word", step.instance), 1);
                continue;
            }
            ++occurrence;
            TermEntry* hit = dictionary.TestOccurrence("word");
            EXPECT_EQ(hit != nullptr, step.kind == Step::Hit) << "occurrence " << occurrence;
            if (hit) {
                // A hit hands back the term's own entry, not a copy.
                EXPECT_EQ(hit, dictionary.FindTerm("word"));
            }
        }
        const TermEntry* entry = dictionary.FindTerm("word");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(StoredInstances(entry), c.stored);
        EXPECT_EQ(entry->occurrenceCount, c.occurrenceCount);
        // Adding the same word again must extend its one entry; a second entry could hide behind
        // the first in a lookup.
        EXPECT_EQ(ListTexts(dictionary).size(), 1u);
    }
}

// Numbers added while a term is being counted, against the model: the next hit must follow
// additions made before counting began, between hits and after the last one.
TEST_F(TermDictionaryTest, NumbersAddedWhileCountingAnswerAsTheModel) {
    struct Case {
        const char* name;
        // Each step adds its numbers, then tests the word that many times.
        std::vector<std::pair<std::vector<int32_t>, int>> steps;
    };
    // In "extended after the list ran out of hits", 2 hits within the first five tests. Then 3 is
    // already passed and 7 is still ahead, so occurrences 5 and 6 miss. After 9 is added, the last
    // three tests cover 7, 8 and 9, and hit on the first and last.
    const Case cases[] = {
        {"ascending, all before counting", {{{0, 1, 2, 5, 9}, 12}}},
        {"ascending, extended between hits", {{{1, 3}, 3}, {{4, 6}, 2}, {{7}, 4}}},
        {"extended after the last hit", {{{0}, 3}, {{5}, 3}, {{6, 8}, 5}}},
        {"extended after the list ran out of hits", {{{2}, 5}, {{3, 7}, 2}, {{9}, 3}}},
        {"a smaller number after the next hit", {{{4}, 1}, {{2, 6}, 8}}},
        {"duplicates of the next hit", {{{3, 3}, 2}, {{3, 5}, 6}}},
        {"below the count, then above", {{{1}, 4}, {{0, 2, 4}, 3}, {{8}, 5}}},
        {"every occurrence, then numbers", {{{2}, 2}, {{-1}, 2}, {{1, 5}, 4}}},
        {"numbers below -1 first", {{{-7}, 2}, {{-3, 3, 4}, 3}, {{6}, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TermDictionary dictionary;
        reference::Terms model;
        int occurrence = 0;
        for (const auto& step : c.steps) {
            for (int32_t instance : step.first) {
                // Numbers below -1 must be refused by both sides. In the last case the word is not
                // in the dictionary at all while its first two occurrences are tested.
                ASSERT_EQ(dictionary.AddTerm("word", instance),
                          model.Add("word", instance) ? 1 : 0);
            }
            // The occurrence number runs on across the steps, so a failure message gives the place
            // counted from the start of the case.
            for (int i = 0; i < step.second; ++i, ++occurrence) {
                EXPECT_EQ(dictionary.TestOccurrence("word") != nullptr, model.Test("word"))
                    << "occurrence " << occurrence;
            }
        }
    }
}

// A restart numbers the occurrences again from the first, wherever counting stood, with the
// lists as they are: the hits of a second pass are those of the first.
TEST_F(TermDictionaryTest, RestartedCountsGiveTheSameHitsAgain) {
    const std::vector<std::vector<int32_t>> lists = {{0, 2},    {5, 2}, {-1},
                                                     {1, 3, 2}, {9},    {6, 1, 6}};
    for (const std::vector<int32_t>& list : lists) {
        // The restart comes before any test, after one, midway and after a full pass. For the list
        // 5, 2 a stop after 3 tests is just past the hit at 2, so the next hit must go back from 5
        // to 2.
        for (int stopAt : {0, 1, 3, 12}) {
            SCOPED_TRACE(::testing::Message() << "list of " << list.size() << " starting "
                                              << list[0] << ", restarted after " << stopAt);
            TermDictionary dictionary;
            for (int32_t instance : list) {
                ASSERT_EQ(dictionary.AddTerm("word", instance), 1);
            }
            std::string fresh;
            // Twelve tests go past 9, the largest number in the lists, so a pass covers every hit
            // and some misses after it.
            for (int i = 0; i < 12; ++i) {
                fresh += dictionary.TestOccurrence("word") ? 'H' : '-';
            }
            dictionary.RestartCounts();
            for (int i = 0; i < stopAt; ++i) {
                dictionary.TestOccurrence("word");
            }
            dictionary.RestartCounts();
            EXPECT_EQ(dictionary.FindTerm("word")->occurrenceCount, 0);
            std::string again;
            for (int i = 0; i < 12; ++i) {
                again += dictionary.TestOccurrence("word") ? 'H' : '-';
            }
            EXPECT_EQ(again, fresh);
        }
    }
}

// The longest list a term can carry, in ascending order, counted through to its end.
TEST_F(TermDictionaryTest, TheLongestListIsFollowedToItsEnd) {
    TermDictionary dictionary;
    for (int32_t i = 0; i < kMaxInstances; ++i) {
        // Only even numbers are added, so hits and misses alternate and a place in the list that
        // sticks or skips shows at the next occurrence.
        ASSERT_EQ(dictionary.AddTerm("x", 2 * i), 1) << i;
    }
    int32_t hits = 0;
    // The ten extra occurrences lie beyond the last number and must all miss, which covers reading
    // on after the list's end.
    for (int32_t occurrence = 0; occurrence < 2 * kMaxInstances + 10; ++occurrence) {
        bool expected = occurrence % 2 == 0 && occurrence < 2 * kMaxInstances;
        bool hit = dictionary.TestOccurrence("x") != nullptr;
        hits += hit;
        if (hit != expected) {
            // Stops at the first mismatch; one slip would otherwise be reported for most of the
            // occurrences that follow.
            FAIL() << "occurrence " << occurrence;
        }
    }
    EXPECT_EQ(hits, kMaxInstances);
}

TEST_F(TermDictionaryTest, OddInputsGetClearAnswers) {
    TermDictionary dictionary;
    // Null is refused as a term and found nowhere, yet it hashes to 1 like empty text.
    EXPECT_EQ(dictionary.AddTerm(nullptr, 0), 0);
    EXPECT_EQ(dictionary.FindTerm(nullptr), nullptr);
    EXPECT_EQ(dictionary.TestOccurrence(nullptr), nullptr);
    EXPECT_EQ(TermDictionary::TermHash(nullptr), 1);
    // Below -1 no occurrence is named, and INT32_MAX + 1 cannot be stored.
    EXPECT_EQ(dictionary.AddTerm("small", -2), 0);
    EXPECT_EQ(dictionary.AddTerm("small", INT32_MIN), 0);
    EXPECT_EQ(dictionary.AddTerm("big", INT32_MAX), 0);
    // The refused additions must not leave an entry without numbers behind.
    EXPECT_EQ(dictionary.entries, nullptr);
    // The largest number that fits: it is stored as INT32_MAX. One more is refused, and the
    // existing list stays as it was.
    EXPECT_EQ(dictionary.AddTerm("big", INT32_MAX - 1), 1);
    EXPECT_EQ(StoredInstances(dictionary.FindTerm("big")), std::vector<int32_t>{INT32_MAX});
    EXPECT_EQ(dictionary.AddTerm("big", INT32_MAX), 0);
    EXPECT_EQ(dictionary.FindTerm("big")->instanceCount, 1);

    // Unlike null, empty text is a term like any other and can be found again.
    ASSERT_EQ(dictionary.AddTerm("", 0), 1);
    const TermEntry* empty = dictionary.FindTerm("");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->hash, 1);
    EXPECT_EQ(dictionary.entries, empty);
}

TEST_F(TermDictionaryTest, ClearTermsEmptiesTheDictionaryForReuse) {
    TermDictionary dictionary;
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(dictionary.AddTerm(("t" + std::to_string(i)).c_str(), i), 1);
    }
    dictionary.ClearTerms();
    EXPECT_EQ(dictionary.entries, nullptr);
    EXPECT_EQ(dictionary.FindTerm("t7"), nullptr);
    // The earlier t7 had number 7 and would hit only on its eighth occurrence. A hit on the first
    // shows that the old list went with the old entry.
    ASSERT_EQ(dictionary.AddTerm("t7", -1), 1);
    EXPECT_NE(dictionary.TestOccurrence("t7"), nullptr);
    EXPECT_EQ(dictionary.FindTerm("t8"), nullptr);
}

// The list walk compares hashes first; texts that share a hash must still be told apart.
TEST_F(TermDictionaryTest, TextsSharingTheirHashStayDistinct) {
    // The 26 * 26 * 26 = 17576 three-letter texts are grouped by their 16-bit hash, and only
    // groups of two or more are kept.
    std::map<uint16_t, std::vector<std::string>> byHash;
    std::string text = "aaa";
    for (char a = 'a'; a <= 'z'; ++a) {
        for (char b = 'a'; b <= 'z'; ++b) {
            for (char c = 'a'; c <= 'z'; ++c) {
                text = {a, b, c};
                byHash[TermDictionary::TermHash(text.c_str())].push_back(text);
            }
        }
    }
    std::vector<std::string> colliding;
    for (const auto& [hash, texts] : byHash) {
        if (texts.size() >= 2) {
            colliding.insert(colliding.end(), texts.begin(), texts.end());
        }
    }
    // Guards the test itself: with hardly any shared hashes the checks below would prove nothing.
    ASSERT_GT(colliding.size(), 1000u);

    TermDictionary dictionary;
    for (size_t i = 0; i < colliding.size(); ++i) {
        // The index serves as the instance number, so each term's list is different and an
        // addition that landed on a text with the same hash would be seen.
        ASSERT_EQ(dictionary.AddTerm(colliding[i].c_str(), static_cast<int32_t>(i)), 1);
    }
    for (size_t i = 0; i < colliding.size(); ++i) {
        const TermEntry* entry = dictionary.FindTerm(colliding[i].c_str());
        ASSERT_NE(entry, nullptr) << colliding[i];
        EXPECT_STREQ(entry->text, colliding[i].c_str());
        EXPECT_EQ(StoredInstances(entry), std::vector<int32_t>{static_cast<int32_t>(i) + 1});
    }
    // AddTerm also answers 1 when it updates an entry, so only the length of the list proves that
    // no two texts were merged.
    EXPECT_EQ(ListTexts(dictionary).size(), colliding.size());
}

TEST_F(TermDictionaryTest, InstanceListStopsGrowingAt32767) {
    TermDictionary dictionary;
    for (int32_t i = 0; i < kMaxInstances; ++i) {
        ASSERT_EQ(dictionary.AddTerm("x", i), 1) << i;
    }
    // The pointer is used again after further additions, so the test also relies on the entry
    // staying in place while its list changes.
    const TermEntry* entry = dictionary.FindTerm("x");
    EXPECT_EQ(entry->instanceCount, kMaxInstances);
    // A full list refuses another number and keeps what it has. Its last stored value equals
    // kMaxInstances because number kMaxInstances - 1 is stored one higher.
    EXPECT_EQ(dictionary.AddTerm("x", 99999), 0);
    EXPECT_EQ(entry->instanceCount, kMaxInstances);
    EXPECT_EQ(entry->instances[kMaxInstances - 1], kMaxInstances);
    // Replacing the list with "every occurrence" works even when it is full, and it makes room
    // again: adding 5 then gives two stored values.
    EXPECT_EQ(dictionary.AddTerm("x", -1), 1);
    EXPECT_EQ(StoredInstances(entry), std::vector<int32_t>{0});
    EXPECT_EQ(dictionary.AddTerm("x", 5), 1);
    EXPECT_EQ(entry->instanceCount, 2);
}

TEST_F(TermDictionaryTest, NoMemoryForANewEntryLeavesTheDictionaryAsItWas) {
    // A new entry takes at least three allocations, and each of the first three is refused in
    // turn. The check for one injected failure proves that the refusal really fell inside AddTerm.
    for (long failAt = 1; failAt <= 3; ++failAt) {
        SCOPED_TRACE(failAt);
        TermDictionary dictionary;
        ASSERT_EQ(dictionary.AddTerm("kept", 0), 1);
        MemFaultSet({failAt, false});
        EXPECT_EQ(dictionary.AddTerm("new", 0), 0);
        EXPECT_EQ(MemFaultInjected(), 1);
        // Allocation is allowed again before the checks, so that they do not themselves run into a
        // refusal.
        MemFaultReset();
        EXPECT_EQ(ListTexts(dictionary), std::vector<std::string>{"kept"});
        EXPECT_EQ(dictionary.FindTerm("new"), nullptr);
        EXPECT_NE(dictionary.FindTerm("kept"), nullptr);
    }
}

TEST_F(TermDictionaryTest, NoMemoryToExtendAListKeepsTheEarlierList) {
    TermDictionary dictionary;
    ASSERT_EQ(dictionary.AddTerm("x", 0), 1);
    // The second value makes refusals go on from the first allocation, so a retry inside AddTerm
    // could not succeed either.
    MemFaultSet({1, true});
    EXPECT_EQ(dictionary.AddTerm("x", 4), 0);
    EXPECT_EQ(StoredInstances(dictionary.FindTerm("x")), std::vector<int32_t>{1});
    // The old list must still count as well as exist: its only number hits on the first occurrence
    // and misses on the second.
    EXPECT_NE(dictionary.TestOccurrence("x"), nullptr);
    EXPECT_EQ(dictionary.TestOccurrence("x"), nullptr);
    // Replacing the list by "every occurrence" needs no memory.
    EXPECT_EQ(dictionary.AddTerm("x", -1), 1);
    EXPECT_EQ(StoredInstances(dictionary.FindTerm("x")), std::vector<int32_t>{0});
    EXPECT_NE(dictionary.TestOccurrence("x"), nullptr);
}

TEST_F(TermDictionaryTest, ConstructionAndEmptyDictionariesTakeLittle) {
    long before = MemLiveBlocks();
    {
        TermDictionary dictionary;
        EXPECT_LE(MemLiveBlocks() - before, 2); // the two hit arrays
        ASSERT_EQ(dictionary.AddTerm("a", 0), 1);
    }
    MemFaultSet({1, true});
    // Built while memory is refused, the dictionary has no hit arrays but is a valid empty one.
    // Once memory is back, terms can be added and tested as usual.
    TermDictionary starved;
    EXPECT_EQ(starved.hits.count, 0);
    EXPECT_EQ(starved.hits.starts, nullptr);
    EXPECT_EQ(starved.hits.lengths, nullptr);
    MemFaultReset();
    ASSERT_EQ(starved.AddTerm("a", -1), 1);
    EXPECT_NE(starved.TestOccurrence("a"), nullptr);
}

// An operation script run against the dictionary and the model at once.
struct Operation {
    std::string text;
    int32_t instance;
};

// The fixed seed gives the same script on every run, so a failure at a given allocation can be
// repeated. With 400 operations on 150 texts, many additions extend an existing term; the numbers
// run from -1 to 6.
std::vector<Operation> MakeScript(unsigned seed, int terms, int operations) {
    std::mt19937 random(seed);
    std::vector<Operation> script;
    for (int i = 0; i < operations; ++i) {
        std::string text = "t" + std::to_string(random() % terms);
        int32_t instance = static_cast<int32_t>(random() % 8) - 1;
        script.push_back({text, instance});
    }
    return script;
}

// The whole dictionary answers as the model does: the same texts newest first, the same
// lists, and the same hits for the next occurrences of every term and of absent words.
void ExpectSameAs(TermDictionary& dictionary, reference::Terms& model) {
    // The model keeps its texts oldest first, the dictionary newest first, hence the reversed
    // copy.
    std::vector<std::string> newestFirst(model.order.rbegin(), model.order.rend());
    ASSERT_EQ(ListTexts(dictionary), newestFirst);
    for (const std::string& text : model.order) {
        SCOPED_TRACE(text);
        const TermEntry* entry = dictionary.FindTerm(text.c_str());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->hash, TermDictionary::TermHash(text.c_str()));
        EXPECT_EQ(StoredInstances(entry), model.terms[text].stored);
        // These tests move the counts on both sides forward by six, so comparing the same pair
        // again would continue from there and not start over.
        for (int occurrence = 0; occurrence < 6; ++occurrence) {
            ASSERT_EQ(dictionary.TestOccurrence(text.c_str()) != nullptr, model.Test(text))
                << "occurrence " << occurrence;
        }
        EXPECT_EQ(entry->occurrenceCount, model.terms[text].occurrenceCount);
    }
    for (const char* absent : {"t", "t-1", "x", "T1", ""}) {
        // The random words of the last test may include t or x as real terms, so a text the model
        // knows is skipped.
        if (model.terms.count(absent) == 0) {
            EXPECT_EQ(dictionary.FindTerm(absent), nullptr) << absent;
        }
    }
}

TEST_F(TermDictionaryTest, EveryAllocationFailureLeavesAConsistentDictionary) {
    const std::vector<Operation> script = MakeScript(7, 150, 400);
    for (bool persistent : {false, true}) {
        // The loop has no bound of its own. It ends with the first run in which nothing was
        // refused, when failAt has gone past the last allocation of the script.
        for (long failAt = 1;; ++failAt) {
            SCOPED_TRACE(testing::Message()
                         << "fail at " << failAt << ", persistent " << persistent);
            // Built before refusals are switched on, so failAt counts from the first allocation
            // made by AddTerm. The pointer lets the dictionary be destroyed inside the loop for
            // the leak check.
            auto dictionary = std::make_unique<TermDictionary>();
            reference::Terms model;
            MemFaultSet({failAt, persistent});
            for (const Operation& operation : script) {
                long refusedBefore = MemFaultInjected();
                int16_t answer = dictionary->AddTerm(operation.text.c_str(), operation.instance);
                if (answer == 1) {
                    // The model receives only the accepted operations. A refused one must leave no
                    // trace, or the comparison below would differ.
                    model.Add(operation.text, operation.instance);
                } else {
                    // The script has no number that would be refused for its value, so an answer
                    // of 0 needs a new memory refusal during this very call.
                    ASSERT_GT(MemFaultInjected(), refusedBefore) << "refused without cause";
                }
            }
            bool injected = MemFaultInjected() > 0;
            MemFaultReset();
            ExpectSameAs(*dictionary, model);
            // A fatal failure in ExpectSameAs returns only from that function; without this test
            // the remaining rounds would repeat the report.
            if (HasFatalFailure()) {
                return;
            }
            dictionary.reset();
            // Checked in every round, so a leak is reported with the allocation that caused it and
            // not just at the end of the test.
            EXPECT_EQ(MemLiveBlocks(), liveBefore);
            if (!injected) {
                break;
            }
        }
    }
}

// Many terms: the index must give exactly the list's answers however its buckets fill.
TEST_F(TermDictionaryTest, ManyTermsAnswerAsFew) {
    std::mt19937 random(11);
    TermDictionary dictionary;
    reference::Terms model;
    std::vector<std::string> texts;
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        // Lengths run from 1 to 20. The shortest texts repeat often among 20000, so new entries
        // and updates are mixed.
        size_t length = 1 + random() % 20;
        for (size_t k = 0; k < length; ++k) {
            text += static_cast<char>('a' + random() % 26);
        }
        int32_t instance = static_cast<int32_t>(random() % 5) - 1;
        ASSERT_EQ(dictionary.AddTerm(text.c_str(), instance), 1);
        model.Add(text, instance);
        texts.push_back(text);
    }
    ExpectSameAs(dictionary, model);
    for (int i = 0; i < 20000; ++i) {
        // The terms are all lower case, so a capital at the end makes a text that cannot be one,
        // though everything before that last byte is a term.
        std::string absent = texts[i] + static_cast<char>('A' + i % 26);
        ASSERT_EQ(dictionary.FindTerm(absent.c_str()), nullptr) << absent;
    }
}

} // namespace
