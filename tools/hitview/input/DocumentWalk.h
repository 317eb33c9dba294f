// The documents a search over many FILE arguments reads: each argument a document or a
// folder walked to its depth, as ripgrep walks them.
#pragma once

#include <string>
#include <vector>

struct WalkChoices {
    bool hidden = false; // names that begin with "." are walked too
    bool binary = false; // files with a NUL in their first block are read too
    // Whether a file is of a format a reader reads (a PDF), given its first block: such a
    // file is read whatever bytes it holds. Null: none is.
    bool (*formatted)(const char* path, const char* firstBytes, size_t count) = nullptr;
};

// One document to search, or one that could not be reached, with why in one line.
struct WalkedDocument {
    std::string path;
    std::string error; // empty when the document is to be searched
};

// Every argument in the order given; a folder's documents sorted by path. A document named
// as an argument is searched whatever its name or bytes: only what a walk finds is skipped.
std::vector<WalkedDocument> WalkDocuments(const std::vector<std::string>& arguments,
                                          const WalkChoices& choices);

// true when the file's first block holds a NUL byte (ripgrep's rule for a binary file), and
// it is of no format formatted tells.
bool LooksBinary(const std::string& path, const WalkChoices& choices = WalkChoices());
