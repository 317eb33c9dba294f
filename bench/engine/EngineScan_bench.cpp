// The engine's answer to the viewer's text chunks, through a real engine window: scan,
// dictionary and one hit request per hit, over Zipf prose, with few and with many terms of
// three sets (corpus::TermSet): equal hits per MB, drawn from the text, absent from it; and
// chunks sent with their code page, split by character, of ASCII and of UTF-8 prose.
#include "BenchWindows.h"
#include "ChunkLoop.h"
#include "Corpus.h"
#include "Inputs.h"
#include "ScanCases.h"

#include "highlight/TermDictionary.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using scan_cases::HighlightFile;
using scan_cases::Slice;
using scan_cases::Slices;
using scan_cases::TermLocations;

void EngineScan(benchmark::State& state) {
    const int set = static_cast<int>(state.range(0));
    const uint32_t terms = static_cast<uint32_t>(state.range(1));
    const size_t chunkSize = static_cast<size_t>(state.range(2));
    const bool numbered = state.range(3) != 0;
    const std::string& text = corpus::Text();
    const std::vector<Slice>& slices = Slices(chunkSize);
    const std::string& highlightFile = HighlightFile(set, terms, numbered);

    BenchEngine engine;
    if (highlightFile.empty() || !engine.Ready() || engine.Open(highlightFile.c_str()) != 1 ||
        engine.TermCount() != terms) {
        state.SkipWithError("the engine did not take the highlight file");
        return;
    }
    viewerHitCount = 0;
    int64_t bytes = 0;
    int64_t chunks = 0;
    int64_t checkedHits = -1;
    size_t next = 0;
    for (auto _ : state) {
        const Slice& slice = slices[next];
        engine.SendChunk(static_cast<LONG>(slice.offset), text.data() + slice.offset,
                         static_cast<DWORD>(slice.length));
        bytes += static_cast<int64_t>(slice.length);
        if (++chunks == scan_cases::kCheckedChunks) {
            checkedHits = viewerHitCount;
        }
        if (++next == slices.size()) {
            next = 0;
        }
    }
    state.SetBytesProcessed(bytes);
    state.counters["hitsPerMB"] =
        benchmark::Counter(static_cast<double>(viewerHitCount) * 1e6 / static_cast<double>(bytes));
    state.counters["checkedHits"] = benchmark::Counter(static_cast<double>(checkedHits));
}

// The same chunks and terms straight into a dictionary: what the engine window, its fault
// guard and the hit messages add.
void DictionaryScan(benchmark::State& state) {
    const bool numbered = state.range(3) != 0;
    const std::string& text = corpus::Text();
    const std::vector<Slice>& slices = Slices(static_cast<size_t>(state.range(2)));
    auto dictionary = std::make_unique<TermDictionary>();
    for (const bench_inputs::Location& location : TermLocations(
             static_cast<int>(state.range(0)), static_cast<uint32_t>(state.range(1)), numbered)) {
        dictionary->AddTerm(location.term.c_str(), location.instance);
    }

    int64_t bytes = 0;
    int64_t hits = 0;
    int64_t chunks = 0;
    int64_t checkedHits = -1;
    size_t next = 0;
    for (auto _ : state) {
        const Slice& slice = slices[next];
        const HitList& found =
            dictionary->ScanChunk(text.data() + slice.offset, static_cast<uint32_t>(slice.length));
        hits += found.count;
        benchmark::DoNotOptimize(found.starts);
        bytes += static_cast<int64_t>(slice.length);
        if (++chunks == scan_cases::kCheckedChunks) {
            checkedHits = hits;
        }
        if (++next == slices.size()) {
            next = 0;
        }
    }
    state.SetBytesProcessed(bytes);
    state.counters["hitsPerMB"] =
        benchmark::Counter(static_cast<double>(hits) * 1e6 / static_cast<double>(bytes));
    state.counters["checkedHits"] = benchmark::Counter(static_cast<double>(checkedHits));
}

// Chunks of ASCII text (form 1) and of UTF-8 text with a tenth of its words holding a letter
// outside ASCII (form 2), sent as VWN_TEXT (codePage 0) or as VWN_TEXT_ENCODED with 65001.
void EngineScanByCharacter(benchmark::State& state) {
    const auto form = static_cast<corpus::TextForm>(state.range(0));
    const WPARAM codePage = static_cast<WPARAM>(state.range(1));
    const uint32_t terms = static_cast<uint32_t>(state.range(2));
    const size_t chunkSize = static_cast<size_t>(state.range(3));
    const std::string& text = corpus::TextOf(form);
    const std::vector<Slice>& slices = Slices(chunkSize, form);
    const std::string& highlightFile = HighlightFile(corpus::kEqualHits, terms, false, form);
    const size_t kept = corpus::TermsOf(corpus::kEqualHits, terms, form).size();

    BenchEngine engine;
    if (highlightFile.empty() || !engine.Ready() || engine.Open(highlightFile.c_str()) != 1 ||
        engine.TermCount() != kept) {
        state.SkipWithError("the engine did not take the highlight file");
        return;
    }
    SendChunksWhileTimed(state, engine, text, slices, codePage);
}

void ScanArguments(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"set", "terms", "chunk", "numbered"});
    for (const scan_cases::Case& scanCase : scan_cases::AllCases()) {
        benchmark->Args({scanCase.set, scanCase.terms, static_cast<int64_t>(scanCase.chunk),
                         scanCase.numbered ? 1 : 0});
    }
}

} // namespace

BENCHMARK(EngineScan)->Apply(ScanArguments);
BENCHMARK(EngineScanByCharacter)
    ->ArgNames({"text", "codePage", "terms", "chunk"})
    ->ArgsProduct({{static_cast<int>(corpus::TextForm::Ascii),
                    static_cast<int>(corpus::TextForm::Utf8Tenth)},
                   {0, TQ_CODE_PAGE_UTF8},
                   {10, corpus::kManyTerms},
                   {4 << 10, 64 << 10}});
BENCHMARK(DictionaryScan)->Apply(ScanArguments);
