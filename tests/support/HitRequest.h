// A hit request as the viewer receives it (VWM_ADD_HIT: wParam the length, lParam the byte
// offset), the one form in which the tests, the fuzz targets and the benchmarks compare hits.
#pragma once

#include <windows.h>

#include <ostream>
#include <vector>

#include "support/MessageLog.h"
#include "tqxmlview.h"

struct HitRequest {
    WPARAM length;
    LPARAM offset;
    bool operator==(const HitRequest& other) const {
        return length == other.length && offset == other.offset;
    }
    bool operator!=(const HitRequest& other) const { return !(*this == other); }
    friend void PrintTo(const HitRequest& hit, std::ostream* out) {
        *out << "{" << hit.length << ", " << hit.offset << "}";
    }
};

// The hit requests a log holds, in order.
inline std::vector<HitRequest> HitsIn(const MessageLog& log) {
    std::vector<HitRequest> hits;
    for (const Received& entry : log.entries) {
        if (entry.message == VWM_ADD_HIT) {
            hits.push_back({entry.wParam, entry.lParam});
        }
    }
    return hits;
}
