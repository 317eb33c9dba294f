// Generated benchmark inputs: plain letter-word text, term lists and highlight files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench_inputs {

// The folder the inputs are written to: $TQ_BENCH_INPUTS (scripts/bench names one, so that
// its programs share the inputs), else one in the process's own folder, made anew and
// removed at exit. Created when missing; empty when it cannot be made.
std::string InputsFolder();

// The words of the shared Zipf vocabulary made only of ASCII letters, in rank order.
const std::vector<std::string>& PlainVocabulary();

// Zipf-distributed words of PlainVocabulary separated only by blanks, commas, full stops
// followed by a blank and newlines: text on which a whole-word grep and the engine agree.
// Any size is a prefix of any larger one. False when the file cannot be written.
bool WritePlainText(const std::string& path, uint64_t bytes);

// The words of PlainVocabulary, a tenth of them with one letter, or two, replaced by a
// letter from beyond ASCII in UTF-8 (Latin, Greek, Cyrillic; of two or three bytes).
const std::vector<std::string>& MixedVocabulary();

// Zipf-distributed words of MixedVocabulary separated by blanks, commas, full stops, newlines,
// hyphens, brackets and quotes, ASCII and typographic: UTF-8 text, on which the engine's word
// rule for UTF-8 and a whole-word grep in a UTF-8 locale agree. At most bytes long, it ends
// between two characters.
bool WriteMixedText(const std::string& path, uint64_t bytes);

// count distinct words of the vocabulary, ranks drawn uniformly.
std::vector<std::string> TermsOf(const std::vector<std::string>& words, uint32_t count,
                                 uint64_t seed);
std::vector<std::string> PlainTerms(uint32_t count, uint64_t seed);
std::vector<std::string> MixedTerms(uint32_t count, uint64_t seed);

struct Location {
    std::string term;
    int32_t instance; // -1: the location carries no INSTANCE
};
using Highlight = std::vector<Location>;

std::string HighlightFileText(const std::string& href, const std::vector<Highlight>& highlights);

// The open command's input: locations over distinctTerms terms, each term listed at least
// once; half the terms mark every occurrence, the other half ascending occurrence numbers.
// One highlight holds most locations, as far as the reader's 16-bit lists allow; the rest
// stand in small highlights.
std::vector<Highlight> OpenShape(uint32_t locations, uint32_t distinctTerms);

bool WriteTextFile(const std::string& path, const std::string& text);

} // namespace bench_inputs
