// A plain model of the term dictionary and of the word splitter, to predict the hits of a scan.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "highlight/TermDictionary.h"
#include "support/OpenFixture.h"

struct ModelTerm {
    std::vector<int32_t> instances; // as stored: instance number + 1, 0 for every occurrence
    int32_t occurrences = 0;
};
using TermModel = std::map<std::string, ModelTerm>;

// The dictionary's terms as the model holds them, with their counts so far.
TermModel SnapshotTerms(const TermDictionary& dictionary);

// The delimiter rule, byte by byte: a full stop belongs to a word only when a digit or an
// ASCII letter follows it in the same chunk.
bool IsModelDelimiter(const unsigned char* bytes, size_t length, size_t position);

// The hits of one chunk at baseOffset, counting occurrences in model as the engine does.
std::vector<Hit> ModelScan(TermModel& model, const std::string& chunk, LONG baseOffset = 0);

// The hits of a whole text handed over in chunks of chunkSize bytes.
std::vector<Hit> ModelScanChunked(TermModel& model, const std::string& text, size_t chunkSize);
