// The encoding is read from the document's start before its first hit, as the viewer reads it.
#include "HitLinePrinter.h"

#include "check/TextEncoding.h"

#include <string>

void HitLinePrinter::Begin(const SinkDocument& document) {
    const std::string start = DocumentStart(document.path);
    lines.SetWindows1252(StartShowsWindows1252(start.data(), start.size()));
}
