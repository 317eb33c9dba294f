// What a scripted window received.
#include "support/MessageLog.h"

#include <algorithm>

#include "kit/MessagePump.h"

// Keeps received messages in arrival order and answers queries with copies. Whether a message was
// posted is asked of the pump at the moment of recording, so Add must run while the window
// procedure is still handling it.
Received& MessageLog::Add(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    entries.push_back({window,
                       message,
                       wParam,
                       lParam,
                       hostkit::IsBeingDispatched(window, message, wParam, lParam),
                       {},
                       {}});
    // The reference lets the caller fill in record and text; the next Add may move the entries and
    // leave it dangling.
    return entries.back();
}

std::vector<Received> MessageLog::Only(UINT first, UINT last) const {
    std::vector<Received> picked;
    for (const Received& entry : entries) {
        if (entry.message >= first && entry.message <= last) {
            picked.push_back(entry);
        }
    }
    return picked;
}

size_t MessageLog::Count(UINT message) const {
    return static_cast<size_t>(
        std::count_if(entries.begin(), entries.end(),
                      [message](const Received& entry) { return entry.message == message; }));
}

std::vector<uint8_t> CopyRecord(LPARAM lParam, size_t size) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(lParam);
    return p ? std::vector<uint8_t>(p, p + size) : std::vector<uint8_t>();
}
