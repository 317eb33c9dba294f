// tq_engine_scan_dll: the engine-scan benchmark of EngineScan_bench.cpp for the Windows DLL,
// run under Wine. Google Benchmark has no mingw build, so this driver times itself: it takes
// the same flags (filter, repetitions, minimum time, JSON output) and writes its runs in the
// same JSON shape, with a median per case, so that scripts/bench reads both alike.
//
// Each run is one fresh engine window of tqxmlview.dll, opened on the case's highlight file
// and sent chunks from the corpus's start, for at least the minimum time; the dictionary runs
// are the same chunks scanned by the dictionary linked into this program.
#include "BenchWindows.h"
#include "Corpus.h"
#include "ScanCases.h"

#include "highlight/TermDictionary.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The defaults stand for any flag left out: the filter "." matches every case name, and an empty
// out means that no JSON file is written.
struct Options {
    std::string filter = ".";
    int repetitions = 1;
    double minTime = 0.5;
    std::string out;
    bool interleave = true;
};

// Totals over the whole run. A run that fails before its first chunk keeps the zeros and the -1,
// so readers must look at failed before they trust the counts.
struct Run {
    bool failed = false;
    std::string error;
    int64_t iterations = 0;
    int64_t bytes = 0;
    int64_t hits = 0;
    int64_t checkedHits = -1; // hits of the first scan_cases::kCheckedChunks chunks
    double seconds = 0;
};

// The runs vector gets one entry per repetition, in repetition order, however the cases are
// shuffled against each other.
struct Benchmark {
    std::string name; // as Google Benchmark names it: kind/set:.../numbered:...
    bool engine;      // an engine window of the DLL, else the dictionary alone
    scan_cases::Case scanCase;
    std::vector<Run> runs;
};

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Chunks from the first until at least minTime has gone by; the clock is read once per chunk.
template <typename Send>
void TimeChunks(const scan_cases::Case& scanCase, double minTime, Run& run, Send send) {
    const std::string& text = corpus::Text();
    const std::vector<scan_cases::Slice>& slices = scan_cases::Slices(scanCase.chunk);
    size_t next = 0;
    const Clock::time_point start = Clock::now();
    // The test stands at the end, so at least one chunk is sent however small minTime is, and
    // iterations and bytes end above zero. The slice list must not be empty.
    do {
        const scan_cases::Slice& slice = slices[next];
        // send must answer with the hits of this one chunk, not with a running total, because the
        // answers are added up here.
        run.hits += send(slice.offset, text.data() + slice.offset, slice.length);
        run.bytes += static_cast<int64_t>(slice.length);
        // Taken once, as the count passes this value. How many chunks fit in minTime depends on
        // the machine's speed, so the total hits differ between runs, while this figure covers a
        // fixed stretch of text. A run too short to get there keeps -1.
        if (++run.iterations == scan_cases::kCheckedChunks) {
            run.checkedHits = run.hits;
        }
        // After the last slice the corpus starts again, so offsets go back to the first slice's
        // within one run.
        if (++next == slices.size()) {
            next = 0;
        }
    } while (SecondsSince(start) < minTime);
    run.seconds = SecondsSince(start);
}

Run EngineRun(const scan_cases::Case& scanCase, double minTime) {
    Run run;
    const std::string& highlightFile =
        scan_cases::HighlightFile(scanCase.set, scanCase.terms, scanCase.numbered);
    // Window and highlight file are set up before TimeChunks starts its clock, so opening is not
    // part of the measured rate.
    BenchEngine engine;
    // The DLL's dictionary cannot be looked into: its hits are held against native's instead.
    if (highlightFile.empty() || !engine.Ready() || engine.Open(highlightFile.c_str()) != 1) {
        run.failed = true;
        run.error = "the engine did not take the highlight file";
        return run;
    }
    // The hits are read off viewerHitCount, a counter outside this function that is not reset
    // here. Only the difference across the call belongs to this chunk, which needs the hits to be
    // counted before SendChunk returns.
    TimeChunks(scanCase, minTime, run, [&engine](size_t offset, const char* text, size_t length) {
        const int64_t before = viewerHitCount;
        engine.SendChunk(static_cast<LONG>(offset), text, static_cast<DWORD>(length));
        return viewerHitCount - before;
    });
    return run;
}

