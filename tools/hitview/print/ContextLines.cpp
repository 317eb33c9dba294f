// Two walks over the text: the first finds the lines that hold the start of a mark, the
// second writes the lines near them.
#include "ContextLines.h"

#include "OutputWriter.h"

#include <algorithm>

namespace {

// Line number (from 0) of each mark's start, ascending, each once.
std::vector<size_t> LinesWithMarks(const std::string& text, const std::vector<ViewerHit>& marked) {
    std::vector<size_t> lines;
    size_t line = 0;
    size_t at = 0;
    for (const ViewerHit& hit : marked) {
        if (hit.offset < 0 || size_t(hit.offset) >= text.size()) {
            continue;
        }
        size_t start = size_t(hit.offset);
        if (start < at) {
            continue;
        }
        line += size_t(std::count(text.begin() + long(at), text.begin() + long(start), '\n'));
        at = start;
        if (lines.empty() || lines.back() != line) {
            lines.push_back(line);
        }
    }
    return lines;
}

} // namespace

void WriteContextLines(OutputWriter& out, const std::string& text,
                       const std::vector<ViewerHit>& marked, const MarkStyle& style,
                       const LineSelection& selection) {
    std::vector<size_t> hitLines = LinesWithMarks(text, marked);
    size_t nextHitLine = 0; // index into hitLines of the first not before this line
    size_t nextMark = 0;
    size_t line = 0;
    bool written = false;   // a line was written
    size_t lastWritten = 0; // the number of the last line written
    size_t context = selection.context < 0 ? 0 : size_t(selection.context);
    for (size_t begin = 0; begin < text.size(); ++line) {
        size_t newline = text.find('\n', begin);
        size_t end = newline == std::string::npos ? text.size() : newline;
        while (nextHitLine < hitLines.size() && hitLines[nextHitLine] + context < line) {
            ++nextHitLine;
        }
        bool hasHit =
            std::binary_search(hitLines.begin() + long(nextHitLine), hitLines.end(), line);
        bool near = nextHitLine < hitLines.size() && hitLines[nextHitLine] <= line + context;
        if (selection.context < 0 || near) {
            if (selection.context >= 0 && written && line > lastWritten + 1) {
                out.Write("--\n");
            }
            if (selection.numbers) {
                out.WriteNumber(int64_t(line + 1));
                out.Put(hasHit ? ':' : '-');
            }
            WriteMarkedSpan(out, text, begin, end, marked, nextMark, style);
            out.Put('\n');
            written = true;
            lastWritten = line;
        }
        begin = end + 1;
    }
}
