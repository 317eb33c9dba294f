// The cases of the engine-scan benchmark, shared by its Google Benchmark program (native) and
// by its self-timed driver for the Windows DLL under Wine, so that both scan the same chunks
// with the same terms and their rows can stand side by side.
#pragma once

#include "Corpus.h"
#include "Inputs.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace scan_cases {

struct Slice {
    size_t offset;
    size_t length;
};

// Chunks of about size bytes of the form of corpus::Text(), each ending before a blank or a
// line end, as the viewer cuts them so that no word is split.
const std::vector<Slice>& Slices(size_t size, corpus::TextForm form = corpus::TextForm::Benchmark);

// The term sets of Corpus.h for the form of the text; with numbered, every other term keeps
// its occurrence numbers, otherwise every term marks every occurrence.
bench_inputs::Highlight TermLocations(int set, uint32_t terms, bool numbered,
                                      corpus::TextForm form = corpus::TextForm::Benchmark);

// A highlight file of those locations in bench_inputs::InputsFolder(), written once per
// process; empty when it cannot be written. It links no document: the open command then
// fills the dictionary and starts no display.
const std::string& HighlightFile(int set, uint32_t terms, bool numbered,
                                 corpus::TextForm form = corpus::TextForm::Benchmark);

// Every run starts at the text's first chunk: the hits of its first kCheckedChunks chunks are
// the same on every build that scans alike, whatever else the run covers.
constexpr int64_t kCheckedChunks = 128;

struct Case {
    int set; // corpus::TermSet
    uint32_t terms;
    size_t chunk;
    bool numbered;
};

// Every case, in the order the table lists them.
std::vector<Case> AllCases();

// "set:0/terms:10/chunk:4096/numbered:0", as Google Benchmark names the arguments.
std::string CaseName(const Case& scanCase);

} // namespace scan_cases
