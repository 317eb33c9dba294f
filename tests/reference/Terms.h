// The highlight terms with their instance lists and occurrence counts, and the hits that
// follow from them, as the dictionary's rules state them.
#pragma once

#include "reference/Words.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace reference {

struct Term {
    // Instance number + 1, ascending and each once; a leading 0: every occurrence.
    std::vector<int32_t> stored;
    int32_t occurrenceCount = 0; // occurrences counted so far
};

// A hit: offset from the start of the chunk, plus the base the scan was given.
struct Hit {
    int64_t offset;
    int64_t length;
    bool operator==(const Hit& other) const {
        return offset == other.offset && length == other.length;
    }
};

class Terms {
  public:
    // Limits the engine documents for what the rules leave open: an instance number whose
    // stored form would not fit, and more numbers than a 16-bit count holds, are refused.
    // A number below -1 names no occurrence and is refused too.
    static constexpr size_t kMaxInstances = 32767;

    // 1 when the term was added or updated, 0 when refused.
    int Add(const std::string& text, int32_t instance);
    // Whether this occurrence of the word is a hit: occurrence n (from 0) of a term is one
    // when -1 or n was added for it, in any order. Counts it when the term has numbers.
    bool Test(const std::string& word);

    // Every word of the chunk tested once, left to right.
    std::vector<Hit> Scan(const unsigned char* bytes, size_t length, int64_t base = 0,
                          Rules rules = Rules::Bytes);
    std::vector<Hit> Scan(const std::string& chunk, int64_t base = 0, Rules rules = Rules::Bytes);
    // A whole text handed over in chunks of chunkSize bytes.
    std::vector<Hit> ScanInChunks(const std::string& text, size_t chunkSize,
                                  Rules rules = Rules::Bytes);

    // Every occurrence counted again from the first, as each display of a document does.
    void RestartCounts();

    // The same terms, each matching every occurrence: whatever a scan short of memory may
    // still mark.
    Terms EveryOccurrence() const;

    bool Has(const std::string& text) const { return terms.count(text) > 0; }

    std::map<std::string, Term> terms;
    std::vector<std::string> order; // oldest first
};

} // namespace reference
