// The document text with its hits marked for a terminal: colours or plain markers.
#pragma once

#include "viewer/HitStore.h"

#include <cstdint>
#include <string>
#include <vector>

class OutputWriter;

extern const char kPlainMarkOpen[];  // "[["
extern const char kPlainMarkClose[]; // "]]"

// marked: sorted and merged (HitStore::Marked). With toUtf8, bytes above 0x7F are taken
// as Windows-1252 and written in UTF-8, for a UTF-8 terminal showing 8-bit text.
void WriteMarkedText(OutputWriter& out, const std::string& text,
                     const std::vector<ViewerHit>& marked, bool color, bool toUtf8 = false);

// How marked text reaches a terminal.
struct MarkStyle {
    bool color = false;
    bool toUtf8 = false;
};

// Writes text[begin, end) with the parts of marks that fall inside it. next is the index
// of the first mark that does not end before begin; it moves past the marks used up, so
// consecutive spans walk the marks once.
void WriteMarkedSpan(OutputWriter& out, const std::string& text, size_t begin, size_t end,
                     const std::vector<ViewerHit>& marked, size_t& next, const MarkStyle& style);
