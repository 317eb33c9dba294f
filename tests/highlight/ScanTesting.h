// What the scan tests share: the vector code they allow, a chunk's hits as pairs, the
// model's rules for the scanner's, and a fixture that checks no block is left behind.
#pragma once

#include "highlight/TermDictionary.h"
#include "highlight/WordMask.h"
#include "base/Memory.h"
#include "reference/Terms.h"
#include "reference/Words.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace scan_testing {

// The vector code the scanner may choose: at level 0 the widest there is, at 1 none that needs
// AVX2, at 2, on a 32-bit build, none at all (a 64-bit build always has SSE2).
struct AllowVectors {
    explicit AllowVectors(int level) {
        word_mask::Avx2Allowed() = level == 0;
        word_mask::Sse2Allowed() = level != 2;
    }
    ~AllowVectors() {
        word_mask::Avx2Allowed() = true;
        word_mask::Sse2Allowed() = true;
    }
    AllowVectors(const AllowVectors&) = delete;
    AllowVectors& operator=(const AllowVectors&) = delete;
};

using Hits = std::vector<std::pair<int32_t, int32_t>>; // start, length

inline Hits Of(const HitList& found) {
    Hits hits;
    for (int32_t k = 0; k < found.count; ++k) {
        hits.emplace_back(found.starts[k], found.lengths[k]);
    }
    return hits;
}

inline Hits Scan(TermDictionary& dictionary, const std::string& chunk,
                 WordRules rules = WordRules::Bytes) {
    const HitList& found =
        dictionary.ScanChunk(chunk.data(), static_cast<uint32_t>(chunk.size()), rules);
    EXPECT_EQ(&found, &dictionary.hits);
    return Of(found);
}

inline Hits Expected(const std::vector<reference::Hit>& model) {
    Hits hits;
    for (const reference::Hit& hit : model) {
        hits.emplace_back(static_cast<int32_t>(hit.offset), static_cast<int32_t>(hit.length));
    }
    return hits;
}

struct TextScanTest : ::testing::Test {
    void SetUp() override { liveBefore = MemLiveBlocks(); }
    void TearDown() override {
        MemFaultReset();
        EXPECT_EQ(MemLiveBlocks(), liveBefore) << "blocks leaked";
    }
    long liveBefore = 0;
};

inline reference::Rules ModelRules(WordRules rules) {
    return rules == WordRules::Utf8          ? reference::Rules::Utf8
           : rules == WordRules::Windows1252 ? reference::Rules::Windows1252
                                             : reference::Rules::Bytes;
}

} // namespace scan_testing
