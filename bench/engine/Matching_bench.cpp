// The matching options a host sets (VEC_SET_MATCHING) against the same scan byte for byte:
// terms without case, without case and accents, over the ASCII and the UTF-8 prose of the
// scan-by-character rows; and prefix terms, each equal-hits term cut short and ending in *,
// against as many whole terms.
#include "BenchWindows.h"
#include "ChunkLoop.h"
#include "Corpus.h"
#include "Inputs.h"
#include "ScanCases.h"

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr uint32_t kPrefixTerms = 1000;
constexpr size_t kChunk = 64 << 10;

// The equal-hits terms of the form, each marking every occurrence; the first kPrefixTerms of
// the many when 1,000 are asked for; with prefixes, each term of more than four letters loses
// its last two and ends in *.
const std::string& MatchingFile(uint32_t terms, corpus::TextForm form, bool prefixes) {
    static std::map<std::tuple<uint32_t, corpus::TextForm, bool>, std::string> written;
    std::string& path = written[{terms, form, prefixes}];
    if (!path.empty()) {
        return path;
    }
    const uint32_t set = terms == kPrefixTerms ? corpus::kManyTerms : terms;
    std::vector<corpus::Term> all = corpus::TermsOf(corpus::kEqualHits, set, form);
    if (all.size() > terms) {
        all.resize(terms);
    }
    bench_inputs::Highlight locations;
    std::set<std::string> seen;
    for (const corpus::Term& term : all) {
        std::string text = term.text;
        if (prefixes) {
            text = (text.size() > 4 ? text.substr(0, text.size() - 2) : text) + "*";
        }
        if (seen.insert(text).second) {
            locations.push_back({text, -1});
        }
    }
    const std::string file = bench_inputs::InputsFolder() + "/matching-" + std::to_string(terms) +
                             (form == corpus::TextForm::Ascii ? "-ascii" : "-utf8") +
                             (prefixes ? "-prefixes" : "") + ".hl";
    if (bench_inputs::WriteTextFile(file, bench_inputs::HighlightFileText("", {locations}))) {
        path = file;
    }
    return path;
}

void EngineScanMatching(benchmark::State& state) {
    const auto form = static_cast<corpus::TextForm>(state.range(0));
    const LPARAM matching = static_cast<LPARAM>(state.range(1));
    const uint32_t terms = static_cast<uint32_t>(state.range(2));
    const bool prefixes = state.range(3) != 0;
    const std::string& text = corpus::TextOf(form);
    const std::vector<scan_cases::Slice>& slices = scan_cases::Slices(kChunk, form);
    const std::string& highlightFile = MatchingFile(terms, form, prefixes);

    BenchEngine engine;
    if (highlightFile.empty() || !engine.Ready() ||
        SendMessageA(engine.Window(), VEM_CONTROL, VEC_SET_MATCHING, matching) != 1 ||
        engine.Open(highlightFile.c_str()) != 1) {
        state.SkipWithError("the engine did not take the options or the highlight file");
        return;
    }
    SendChunksWhileTimed(state, engine, text, slices, TQ_CODE_PAGE_UTF8);
}

void MatchingArguments(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"text", "matching", "terms", "prefixes"});
    for (int form : {static_cast<int>(corpus::TextForm::Ascii),
                     static_cast<int>(corpus::TextForm::Utf8Tenth)}) {
        for (int matching :
             {0, TQ_MATCH_IGNORE_CASE, TQ_MATCH_IGNORE_CASE | TQ_MATCH_IGNORE_ACCENTS}) {
            for (int terms : {10, static_cast<int>(corpus::kManyTerms)}) {
                benchmark->Args({form, matching, terms, 0});
            }
        }
    }
    const int ascii = static_cast<int>(corpus::TextForm::Ascii);
    benchmark->Args({ascii, 0, kPrefixTerms, 0});
    benchmark->Args({ascii, TQ_MATCH_PREFIXES, kPrefixTerms, 1});
    benchmark->Args({ascii, TQ_MATCH_PREFIXES | TQ_MATCH_IGNORE_CASE, kPrefixTerms, 1});
}

} // namespace

BENCHMARK(EngineScanMatching)->Apply(MatchingArguments);
