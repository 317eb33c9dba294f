// What a scripted window received, one entry a message, with copies of the records its
// parameters pointed to while they were still alive.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool posted;
    std::vector<uint8_t> record; // a copy of what lParam pointed to, for the records we know
    std::string text;            // a copy of a path or name the record named, where there is one
};

struct MessageLog {
    std::vector<Received> entries;
    void Clear() { entries.clear(); }
    // Records a message that window is receiving now, posted or sent.
    Received& Add(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The entries with a message in [first, last], in order.
    std::vector<Received> Only(UINT first, UINT last) const;
    std::vector<Received> Only(UINT message) const { return Only(message, message); }
    size_t Count(UINT message) const;
};

// A copy of size bytes at lParam, or nothing for a null pointer.
std::vector<uint8_t> CopyRecord(LPARAM lParam, size_t size);
template <typename T> std::vector<uint8_t> CopyRecord(LPARAM lParam) {
    return CopyRecord(lParam, sizeof(T));
}
