// The documents a search over many FILE arguments reads: each argument a document or a
// folder walked to its depth, as ripgrep walks them.
#pragma once

#include <string>
#include <vector>

struct WalkChoices {
    bool hidden = false; // names that begin with "." are walked too
    bool binary = false; // files with a NUL in their first block are read too
};

// One document to search, or one that could not be reached, with why in one line.
struct WalkedDocument {
    std::string path;
    std::string error;  // empty when the document is to be searched
    bool found = false; // by a walk, not named: skipped when binary unless asked for
};

// Every argument in the order given; a folder's documents sorted by path. A document named
// as an argument is searched whatever its name or bytes: only what a walk finds is skipped,
// a hidden one here, a binary one by SkippedAsBinary, which reads it, so that the workers
// read their documents' first blocks side by side.
std::vector<WalkedDocument> WalkDocuments(const std::vector<std::string>& arguments,
                                          const WalkChoices& choices);

// true when the file's first block holds a NUL byte: ripgrep's rule for a binary file.
bool LooksBinary(const std::string& path);
// A document a walk found that is binary, when the choices do not take binary files too.
bool SkippedAsBinary(const WalkedDocument& document, const WalkChoices& choices);
