// Terms of the scripts written without spaces, found inside runs of their characters in
// UTF-8 chunks: where they stand, how their occurrences are numbered, against the model.
#include "highlight/ScanTesting.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace scan_testing;

// Chunks here are UTF-8 unless a case says otherwise.
Hits ScanUtf8(TermDictionary& dictionary, const std::string& chunk,
              WordRules rules = WordRules::Utf8) {
    return Scan(dictionary, chunk, rules);
}

struct UnspacedScanTest : TextScanTest {};

struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> terms; // every occurrence
    Hits hits;
    WordRules rules = WordRules::Utf8;
};

// Each character of these scripts takes three bytes here, but 𠀋 and 𠀌, four.
TEST_F(UnspacedScanTest, TermsStandInsideRuns) {
    const Case cases[] = {
        {"inside a run of kanji and kana", "東京都の予算は大きい", {"予算"}, {{12, 6}}},
        {"at the start of a longer run", "東京都", {"東京"}, {{0, 6}}},
        {"a whole run is found once", "予算 予算", {"予算"}, {{0, 6}, {7, 6}}},
        {"overlapping matches of a term: the leftmost", "あああ", {"ああ"}, {{0, 6}}},
        {"two matches that do not overlap", "ああああ", {"ああ"}, {{0, 6}, {6, 6}}},
        {"different terms overlap", "東京都", {"東京", "京都"}, {{0, 6}, {3, 6}}},
        {"one term the start of another: shorter first",
         "東京都庁",
         {"東京都", "東京"},
         {{0, 6}, {0, 9}}},
        {"a term of many characters",
         "本日は東京都議会議事堂見学会に参加",
         {"東京都議会議事堂見学会"},
         {{9, 33}}},
        {"punctuation ends the run", "予、算。予算", {"予算"}, {{12, 6}}},
        {"Latin letters end the run", "abc東京def", {"東京"}, {{3, 6}}},
        {"a Latin letter before: the run alone is the term", "X東京", {"東京"}, {{1, 6}}},
        {"a mixed term keeps the whole-word rule", "X東京 大X東京", {"X東京"}, {{0, 7}}},
        {"a mixed term and an unspaced one", "X東京", {"X東京", "東京"}, {{0, 7}, {1, 6}}},
        {"fullwidth digits are no part of the run", "２０２４年度予算", {"年度"}, {{12, 6}}},
        {"the prolonged sound mark stands inside katakana", "コンピューター", {"ピュー"}, {{6, 9}}},
        {"Thai", "งบประมาณของกรุงเทพ", {"ของ", "กรุงเทพ"}, {{24, 9}, {33, 21}}},
        {"Lao, Khmer, Myanmar",
         "ສະບາຍດີ ភាសាខ្មែរ မြန်မာစာ",
         {"ບາຍ", "ខ្មែរ", "မာစာ"},
         {{6, 9}, {34, 15}, {62, 12}}},
        {"four-byte ideographs", "𠀋𠀌𠀋", {"𠀌𠀋"}, {{4, 8}}},
        {"Hangul is written with spaces", "서울시", {"서울"}, {}},
        {"a term cut by the chunk's end is not found", "東京", {"東京都"}, {}},
        {"by bytes a run is one word", "東京都の予算", {"予算"}, {}, WordRules::Bytes},
        {"by bytes the whole word still matches",
         "予算 東京",
         {"予算"},
         {{0, 6}},
         WordRules::Bytes},
        {"Windows-1252 has none of these scripts",
         "東京都の予算",
         {"予算"},
         {},
         WordRules::Windows1252},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TermDictionary dictionary;
        for (const std::string& term : c.terms) {
            ASSERT_EQ(dictionary.AddTerm(term.c_str(), -1), 1);
        }
        EXPECT_EQ(ScanUtf8(dictionary, c.text, c.rules), c.hits);
    }
}

// Occurrence numbers count every place inside the runs, in the order of the text, across
// chunks, and side by side with the words of whole-word terms.
TEST_F(UnspacedScanTest, OccurrencesAreNumberedInTextOrder) {
    TermDictionary dictionary;
    ASSERT_EQ(dictionary.AddTerm("予算", 1), 1);
    ASSERT_EQ(dictionary.AddTerm("予算", 3), 1);
    ASSERT_EQ(dictionary.AddTerm("budget", 0), 1);
    // Occurrences 0 and 1 in the first chunk, 2 and 3 in the second.
    EXPECT_EQ(ScanUtf8(dictionary, "予算と予算 budget"), (Hits{{9, 6}, {16, 6}}));
    EXPECT_EQ(ScanUtf8(dictionary, "都の予算案、予算"), (Hits{{18, 6}}));
    EXPECT_EQ(dictionary.FindTerm("予算")->occurrenceCount, 4);
    // By bytes only whole words count.
    EXPECT_EQ(ScanUtf8(dictionary, "予算案 予算", WordRules::Bytes), Hits{});
    EXPECT_EQ(dictionary.FindTerm("予算")->occurrenceCount, 5);
    // A new display counts from the first again.
    dictionary.RestartCounts();
    EXPECT_EQ(ScanUtf8(dictionary, "ああ予算予算"), (Hits{{12, 6}}));
}

