// What the engine will accept, decided in one place: check reports it, and show and hits
// refuse before the engine runs what the engine would refuse on its own.
#pragma once

#include <string>

extern const size_t kEngineHighlightPathLimit; // characters, the terminating zero not counted
extern const size_t kEngineLinkLimit;          // characters of HREF before its conversion

// Empty when the engine takes both paths; else why not. The highlight-file path is what
// the open command copies; the document path what hitview's display callback writes into
// the engine's buffer.
std::string PathRefusal(const std::string& highlightPath, const std::string& documentPath);

// PathRefusal, and before it the link as the file holds it, which the engine copies into the
// same buffer before it converts a file: URL.
std::string EngineRefusal(const std::string& highlightPath, const std::string& href,
                          const std::string& documentPath);
