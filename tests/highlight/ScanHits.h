// The hits of a scan and of the reference model in one shape, for the scanner's tests.
#pragma once

#include "highlight/TermDictionary.h"
#include "reference/Terms.h"
#include "reference/Words.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace scan_hits {

using Hits = std::vector<std::pair<int32_t, int32_t>>; // start, length

inline Hits Of(const HitList& found) {
    Hits hits;
    for (int32_t k = 0; k < found.count; ++k) {
        hits.emplace_back(found.starts[k], found.lengths[k]);
    }
    return hits;
}

inline Hits Expected(const std::vector<reference::Hit>& model) {
    Hits hits;
    for (const reference::Hit& hit : model) {
        hits.emplace_back(static_cast<int32_t>(hit.offset), static_cast<int32_t>(hit.length));
    }
    return hits;
}

inline reference::Rules ModelRules(WordRules rules) {
    return rules == WordRules::Utf8          ? reference::Rules::Utf8
           : rules == WordRules::Windows1252 ? reference::Rules::Windows1252
                                             : reference::Rules::Bytes;
}

} // namespace scan_hits
