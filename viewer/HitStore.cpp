// Hits arrive in document order from the engine, but a host may add its own anywhere.
#include "HitStore.h"

#include <algorithm>

// Collects hits in the order they arrive and leaves them so, working out the sorted, merged ranges
// on a copy at each request.
bool HitStore::Add(int64_t offset, uint32_t length) {
    if (offset < 0 || length == 0) {
        return false;
    }
    hits.push_back({offset, length});
    return true;
}

std::vector<ViewerHit> HitStore::Marked() const {
    std::vector<ViewerHit> sorted = hits;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ViewerHit& a, const ViewerHit& b) { return a.offset < b.offset; });
    std::vector<ViewerHit> merged;
    for (const ViewerHit& hit : sorted) {
        int64_t end = hit.offset + hit.length;
        if (!merged.empty()) {
            ViewerHit& previous = merged.back();
            int64_t previousEnd = previous.offset + previous.length;
            // Ranges 0-5, 3-4 and 5-8 give one of length 8: the second lies inside the first, and
            // the third touches its end and extends it.
            if (hit.offset <= previousEnd) {
                if (end > previousEnd) {
                    previous.length = uint32_t(end - previous.offset);
                }
                continue;
            }
        }
        merged.push_back(hit);
    }
    return merged;
}
