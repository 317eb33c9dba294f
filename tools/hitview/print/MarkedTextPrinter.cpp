// The writer is made only when there is text to write: a failed run writes nothing.
#include "MarkedTextPrinter.h"

#include "OutputWriter.h"
#include "text/Utf8.h"

bool MarkedTextPrinter::Finish(const SinkSummary& summary) {
    if (!summary.complete || !text) {
        return true;
    }
    OutputWriter out(target);
    WriteText(out, *text,
              MarkStyle{color, utf8Terminal && !IsValidUtf8(text->data(), text->size())});
    return out.Flush();
}

void MarkedTextPrinter::WriteText(OutputWriter& out, const std::string& shown,
                                  const MarkStyle& style) const {
    WriteMarkedText(out, shown, marked, style.color, style.toUtf8);
}
