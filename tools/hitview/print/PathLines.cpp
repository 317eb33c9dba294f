// A document's lines are prefixed once its printer is done, so every printer stays the one a
// single document uses and its output for one document is the same byte for byte.
#include "PathLines.h"

#include "HitLines.h"
#include "OutputWriter.h"
#include "PrintableText.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The JSON member that names the path, as the hit lines write their strings.
std::string JsonPathMember(const std::string& path) {
    char* bytes = nullptr;
    size_t size = 0;
    std::FILE* memory = ::open_memstream(&bytes, &size);
    if (!memory) {
        return std::string();
    }
    {
        OutputWriter out(memory);
        out.Write("\"path\":");
        WriteJsonString(out, path.data(), path.size());
        out.Put(',');
        out.Flush();
    }
    std::fclose(memory);
    std::string member(bytes, size);
    std::free(bytes);
    return member;
}

} // namespace

std::string UnderPath(const std::string& output, const std::string& path, PathStyle style) {
    const std::string shown = Printable(path);
    if (style == PathStyle::Heading) {
        return shown + "\n" + output;
    }
    const std::string prefix = style == PathStyle::Lines ? shown + ":" : JsonPathMember(path);
    std::string lines;
    lines.reserve(output.size() + output.size() / 16);
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        end = end == std::string::npos ? output.size() : end + 1;
        if (style == PathStyle::Json && output[start] == '{') {
            lines += '{';
            lines += prefix;
            lines.append(output, start + 1, end - start - 1);
        } else {
            lines += prefix;
            lines.append(output, start, end - start);
        }
        start = end;
    }
    return lines;
}