// Counting a chunk without its hits counts what the scan counts, and takes no memory.
TEST_F(UnspacedScanTest, CountingAChunkCountsAsTheScanDoes) {
    const std::string text = "東京都の予算は予算案で、都の予算、X予算 予算";
    for (bool scanFirst : {false, true}) {
        TermDictionary counted;
        TermDictionary scanned;
        for (TermDictionary* dictionary : {&counted, &scanned}) {
            ASSERT_EQ(dictionary->AddTerm("予算", 2), 1);
            ASSERT_EQ(dictionary->AddTerm("都", 0), 1);
        }
        if (scanFirst) { // the index is built, and then used
            ScanUtf8(counted, "都");
            ScanUtf8(scanned, "都");
        }
        MemFaultSet({1, true});
        counted.CountChunk(text.data(), static_cast<uint32_t>(text.size()), WordRules::Utf8);
        MemFaultReset();
        ScanUtf8(scanned, text);
        EXPECT_EQ(counted.FindTerm("予算")->occurrenceCount, 5);
        EXPECT_EQ(counted.FindTerm("予算")->occurrenceCount,
                  scanned.FindTerm("予算")->occurrenceCount);
        EXPECT_EQ(counted.FindTerm("都")->occurrenceCount, scanned.FindTerm("都")->occurrenceCount);
    }
}

// Without memory for the index the entries are walked and the hits are the same; without
// memory for the hits the chunk yields none but its occurrences still count.
TEST_F(UnspacedScanTest, EveryAllocationFailureLeavesTheScanConsistent) {
    std::string chunk;
    for (int i = 0; i < 100; ++i) {
        chunk += "東京都の予算、";
    }
    for (bool persistent : {false, true}) {
        for (long failAt = 1;; ++failAt) {
            SCOPED_TRACE(testing::Message()
                         << "fail at " << failAt << ", persistent " << persistent);
            TermDictionary dictionary;
            ASSERT_EQ(dictionary.AddTerm("東京", -1), 1);
            ASSERT_EQ(dictionary.AddTerm("予算", 50), 1);
            MemFaultSet({failAt, persistent});
            Hits hits = ScanUtf8(dictionary, chunk);
            const bool injected = MemFaultInjected() > 0;
            MemFaultReset();
            const int32_t counted = dictionary.FindTerm("予算")->occurrenceCount;
            if (!hits.empty()) {
                EXPECT_EQ(hits.size(), 101u);
                EXPECT_EQ(hits[0], std::make_pair(0, 6));
                EXPECT_EQ(counted, 100);
            } else {
                EXPECT_TRUE(counted == 0 || counted == 100) << counted;
            }
            EXPECT_EQ(ScanUtf8(dictionary, chunk).size(), counted == 0 ? 101u : 100u);
            if (!injected) {
                break;
            }
        }
    }
}

// ---- Against the model, on text that mixes the scripts with others. ----

const char* const kPieces[] = {"東",       "京",       "都", "の", "予", "算",
                               "は",       "あ",       "ア", "ー", "々", "\xE3\x82\x99", // U+3099
                               "ก",        "ข",        "ง",  "ສ",  "ក",  "မ",
                               "𠀋",       "、",       "。", " ",  "X",  "b",
                               "7",        ".",        "-",  "２", "é",
                               "\xCC\x81",             // U+0301
                               "서",       "\xE6\x9D", // cut short
                               "\xFF"};

std::string RandomText(std::mt19937& random, size_t length) {
    std::string text;
    while (text.size() < length) {
        // Runs of a few characters of one kind, so that terms recur.
        const char* piece = kPieces[random() % (sizeof kPieces / sizeof *kPieces)];
        for (int k = random() % 3; k >= 0; --k) {
            text += piece;
        }
    }
    return text;
}

// Terms from pieces of the model's runs and from its words, with numbered occurrences; the
// chunks cut anywhere, inside characters too, and now and then sent by bytes.
TEST_F(UnspacedScanTest, ScansAsTheModelDoes) {
    ASSERT_EQ(reference::CharacterRulesError(), "");
    std::mt19937 random(41);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        AllowVectors allow(round % 3);
        const std::string text = RandomText(random, 40000);
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
        std::vector<std::string> terms;
        for (const reference::Word& run : reference::UnspacedRuns(bytes, text.size())) {
            if (random() % 4 == 0) {
                // A piece of the run, from one character start to another.
                std::string piece = text.substr(run.start, run.length);
                size_t from = random() % piece.size();
                size_t to = from + 1 + random() % (piece.size() - from);
                while (from > 0 && (static_cast<unsigned char>(piece[from]) & 0xC0) == 0x80) {
                    --from;
                }
                while (to < piece.size() &&
                       (static_cast<unsigned char>(piece[to]) & 0xC0) == 0x80) {
                    ++to;
                }
                terms.push_back(piece.substr(from, to - from));
            }
        }
        const std::vector<std::string> words = reference::WordsOf(text, reference::Rules::Utf8);
        for (size_t i = 0; i < words.size(); i += 7) {
            terms.push_back(words[i]);
        }
        TermDictionary dictionary;
        reference::Terms model;
        for (const std::string& term : terms) {
            const int32_t instance = static_cast<int32_t>(random() % 8) - 1;
            ASSERT_EQ(dictionary.AddTerm(term.c_str(), instance), model.Add(term, instance));
        }
        for (size_t offset = 0; offset < text.size();) {
            const size_t size = round < 6 ? 1 + random() % 300 : 1 + random() % 5000;
            const std::string chunk = text.substr(offset, size);
            offset += chunk.size();
            const WordRules rules = random() % 5 == 0 ? WordRules::Bytes : WordRules::Utf8;
            ASSERT_EQ(Scan(dictionary, chunk, rules),
                      Expected(model.Scan(chunk, 0, ModelRules(rules))))
                << "chunk at " << offset - chunk.size() << " of " << chunk.size() << " bytes";
        }
    }
}

} // namespace
