// What the engine's reader takes out of a highlight file, gathered for hitview to show.
#pragma once

#include "reader/HighlightDocument.h"

#include <cstdint>
#include <string>
#include <vector>

struct LocationSummary {
    bool hasContent = false;
    std::string content;
    // As the engine reads it: -1 means every occurrence, InstanceMarksNothing none.
    int32_t instance = -1;
};

struct MetaSummary {
    bool hasName = false;
    std::string name;
    bool hasContent = false;
    std::string content;
};

struct HighlightFileSummary {
    bool isHighlightFile = false;
    bool hasHead = false;
    bool hasBody = false;
    bool hasHref = false;
    std::string href;
    bool hasTitle = false;
    std::string title;
    std::vector<MetaSummary> metas; // in file order
    bool hasContentType = false;
    std::string contentType;
    int32_t byteCount = 0;
    int32_t startOffset = 0;
    std::vector<std::vector<LocationSummary>> highlights; // in file order
};

// false, with a one-line reason, when the file cannot be read at all: it is missing, cannot
// be opened, or is not a regular file (a folder, a pipe, a device).
bool ReadHighlightFile(const std::string& path, HighlightFileSummary& summary, std::string& error);
