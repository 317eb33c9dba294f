// Throughput of the chunk scanner over generated prose, with few and with many terms.
#include "Corpus.h"

#include "highlight/TermDictionary.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr size_t kChunk = 64u << 10;

void ScanChunks(benchmark::State& state) {
    const std::string& text = corpus::Text();
    auto dictionary = std::make_unique<TermDictionary>();
    for (const corpus::Term& term : corpus::Terms(static_cast<uint32_t>(state.range(0))))
        for (int32_t instance : term.instances)
            dictionary->AddTerm(term.text.c_str(), instance);

    size_t offset = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        const HitList& found = dictionary->ScanChunk(text.data() + offset, kChunk);
        hits += found.count;
        benchmark::DoNotOptimize(found.starts);
        offset += kChunk;
        if (offset + kChunk > text.size())
            offset = 0;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kChunk));
    state.counters["hitsPerChunk"] =
        benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}

} // namespace

BENCHMARK(ScanChunks)->ArgName("terms")->Arg(10)->Arg(10000);
