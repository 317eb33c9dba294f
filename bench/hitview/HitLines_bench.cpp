// The cost of hitview's hit lines: a line written from a record's padded word, the general
// writer of any word, and a whole stream of hits through the writing thread, the engine's
// side included, called straight and through the sink the run pushes to. The output goes to
// /dev/null, so the write itself costs next to nothing.
#include "print/HitLinePrinter.h"
#include "print/HitLineThread.h"
#include "print/HitLines.h"
#include "print/OutputWriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kHits = 1 << 20;

// Words of 2 to 10 letters in whole words of 8 bytes, as the writing thread's records hold
// them, at offsets that rise by 20 to 50 bytes: the bench text's hits.
struct Hits {
    std::vector<char> words;
    std::vector<uint32_t> offsets, lengths;
    size_t lineBytes = 0;

    Hits() : words(size_t(kHits) * 16, 'w') {
        uint32_t offset = 0;
        for (uint32_t i = 0; i < kHits; ++i) {
            offset += 20 + (i * 7919u) % 31;
            offsets.push_back(offset);
            lengths.push_back(2 + (i * 31u) % 9);
            lineBytes += std::to_string(offset).size() + std::to_string(lengths.back()).size() +
                         lengths.back() + 3;
        }
    }
    const char* Word(uint32_t i) const { return words.data() + size_t(i) * 16; }
};

const Hits& TheHits() {
    static const Hits hits;
    return hits;
}

std::FILE* Nowhere() {
    static std::FILE* file = std::fopen("/dev/null", "w");
    return file;
}

void Report(benchmark::State& state, const Hits& hits) {
    state.SetItemsProcessed(int64_t(state.iterations()) * kHits);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(hits.lineBytes));
}

void PaddedLines(benchmark::State& state) {
    const Hits& hits = TheHits();
    OutputWriter out(Nowhere(), size_t(1) << 18);
    for (auto _ : state) {
        for (uint32_t i = 0; i < kHits; ++i) {
            WritePaddedTextLine(out, hits.offsets[i], hits.lengths[i], hits.Word(i));
        }
    }
    Report(state, hits);
}

void GeneralLines(benchmark::State& state) {
    const Hits& hits = TheHits();
    OutputWriter out(Nowhere(), size_t(1) << 18);
    for (auto _ : state) {
        for (uint32_t i = 0; i < kHits; ++i) {
            WriteHitLine(out, HitFormat::Text, hits.offsets[i], hits.lengths[i], hits.Word(i));
        }
    }
    Report(state, hits);
}

// A whole stream of hits, the thread's start and end included. The rates count the time of
// the adding thread alone (Google Benchmark's CPU time): what the engine's thread pays for
// its lines. The time column waits for the last line, on one core the writing included.
void ThroughTheWritingThread(benchmark::State& state) {
    const Hits& hits = TheHits();
    for (auto _ : state) {
        HitLineThread lines(Nowhere(), HitFormat::Text, false);
        for (uint32_t i = 0; i < kHits; ++i) {
            lines.Add(hits.offsets[i], hits.lengths[i], hits.Word(i));
        }
        benchmark::DoNotOptimize(lines.Finish());
    }
    Report(state, hits);
}

// The same stream as the run pushes it: each hit a call through the sink's interface.
void ThroughTheSink(benchmark::State& state) {
    const Hits& hits = TheHits();
    for (auto _ : state) {
        HitLinePrinter printer(Nowhere(), HitFormat::Text);
        // Laundered, so that the calls are not made straight to the printer the compiler
        // can see.
        Sink* sink = &printer;
        benchmark::DoNotOptimize(sink);
        for (uint32_t i = 0; i < kHits; ++i) {
            sink->Matched(Hit{hits.offsets[i], hits.lengths[i], hits.Word(i)});
        }
        benchmark::DoNotOptimize(sink->Finish(SinkSummary{true, kHits}));
    }
    Report(state, hits);
}

} // namespace

BENCHMARK(PaddedLines)->Unit(benchmark::kMillisecond);
BENCHMARK(GeneralLines)->Unit(benchmark::kMillisecond);
BENCHMARK(ThroughTheWritingThread)->Unit(benchmark::kMillisecond);
BENCHMARK(ThroughTheSink)->Unit(benchmark::kMillisecond);
