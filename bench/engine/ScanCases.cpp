// The engine-scan cases: chunks of the corpus, term sets and their highlight files.
#include "ScanCases.h"

#include "Corpus.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace scan_cases {

// Each size and form is cut once and kept in a static map, whose references stay valid as other
// keys are added. A chunk that would end inside a word is lengthened to the word's end, and the
// blank opens the next one: "alpha beta" at size 4 gives {0, 5} and {5, 5}. The size must be above
// zero, or the loop stops advancing at a blank.
const std::vector<Slice>& Slices(size_t size, corpus::TextForm form) {
    static std::map<std::pair<size_t, corpus::TextForm>, std::vector<Slice>> cut;
    std::vector<Slice>& slices = cut[{size, form}];
    if (!slices.empty()) {
        return slices;
    }
    const std::string& text = corpus::TextOf(form);
    for (size_t offset = 0; offset < text.size();) {
        size_t end = std::min(offset + size, text.size());
        while (end < text.size() && text[end] != ' ' && text[end] != '\n') {
            ++end;
        }
        slices.push_back({offset, end - offset});
        offset = end;
    }
    return slices;
}

bench_inputs::Highlight TermLocations(int set, uint32_t terms, bool numbered,
                                      corpus::TextForm form) {
    bench_inputs::Highlight locations;
    for (const corpus::Term& term : corpus::TermsOf(set, terms, form)) {
        // An instance of -1 stands for every occurrence. A term with instances 2 and 5 gives two
        // locations when numbered, and a single one with -1 otherwise.
        for (int32_t instance : numbered ? term.instances : std::vector<int32_t>{-1}) {
            locations.push_back({term.text, instance});
        }
    }
    return locations;
}

const std::string& HighlightFile(int set, uint32_t terms, bool numbered, corpus::TextForm form) {
    static std::map<std::tuple<int, uint32_t, bool, corpus::TextForm>, std::string> written;
    std::string& path = written[{set, terms, numbered, form}];
    // An empty path means not written yet or failed, so a failed write is tried again at the next
    // call.
    if (!path.empty()) {
        return path;
    }
    bench_inputs::Highlight locations = TermLocations(set, terms, numbered, form);
    // The name carries each part of the map's key, so that two sets of locations do not overwrite
    // each other's file.
    std::string file = bench_inputs::InputsFolder() + "/scan-set" + std::to_string(set) + "-" +
                       std::to_string(terms) + (numbered ? "-numbered" : "-every") +
                       (form == corpus::TextForm::Benchmark ? "" : "-plain") + ".hl";
    if (bench_inputs::WriteTextFile(file, bench_inputs::HighlightFileText("", {locations}))) {
        path = file;
    }
    return path;
}

std::vector<Case> AllCases() {
    struct Family {
        int set;
        std::vector<uint32_t> terms;
        std::vector<size_t> chunks;
    };
    const Family families[] = {
        {corpus::kEqualHits, {10, corpus::kManyTerms}, {4 << 10, 64 << 10}},
        {corpus::kFromText, {10, 1000, 10000}, {4 << 10, 64 << 10}},
        {corpus::kAbsent, {10, 10000}, {64 << 10}},
    };
    std::vector<Case> cases;
    for (const Family& family : families) {
        for (uint32_t terms : family.terms) {
            for (size_t chunk : family.chunks) {
                // The innermost value changes fastest. The families give 8, 12 and 4 cases, 24 in
                // all.
                for (bool numbered : {false, true}) {
                    cases.push_back({family.set, terms, chunk, numbered});
                }
            }
        }
    }
    return cases;
}

std::string CaseName(const Case& scanCase) {
    return "set:" + std::to_string(scanCase.set) + "/terms:" + std::to_string(scanCase.terms) +
           "/chunk:" + std::to_string(scanCase.chunk) +
           "/numbered:" + std::to_string(scanCase.numbered ? 1 : 0);
}

} // namespace scan_cases
