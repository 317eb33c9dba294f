// Wrapping prefers the last blank of a line that is too long, and cuts a long word only
// when the line holds no blank.
#include "TextLayout.h"

#include <algorithm>

namespace {

// A UTF-8 continuation byte belongs to the character before it and takes no column.
int Advance(unsigned char c, int column, bool utf8) {
    if (utf8 && (c & 0xC0) == 0x80) {
        return column;
    }
    // A tab goes on to the next multiple of kTabWidth: from column 3 it reaches (3 / 8 + 1) * 8 =
    // 8, from column 8 it reaches 16.
    return c == '\t' ? (column / TextLayout::kTabWidth + 1) * TextLayout::kTabWidth : column + 1;
}

} // namespace

void TextLayout::Build(const std::string& text, int columns, bool utf8) {
    lines.clear();
    if (columns < 1) {
        columns = 1;
    }
    size_t n = text.size();
    size_t start = 0;
    for (;;) {
        size_t end = start;
        int column = 0;
        size_t lastBlank = std::string::npos;
        bool lineEnd = false;
        bool fullAtBlank = false;
        while (end < n) {
            unsigned char c = (unsigned char)text[end];
            if (c == '\n') {
                lineEnd = true;
                break;
            }
            int next = Advance(c, column, utf8);
            // The first byte of a line is taken even when it is too wide, as a tab is in 4
            // columns; otherwise end would stay at start and the loop would not move on.
            if (next > columns && end > start) {
                fullAtBlank = c == ' ' || c == '\t';
                break;
            }
            if (c == ' ' || c == '\t') {
                lastBlank = end;
            }
            column = next;
            ++end;
        }
        size_t next;
        if (lineEnd) {
            next = end + 1;
        } else if (end < n) {
            // The blank that no longer fits is shown on neither line: "hello world" in 5 columns
            // gives {0, 5} and {6, 5}.
            if (fullAtBlank) {
                next = end + 1;
            } else {
                // A blank inside the line stays at its end: "ab cdef" in 5 columns stops at "e",
                // goes back to the blank at 2 and gives {0, 3} and {3, 4}.
                if (lastBlank != std::string::npos) {
                    end = lastBlank + 1;
                }
                next = end;
            }
        } else {
            next = n + 1;
        }
        size_t shown = end - start;
        // Only the shown length drops the carriage return; next is already set, so the following
        // line starts past it. Empty text still gets one line, {0, 0}.
        if (shown > 0 && text[end - 1] == '\r') {
            --shown;
        }
        lines.push_back({start, shown});
        // A line end as the last byte opens no further line.
        if (next >= n) {
            break;
        }
        start = next;
    }
}

size_t TextLayout::LineOfOffset(int64_t offset) const {
    if (lines.empty() || offset <= 0) {
        return 0;
    }
    auto after =
        std::upper_bound(lines.begin(), lines.end(), size_t(offset),
                         [](size_t value, const LayoutLine& line) { return value < line.start; });
    return size_t(after - lines.begin()) - 1;
}

std::vector<DisplayRun> LineRuns(const std::string& text, const LayoutLine& line,
                                 const std::vector<ViewerHit>& marked, bool utf8) {
    std::vector<DisplayRun> runs;
    // The first hit ending after the line's start, which may have begun on an earlier line. The
    // search relies on the ends rising, as they do in sorted, merged hits.
    auto hit = std::upper_bound(
        marked.begin(), marked.end(), int64_t(line.start),
        [](int64_t value, const ViewerHit& h) { return value < h.offset + h.length; });
    int column = 0;
    size_t end = line.start + line.length;
    for (size_t i = line.start; i < end && i < text.size(); ++i) {
        while (hit != marked.end() && int64_t(i) >= hit->offset + hit->length) {
            ++hit;
        }
        bool isMarked = hit != marked.end() && int64_t(i) >= hit->offset;
        if (runs.empty() || runs.back().marked != isMarked) {
            runs.push_back({std::string(), isMarked, i, i});
        }
        runs.back().end = i + 1;
        unsigned char c = (unsigned char)text[i];
        int next = Advance(c, column, utf8);
        // A tab becomes as many spaces as the columns it crosses, 5 from column 3, so text can be
        // longer than the range from start to end.
        if (c < 0x20 || c == 0x7F) {
            runs.back().text.append(size_t(next - column), ' ');
        } else {
            runs.back().text.push_back(char(c));
        }
        column = next;
    }
    return runs;
}
