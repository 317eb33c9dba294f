// The page show --html writes for a PDF: its pages as pictures, each hit marked by boxes over
// its words, under the same find bar.
#pragma once

#include "HtmlPage.h"

#include <string>
#include <vector>

struct SinkDocument;

// document.formatted and document.text set; false with error set when the PDF cannot be
// rendered again or is no longer the one read.
bool WritePdfPage(OutputWriter& out, const HtmlPage& page, const SinkDocument& document,
                  const std::vector<ViewerHit>& marked, std::string& error);
