// The hits a viewer has been sent, as ranges of the document text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ViewerHit {
    int64_t offset;
    uint32_t length;
};

class HitStore {
  public:
    // A negative offset or an empty range is no hit and is dropped; false then.
    bool Add(int64_t offset, uint32_t length);
    void Clear() { hits.clear(); }

    size_t Count() const { return hits.size(); }
    const std::vector<ViewerHit>& InArrivalOrder() const { return hits; }
    // Sorted by offset, with overlapping and touching ranges merged: what a display marks.
    std::vector<ViewerHit> Marked() const;

  private:
    std::vector<ViewerHit> hits;
};
