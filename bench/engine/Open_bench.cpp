// The host's open command on a real engine window, over highlight files of growing size:
// only the command's own message is timed, each time on a fresh window.
#include "BenchWindows.h"
#include "Inputs.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kDistinctTerms = 20000;

struct OpenFile {
    std::string path; // empty when it could not be written
    size_t highlights;
    size_t largest; // locations of the largest highlight
};

const OpenFile& WrittenOpenFile(uint32_t locations) {
    static std::map<uint32_t, OpenFile> written;
    auto found = written.find(locations);
    if (found != written.end()) {
        return found->second;
    }
    std::string folder = bench_inputs::InputsFolder();
    std::string path = folder + "/open-" + std::to_string(locations) + ".hl";
    std::vector<bench_inputs::Highlight> shape = bench_inputs::OpenShape(locations, kDistinctTerms);
    // The link names a document that is never displayed: the timer is started, not run.
    std::string text = bench_inputs::HighlightFileText(folder + "/document.txt", shape);
    OpenFile file{bench_inputs::WriteTextFile(path, text) ? path : std::string(), shape.size(),
                  shape.front().size()};
    return written[locations] = file;
}

void EngineOpen(benchmark::State& state) {
    const uint32_t locations = static_cast<uint32_t>(state.range(0));
    const OpenFile& file = WrittenOpenFile(locations);
    if (file.path.empty()) {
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
        LRESULT answer = engine.Open(file.path.c_str());
        auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        if (answer != 1 || engine.TermCount() != kDistinctTerms) {
            state.SkipWithError("the open command did not take every term");
            break;
        }
    }
    state.counters["locations"] = locations;
    state.counters["highlights"] = static_cast<double>(file.highlights);
    state.counters["largestHighlight"] = static_cast<double>(file.largest);
}

} // namespace

BENCHMARK(EngineOpen)
    ->ArgName("locations")
    ->Arg(25000)
    ->Arg(100000)
    ->Arg(400000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
