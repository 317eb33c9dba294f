// The encoding is found before the document's first hit, as the viewer finds it.
#include "HitLinePrinter.h"

#include "check/TextEncoding.h"

#include <string>

void HitLinePrinter::Begin(const SinkDocument& document) {
    const DocumentReading reading = DocumentReadingOf(document.path);
    lines.SetWindows1252(!reading.utf8);
    lines.SetEncodingName(DecodedEncodingName(reading));
}
