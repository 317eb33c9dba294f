// The host's open command on a real engine window, over highlight files of growing size:
// only the command's own message is timed, each time on a fresh window.
#include "BenchWindows.h"
#include "Inputs.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

namespace {

constexpr uint32_t kDistinctTerms = 20000;

const std::string& OpenFile(uint32_t locations) {
    static std::map<uint32_t, std::string> written;
    std::string& path = written[locations];
    if (!path.empty())
        return path;
    std::string folder = bench_inputs::InputsFolder();
    std::string file = folder + "/open-" + std::to_string(locations) + ".hl";
    // The link names a document that is never displayed: the timer is started, not run.
    std::string text = bench_inputs::HighlightFileText(
        folder + "/document.txt", bench_inputs::OpenShape(locations, kDistinctTerms));
    if (bench_inputs::WriteTextFile(file, text))
        path = file;
    return path;
}

void EngineOpen(benchmark::State& state) {
    const uint32_t locations = static_cast<uint32_t>(state.range(0));
    const std::string& file = OpenFile(locations);
    if (file.empty()) {
        state.SkipWithError("the highlight file could not be written");
        return;
    }
    for (auto _ : state) {
        BenchEngine engine;
        if (!engine.Ready()) {
            state.SkipWithError("no engine window");
            break;
        }
        auto start = std::chrono::steady_clock::now();
        LRESULT answer = engine.Open(file.c_str());
        auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        if (answer != 1 || engine.TermCount() != kDistinctTerms) {
            state.SkipWithError("the open command did not take every term");
            break;
        }
    }
    state.counters["locations"] = locations;
}

} // namespace

BENCHMARK(EngineOpen)
    ->ArgName("locations")
    ->Arg(25000)
    ->Arg(100000)
    ->Arg(400000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
