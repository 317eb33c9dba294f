// show -C N and -n: the lines of the document text that hold hits, with N lines around
// them, grep-style, and line numbers.
#pragma once

#include "MarkedText.h"

#include <string>
#include <vector>

struct LineSelection {
    long context = -1;    // lines before and after each line with a hit; -1: every line
    bool numbers = false; // "12:" before a line with a hit, "12-" before any other
};

// With context, groups of lines that do not touch are parted by a line "--", as grep
// parts them.
void WriteContextLines(OutputWriter& out, const std::string& text,
                       const std::vector<ViewerHit>& marked, const MarkStyle& style,
                       const LineSelection& selection);
