// What the engine reads from a highlight file, and whether it can be used.
#pragma once

#include "HighlightSummary.h"
#include "input/DocumentPath.h"

#include <cstdio>
#include <string>

// The highlight file a run hands the engine, and how hitview speaks of it.
struct HighlightSource {
    std::string path;       // the file the engine opens
    std::string name;       // how messages name it: the path given, "standard input", ...
    std::string linkFolder; // a relative link is taken from here
    // Terms named on the command line: hitview wrote the file, and the document is the one
    // named there, not what the link would lead to from the temporary folder.
    bool documentGiven = false;
    DocumentLocation document;
    std::string documentName; // "standard input" or the path given
};

// A highlight file given by its path, read where it lies.
HighlightSource HighlightFileSource(const std::string& path);

// The checks that show and hits make before they start the engine, so that an unusable
// file gets its reason, not just a failed run.
struct HighlightPreflight {
    HighlightFileSummary summary;
    bool fileRead = false; // the reader got through the file, usable or not
    DocumentLocation document;
    std::string documentName; // how messages name the document
    std::string error;        // empty when usable
};

// kExitOk when usable, else kExitUnusable with error set. Everything that the engine would
// refuse on its own is refused here (EngineLimits.h).
int PreflightHighlightFile(const HighlightSource& source, HighlightPreflight& preflight);
