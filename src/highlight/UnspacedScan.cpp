// The unspaced terms of a UTF-8 chunk: counted in the order of their places, their hits
// merged into the hits of the whole words, so the hit list stays in the order of its starts.
#include "highlight/TermDictionary.h"

#include "highlight/TermLookup.h"
#include "highlight/UnspacedMatches.h"
#include "base/Memory.h"

#include <cstring>

namespace {

constexpr int32_t kInitialRunHits = 64;

} // namespace

bool TermDictionary::ScanUnspaced(const unsigned char* chunk, uint32_t length, bool recording) {
    unspacedTerms.Prepare(entries);
    int32_t found = 0;
    unspacedTerms.ForEachMatch(
        entries, chunk, length, [&](TermEntry* entry, uint32_t start, uint32_t wordLength) {
            if (!CountOccurrence(entry) || !recording) {
                return;
            }
            if (found == runCapacity) {
                // Hits that cannot be kept are still counted, so that later occurrence
                // numbers stay right.
                const int64_t capacity =
                    runCapacity ? int64_t{runCapacity} * 2 : int64_t{kInitialRunHits};
                int32_t* starts = nullptr;
                int32_t* lengths = nullptr;
                if (capacity <= INT32_MAX &&
                    static_cast<uint64_t>(capacity) <= SIZE_MAX / sizeof(int32_t)) {
                    const size_t bytes = static_cast<size_t>(capacity) * sizeof(int32_t);
                    starts = static_cast<int32_t*>(MemAlloc(bytes));
                    lengths = starts ? static_cast<int32_t*>(MemAlloc(bytes)) : nullptr;
                }
                if (!lengths) {
                    MemFree(starts);
                    recording = false;
                    return;
                }
                if (found) {
                    std::memcpy(starts, runStarts, found * sizeof(int32_t));
                    std::memcpy(lengths, runLengths, found * sizeof(int32_t));
                }
                MemFree(runStarts);
                MemFree(runLengths);
                runStarts = starts;
                runLengths = lengths;
                runCapacity = static_cast<int32_t>(capacity);
            }
            runStarts[found] = static_cast<int32_t>(start);
            runLengths[found] = static_cast<int32_t>(wordLength);
            ++found;
        });
    if (!recording || found == 0) {
        return recording;
    }
    const int32_t words = hits.count;
    if (int64_t{words} + found > INT32_MAX || !ReserveHits(words + found)) {
        return false;
    }
    // From the back, by start and then by length; no two hits are the same, since a whole
    // word that is one run is matched here and not as a word.
    int32_t w = words - 1;
    int32_t r = found - 1;
    for (int32_t out = words + found - 1; r >= 0; --out) {
        const bool word =
            w >= 0 && (hits.starts[w] > runStarts[r] ||
                       (hits.starts[w] == runStarts[r] && hits.lengths[w] > runLengths[r]));
        if (word) {
            hits.starts[out] = hits.starts[w];
            hits.lengths[out] = hits.lengths[w];
            --w;
        } else {
            hits.starts[out] = runStarts[r];
            hits.lengths[out] = runLengths[r];
            --r;
        }
    }
    hits.count = words + found;
    return true;
}

void TermDictionary::CountUnspaced(const unsigned char* chunk, uint32_t length) {
    // Takes no memory: the index is used when it is up to date, the entries walked if not.
    unspacedTerms.ForEachMatch(entries, chunk, length, [&](TermEntry* entry, uint32_t, uint32_t) {
        CountOccurrence(entry);
    });
}
