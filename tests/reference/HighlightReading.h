// What an open command takes from a highlight file, read from the file's bytes by the rules of
// the format: the terms it adds, in order, and the link.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace reference {

// What the engine leaves open and documents: longer tokens and values keep their first
// characters and the rest is read and dropped, though a ">" still closes a token; a list
// keeps its first 32,767 entries; an instance names occurrence 0 to 32,767, or -1 all.
// Written out here, never taken from the engine: a test holds them equal to its header.
constexpr size_t kTokenCharacters = 67;
constexpr size_t kValueCharacters = 16383;
constexpr size_t kListEntries = 32767;
constexpr int64_t kLargestInstance = 32767;

struct TermAddition {
    std::string text;
    int32_t instance; // -1: every occurrence
};

struct HighlightReading {
    bool isHighlightFile = false; // the first token is <XML>
    // One per location with a CONTENT, highlight by highlight, in file order.
    std::vector<TermAddition> additions;
    bool hasHref = false; // the head's link has an HREF with a value
    std::string href;
    // Every CONTENT value written in a location of a highlight, of every body read: whatever
    // an engine short of memory may have kept instead of the value a full reading takes.
    std::set<std::string> contents;

    // The open command's answer when nothing runs short: a file that is no highlight file
    // opens; a highlight file needs a link that fits the document path.
    bool Opens(size_t documentPathCapacity) const;
};

// fileBytes: the file as it stands on disk, read as the engine's stream delivers it (text
// mode: a carriage return before a line feed is dropped, a byte 0x1A ends the data).
HighlightReading ReadHighlightFile(const std::string& fileBytes);

} // namespace reference
