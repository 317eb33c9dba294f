// Throughput of the chunk scanner over generated prose, with few and with many terms.
#include "Corpus.h"

#include "highlight/TermDictionary.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr size_t kChunk = 64u << 10;

// Scans the text a chunk at a time, around and around, with the given terms.
void ScanWith(benchmark::State& state, const std::vector<corpus::Term>& terms) {
    const std::string& text = corpus::Text();
    auto dictionary = std::make_unique<TermDictionary>();
    for (const corpus::Term& term : terms) {
        for (int32_t instance : term.instances) {
            dictionary->AddTerm(term.text.c_str(), instance);
        }
    }

    size_t offset = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        const HitList& found = dictionary->ScanChunk(text.data() + offset, kChunk);
        hits += found.count;
        benchmark::DoNotOptimize(found.starts);
        offset += kChunk;
        if (offset + kChunk > text.size()) {
            offset = 0;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kChunk));
    state.counters["hitsPerChunk"] =
        benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
    state.counters["hitsPerMB"] = benchmark::Counter(
        static_cast<double>(hits) * 1e6 / static_cast<double>(state.iterations() * kChunk));
}

// Sets of 10 and of 10,000 terms with about the same number of hits per MB: the cost of the
// number of terms apart from the cost of the hits.
void ScanChunksEqualHits(benchmark::State& state) {
    ScanWith(state, corpus::EqualHitTerms(static_cast<uint32_t>(state.range(0))));
}

// Terms drawn from the words of the text: with 10,000 of them about one word in eight is a
// term, and the work per occurrence adds to the scan.
void ScanChunks(benchmark::State& state) {
    ScanWith(state, corpus::Terms(static_cast<uint32_t>(state.range(0))));
}

// Terms that never occur: what the size of the dictionary alone costs.
void ScanChunksAbsentTerms(benchmark::State& state) {
    ScanWith(state, corpus::AbsentTerms(static_cast<uint32_t>(state.range(0))));
}

} // namespace

BENCHMARK(ScanChunksEqualHits)->ArgName("terms")->Arg(10)->Arg(corpus::kManyTerms);
BENCHMARK(ScanChunks)->ArgName("terms")->Arg(10)->Arg(10000);
BENCHMARK(ScanChunksAbsentTerms)->ArgName("terms")->Arg(10)->Arg(10000);
