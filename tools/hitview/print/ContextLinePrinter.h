// show -C N and -n: the lines of the marked text that hold hits, with the lines around them.
#pragma once

#include "ContextLines.h"
#include "MarkedTextPrinter.h"

class ContextLinePrinter final : public MarkedTextPrinter {
  public:
    ContextLinePrinter(std::FILE* target, bool color, bool utf8Terminal, LineSelection selection)
        : MarkedTextPrinter(target, color, utf8Terminal), selection(selection) {}

  private:
    void WriteText(OutputWriter& out, const std::string& shown,
                   const MarkStyle& style) const override {
        WriteContextLines(out, shown, marked, style, selection);
    }

    LineSelection selection;
};