// The counterpart of EngineRun without a window: the same term locations go straight into a
// TermDictionary, filled before the clock starts. It has no failure path, so failed stays false.
Run DictionaryRun(const scan_cases::Case& scanCase, double minTime) {
    Run run;
    auto dictionary = std::make_unique<TermDictionary>();
    for (const bench_inputs::Location& location :
         scan_cases::TermLocations(scanCase.set, scanCase.terms, scanCase.numbered)) {
        dictionary->AddTerm(location.term.c_str(), location.instance);
    }
    // The offset is dropped because ScanChunk takes only text and length; its count for the call
    // is what TimeChunks adds up.
    TimeChunks(scanCase, minTime, run, [&dictionary](size_t, const char* text, size_t length) {
        return static_cast<int64_t>(
            dictionary->ScanChunk(text, static_cast<uint32_t>(length)).count);
    });
    return run;
}

// The name must be followed directly by "=". For "--benchmark_out_format=json" and the name
// "--benchmark_out" the next character is "_", so the longer flag is not mistaken for the shorter
// one. After a match of all length characters, argument[length] is at worst the closing null. On
// false, value is left as it was.
bool TakeFlag(const char* argument, const char* name, std::string& value) {
    const size_t length = std::strlen(name);
    if (std::strncmp(argument, name, length) != 0 || argument[length] != '=') {
        return false;
    }
    value = argument + length + 1;
    return true;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string value;
        if (TakeFlag(argv[i], "--benchmark_filter", value)) {
            options.filter = value;
        } else if (TakeFlag(argv[i], "--benchmark_repetitions", value)) {
            // atoi gives 0 for text that is no number, so the check below refuses such values
            // along with zero and negative ones.
            options.repetitions = std::atoi(value.c_str());
            if (options.repetitions < 1) {
                return false;
            }
        } else if (TakeFlag(argv[i], "--benchmark_min_time", value)) {
            options.minTime = std::atof(value.c_str());
            // Written as a negated comparison so that NaN is refused too. atof stops at the first
            // character it cannot use, so "0.5s" is read as 0.5.
            if (!(options.minTime > 0)) {
                return false;
            }
        } else if (TakeFlag(argv[i], "--benchmark_out", value)) {
            options.out = value;
        } else if (TakeFlag(argv[i], "--benchmark_enable_random_interleaving", value)) {
            options.interleave = value == "true";
        } else if (TakeFlag(argv[i], "--benchmark_out_format", value)) {
            // JSON is the one format written, so the flag is accepted for compatibility and
            // nothing is stored.
            if (value != "json") {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

// Names and error text are put between quotes without escaping, so they must hold no quote,
// backslash or control character. A null aggregate marks a plain run and leaves the aggregate name
// out.
std::string JsonEntry(const std::string& name, const std::string& runName, const char* type,
                      const char* aggregate, const Run& run, double bytesPerSecond,
                      double hitsPerMB, int64_t checkedHits) {
    char numbers[512];
    // The times are nanoseconds per chunk: 0.5 s over 1000 iterations gives 500000. There is one
    // wall clock, so real_time and cpu_time carry the same value. Zero iterations give 0 instead
    // of a division by zero.
    std::snprintf(numbers, sizeof numbers,
                  "\"iterations\": %lld, \"real_time\": %.6g, \"cpu_time\": %.6g, "
                  "\"time_unit\": \"ns\", \"bytes_per_second\": %.10g, \"hitsPerMB\": %.10g, "
                  "\"checkedHits\": %lld",
                  static_cast<long long>(run.iterations),
                  run.iterations ? run.seconds * 1e9 / static_cast<double>(run.iterations) : 0.0,
                  run.iterations ? run.seconds * 1e9 / static_cast<double>(run.iterations) : 0.0,
                  bytesPerSecond, hitsPerMB, static_cast<long long>(checkedHits));
    std::string entry = "    {\"name\": \"" + name + "\", \"run_name\": \"" + runName +
                        "\", \"run_type\": \"" + type + "\", ";
    if (aggregate) {
        entry += "\"aggregate_name\": \"" + std::string(aggregate) + "\", ";
    }
    if (run.failed) {
        entry += "\"error_occurred\": true, \"error_message\": \"" + run.error + "\", ";
    }
    return entry + numbers + "}";
}

double BytesPerSecond(const Run& run) {
    return run.seconds > 0 ? static_cast<double>(run.bytes) / run.seconds : 0;
}

// MB is a million bytes here: 50 hits in 2000000 bytes give 25. A run without bytes gives 0.
double HitsPerMB(const Run& run) {
    return run.bytes ? static_cast<double>(run.hits) * 1e6 / static_cast<double>(run.bytes) : 0;
}

// Takes a copy, so the caller's order survives the sort. An even count averages the middle two: 4,
// 1, 3, 2 gives 2.5. The list must not be empty, which Json ensures by having one value per run.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string Json(const std::vector<Benchmark>& benchmarks, int repetitions) {
    std::vector<std::string> entries;
    for (const Benchmark& benchmark : benchmarks) {
        std::vector<double> rates;
        std::vector<double> hits;
        std::vector<double> checked;
        // Stays a default Run unless a repetition failed; then it holds the last failed one and
        // passes its error on to the median entry.
        Run failed;
        for (const Run& run : benchmark.runs) {
            entries.push_back(JsonEntry(benchmark.name, benchmark.name, "iteration", nullptr, run,
                                        BytesPerSecond(run), HitsPerMB(run), run.checkedHits));
            // Failed runs are not left out: they enter the medians with a rate of 0 and checked
            // hits of -1.
            rates.push_back(BytesPerSecond(run));
            hits.push_back(HitsPerMB(run));
            checked.push_back(static_cast<double>(run.checkedHits));
            if (run.failed) {
                failed = run;
            }
        }
        if (repetitions > 1) {
            // Only the rate, the hits per MB and the checked hits are medians. Iterations and
            // times come from failed and are 0 in this entry, whether or not a run failed.
            entries.push_back(JsonEntry(benchmark.name + "_median", benchmark.name, "aggregate",
                                        "median", failed, Median(rates), Median(hits),
                                        static_cast<int64_t>(Median(checked))));
        }
    }
    std::string json = "{\n  \"context\": {\"library_build_type\": \"self-timed driver\"},\n"
                       "  \"benchmarks\": [\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        // JSON allows no comma after the last element. With no entries the array is simply empty.
        json += entries[i] + (i + 1 < entries.size() ? ",\n" : "\n");
    }
    return json + "  ]\n}\n";
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: tq_engine_scan_dll [--benchmark_filter=REGEX] "
                             "[--benchmark_repetitions=N] [--benchmark_min_time=SECONDS] "
                             "[--benchmark_out=FILE]\n");
        return 2;
    }
    std::vector<Benchmark> benchmarks;
    const std::regex filter(options.filter);
    for (bool engine : {true, false}) {
        for (const scan_cases::Case& scanCase : scan_cases::AllCases()) {
            std::string name = std::string(engine ? "EngineScan/" : "DictionaryScan/") +
                               scan_cases::CaseName(scanCase);
            // A search, not a full match: the filter "Dictionary" picks every case whose name
            // contains it.
            if (std::regex_search(name, filter)) {
                benchmarks.push_back({name, engine, scanCase, {}});
            }
        }
    }
    // Built before any clock runs, as Google Benchmark's programs build them on first use
    // inside their untimed setup.
    corpus::Text();
    // Indices are shuffled instead of the benchmarks themselves, so the JSON keeps the order in
    // which the cases were listed.
    std::vector<size_t> order(benchmarks.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // The fixed seed gives the same run order each time for the same filter and options.
    corpus::Random random(0x5EED0301);
    for (int repetition = 0; repetition < options.repetitions; ++repetition) {
        // Repetitions of different cases interleaved, so that a burst of load on the machine
        // spreads over all of them.
        if (options.interleave) {
            // A Fisher-Yates shuffle: each place from the end swaps with one at or before it. The
            // order is not reset, so each repetition shuffles the previous one's result.
            for (size_t i = order.size(); i > 1; --i) {
                std::swap(order[i - 1], order[random.Below(static_cast<uint32_t>(i))]);
            }
        }
        for (size_t index : order) {
            Benchmark& benchmark = benchmarks[index];
            Run run = benchmark.engine ? EngineRun(benchmark.scanCase, options.minTime)
                                       : DictionaryRun(benchmark.scanCase, options.minTime);
            std::printf("%-60s %10.0f MB/s %10.0f hits/MB%s\n", benchmark.name.c_str(),
                        BytesPerSecond(run) / 1e6, HitsPerMB(run), run.failed ? " FAILED" : "");
            // Flushed per run so that progress shows at once even when the output goes to a pipe
            // or file.
            std::fflush(stdout);
            benchmark.runs.push_back(run);
        }
    }
    const std::string json = Json(benchmarks, options.repetitions);
    if (!options.out.empty()) {
        std::FILE* file = std::fopen(options.out.c_str(), "wb");
        bool written = file && std::fwrite(json.data(), 1, json.size(), file) == json.size();
        // Buffered bytes may reach the disk only at the close, so a failing fclose counts as a
        // failed write. The file is closed after a short write as well.
        if (file && std::fclose(file) != 0) {
            written = false;
        }
        if (!written) {
            std::fprintf(stderr, "tq_engine_scan_dll: cannot write %s\n", options.out.c_str());
            return 1;
        }
    }
    // Failed runs set the exit code only after the JSON is written, so the file still tells which
    // cases failed and why.
    for (const Benchmark& benchmark : benchmarks) {
        for (const Run& run : benchmark.runs) {
            if (run.failed) {
                return 1;
            }
        }
    }
    return 0;
}
