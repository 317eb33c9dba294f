// The output of one document among many, as a printer wrote it for that document alone, put
// under the document's path: grep's "PATH:" before each line, or a "path" in each JSON object.
#pragma once

#include <string>

enum class PathStyle {
    Lines,  // "PATH:" before each line (hit lines, a count)
    Json,   // "path" first in each object a line
    Heading // the path on a line of its own, then the text as it is
};

std::string UnderPath(const std::string& output, const std::string& path, PathStyle style);
