// Lines of the document text as a fixed-pitch display shows them: broken at line ends and
// wrapped at a width in columns, with the runs of marked and unmarked text of each line.
#pragma once

#include "HitStore.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct LayoutLine {
    size_t start;  // first byte in the text
    size_t length; // bytes shown, without the line end
};

struct DisplayRun {
    std::string text; // tabs expanded, control bytes shown as blanks
    bool marked;
    size_t start = 0; // the bytes of the text it shows: [start, end)
    size_t end = 0;
};

class TextLayout {
  public:
    static constexpr int kTabWidth = 8;

    // In UTF-8 text a character takes one column whatever its bytes, and no line ends
    // inside one; otherwise every byte is a character.
    void Build(const std::string& text, int columns, bool utf8 = false);
    size_t LineCount() const { return lines.size(); }
    const LayoutLine& Line(size_t index) const { return lines[index]; }
    // The line that shows the byte at offset; the last line for offsets past the end.
    size_t LineOfOffset(int64_t offset) const;

  private:
    std::vector<LayoutLine> lines;
};

// marked: sorted and merged, as HitStore::Marked gives them. utf8 as for Build.
std::vector<DisplayRun> LineRuns(const std::string& text, const LayoutLine& line,
                                 const std::vector<ViewerHit>& marked, bool utf8 = false);
