// The scan of UTF-8 text written without spaces: about 10 MB of Japanese-like prose (runs of
// kanji and kana between the ideographic comma and full stop), with 10 and 1,000 terms of
// its words, every occurrence, found inside the runs. The text is seeded, so every run of the
// benchmark scans the same bytes.
#include "Corpus.h"

#include "highlight/TermDictionary.h"
#include "text/Utf8.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr size_t kTextBytes = 10u << 20;
constexpr uint32_t kWords = 20000;

// Words of two to four kanji, from the first 3,000 unified ideographs; every fifth a
// katakana word of three to six characters, now and then with the prolonged sound mark.
std::vector<std::string> MakeWords() {
    corpus::Random random(0x5EED0701);
    std::vector<std::string> words;
    std::set<std::string> seen;
    while (words.size() < kWords) {
        std::string word;
        if (random.Below(5) == 0) {
            for (uint32_t k = 3 + random.Below(4); k > 0; --k) {
                AppendUtf8(word, random.Below(8) == 0 ? 0x30FC : 0x30A2 + random.Below(80));
            }
        } else {
            for (uint32_t k = 2 + random.Below(3); k > 0; --k) {
                AppendUtf8(word, 0x4E00 + random.Below(3000));
            }
        }
        if (seen.insert(word).second) {
            words.push_back(word);
        }
    }
    return words;
}

const std::vector<std::string>& Words() {
    static const std::vector<std::string> words = MakeWords();
    return words;
}

// Words drawn by a Zipf law, joined by hiragana particles, in clauses and sentences.
std::string MakeText() {
    static const char* const particles[] = {"の", "は", "を", "に", "が", "と", "で", "も"};
    const std::vector<std::string>& words = Words();
    std::vector<double> cumulative(words.size());
    double total = 0;
    for (size_t rank = 0; rank < words.size(); ++rank) {
        cumulative[rank] = total += 1.0 / static_cast<double>(rank + 1);
    }
    corpus::Random random(0x5EED0702);
    std::string text;
    text.reserve(kTextBytes + 64);
    while (text.size() < kTextBytes) {
        const double pick = random.Unit() * total;
        const size_t rank = static_cast<size_t>(
            std::lower_bound(cumulative.begin(), cumulative.end(), pick) - cumulative.begin());
        text += words[rank < words.size() ? rank : words.size() - 1];
        const uint32_t after = random.Below(100);
        text += after < 70   ? particles[random.Below(8)]
                : after < 85 ? "、"
                : after < 97 ? "。"
                             : "。\n";
    }
    return text;
}

const std::string& Text() {
    static const std::string text = MakeText();
    return text;
}

// Chunks of about chunkSize bytes, each ending after an ideographic full stop or comma, as
// the viewer's chunker ends them after a character that separates words.
std::vector<std::pair<size_t, size_t>> Chunks(size_t chunkSize) {
    const std::string& text = Text();
    std::vector<std::pair<size_t, size_t>> chunks;
    for (size_t offset = 0; offset < text.size();) {
        size_t end = offset + chunkSize < text.size() ? offset + chunkSize : text.size();
        if (end < text.size()) {
            const size_t stop = text.rfind("\xE3\x80", end - 3);
            end = stop != std::string::npos && stop > offset ? stop + 3 : end;
        }
        chunks.emplace_back(offset, end - offset);
        offset = end;
    }
    return chunks;
}

// Terms among the frequent words and the rarer ones alike: every (kWords / count)th word.
void ScanUnspaced(benchmark::State& state) {
    const uint32_t terms = static_cast<uint32_t>(state.range(0));
    const std::string& text = Text();
    const std::vector<std::pair<size_t, size_t>> chunks =
        Chunks(static_cast<size_t>(state.range(1)));
    auto dictionary = std::make_unique<TermDictionary>();
    for (uint32_t k = 0; k < terms; ++k) {
        dictionary->AddTerm(terms == 1 ? "zzz" : Words()[k * (kWords / terms)].c_str(), -1);
    }
    int64_t bytes = 0;
    int64_t hits = 0;
    size_t next = 0;
    for (auto _ : state) {
        const auto& chunk = chunks[next];
        const HitList& found = dictionary->ScanChunk(
            text.data() + chunk.first, static_cast<uint32_t>(chunk.second), WordRules::Utf8);
        hits += found.count;
        benchmark::DoNotOptimize(found.starts);
        bytes += static_cast<int64_t>(chunk.second);
        next = next + 1 == chunks.size() ? 0 : next + 1;
    }
    state.SetBytesProcessed(bytes);
    state.counters["hitsPerMB"] =
        benchmark::Counter(static_cast<double>(hits) * 1e6 / static_cast<double>(bytes));
}

} // namespace

BENCHMARK(ScanUnspaced)
    ->ArgNames({"terms", "chunk"})
    ->ArgsProduct({{1, 10, 1000}, {4 << 10, 64 << 10}});
