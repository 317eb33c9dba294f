// A plain model of the term dictionary and of the word splitter, to predict the hits of a scan.
#include "support/ReferenceHits.h"

// Predicts hits independently of the engine's own scan: SnapshotTerms copies the terms with their
// counts, and ModelScan splits a chunk into words and looks them up. Scanning advances the counts
// in the model passed in, so a later scan continues from the earlier one, and a snapshot has to be
// taken before the engine scan it is to predict.
TermModel SnapshotTerms(const TermDictionary& dictionary) {
    TermModel model;
    for (const TermEntry* entry = dictionary.entries; entry; entry = entry->next) {
        ModelTerm& term = model[entry->text];
        term.instances.assign(entry->instances, entry->instances + entry->instanceCount);
        term.occurrences = entry->occurrenceCount;
    }
    return model;
}

bool IsModelDelimiter(const unsigned char* bytes, size_t length, size_t position) {
    unsigned char c = bytes[position];
    auto isAlnum = [](unsigned char b) {
        return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    };
    // In "3.5" the stop stays inside the word; in "end. " it ends it. As the last byte of a chunk
    // it is a delimiter, whatever the next chunk begins with.
    if (c == '.')
        return !(position + 1 < length && isAlnum(bytes[position + 1]));
    return c <= 0x2D || c == '/' || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E) || c == 0x91 || c == 0x92;
}

namespace {

bool IsHit(ModelTerm& term) {
    // A leading zero matches each occurrence and leaves the count untouched.
    if (term.instances[0] == 0)
        return true;
    // With instances 2 and 4, the second and fourth occurrences are hits. At the first, 2 is
    // already greater than 1 and the search stops, which relies on ascending order.
    int32_t n = ++term.occurrences;
    for (int32_t stored : term.instances) {
        if (stored == n)
            return true;
        if (stored > n)
            return false;
    }
    return false;
}

} // namespace

std::vector<Hit> ModelScan(TermModel& model, const std::string& chunk, LONG baseOffset) {
    std::vector<Hit> hits;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(chunk.data());
    size_t j = 0;
    while (j < chunk.size()) {
        if (IsModelDelimiter(bytes, chunk.size(), j)) {
            ++j;
            continue;
        }
        size_t start = j;
        while (j < chunk.size() && !IsModelDelimiter(bytes, chunk.size(), j))
            ++j;
        auto term = model.find(chunk.substr(start, j - start));
        // IsHit advances the count, so it runs once per word found. The offset is added as ULONG,
        // which wraps where a signed LONG would overflow.
        if (term != model.end() && IsHit(term->second))
            hits.push_back({static_cast<WPARAM>(j - start),
                            static_cast<LPARAM>(static_cast<LONG>(static_cast<ULONG>(baseOffset) +
                                                                  static_cast<ULONG>(start)))});
    }
    return hits;
}

std::vector<Hit> ModelScanChunked(TermModel& model, const std::string& text, size_t chunkSize) {
    std::vector<Hit> hits;
    // Chunks are scanned separately: with a size of 4, "budget" is seen as "budg" and "et". The
    // size must not be zero, since the loop advances by it.
    for (size_t base = 0; base < text.size(); base += chunkSize) {
        std::vector<Hit> more =
            ModelScan(model, text.substr(base, chunkSize), static_cast<LONG>(base));
        hits.insert(hits.end(), more.begin(), more.end());
    }
    return hits;
}
