// The timed loop of the scan benchmarks that send a text's chunks with its code page: chunk
// after chunk, from the first again at the end, then the bytes and hits per MB counted.
#pragma once

#include "BenchWindows.h"
#include "ScanCases.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

inline void SendChunksWhileTimed(benchmark::State& state, BenchEngine& engine,
                                 const std::string& text,
                                 const std::vector<scan_cases::Slice>& slices, WPARAM codePage) {
    viewerHitCount = 0;
    int64_t bytes = 0;
    size_t next = 0;
    for (auto _ : state) {
        const scan_cases::Slice& slice = slices[next];
        engine.SendChunk(static_cast<LONG>(slice.offset), text.data() + slice.offset,
                         static_cast<DWORD>(slice.length), codePage);
        bytes += static_cast<int64_t>(slice.length);
        if (++next == slices.size()) {
            next = 0;
        }
    }
    state.SetBytesProcessed(bytes);
    state.counters["hitsPerMB"] =
        benchmark::Counter(static_cast<double>(viewerHitCount) * 1e6 / static_cast<double>(bytes));
}
