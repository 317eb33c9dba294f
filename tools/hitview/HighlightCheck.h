// hitview check: what the engine reads from a highlight file, and whether it can be used.
#pragma once

#include "DocumentPath.h"
#include "HighlightSummary.h"

#include <cstdio>
#include <string>

class OutputWriter;

// The checks that show and hits make before they start the engine, so that an unusable
// file gets its reason, not just a failed run.
struct HighlightPreflight {
    HighlightFileSummary summary;
    bool fileRead = false; // the reader got through the file, usable or not
    DocumentLocation document;
    std::string error; // empty when usable
};

// kExitOk when usable, else kExitUnusable with error set.
int PreflightHighlightFile(const std::string& path, HighlightPreflight& preflight);

// Prints the report to out and, when the file is not usable, one line to err.
int RunCheck(const std::string& path, OutputWriter& out, std::FILE* err);
