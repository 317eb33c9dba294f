// The documents a search over many FILE arguments reads: each argument a document or a
// folder walked to its depth, as ripgrep walks them.
#pragma once

#include "RegularFile.h"

#include <string>
#include <vector>

struct WalkChoices {
    bool hidden = false; // names that begin with "." are walked too
    bool binary = false; // files with a NUL in their first block are read too
    // Whether a file is read whatever its bytes, by its first block (a document of a format a
    // reader is registered for: a zip package is full of NULs); null: none is.
    bool (*readable)(const char* path, const char* firstBytes, size_t count) = nullptr;
};

// One document to search, or one that could not be reached, with why in one line.
struct WalkedDocument {
    std::string path;
    std::string error;  // empty when the document is to be searched
    bool found = false; // by a walk, not named: skipped when binary unless asked for
};

// Every argument in the order given; a folder's documents sorted by path. A document named
// as an argument is searched whatever its name or bytes: only what a walk finds is skipped,
// a hidden one here, a binary one by LookAtDocument, which reads it, so that the workers
// read their documents' first blocks side by side.
std::vector<WalkedDocument> WalkDocuments(const std::vector<std::string>& arguments,
                                          const WalkChoices& choices);

// What a worker learns of a document before the engine reads it.
struct DocumentLook {
    // Empty when it is a regular file that can be read; else why not, as RegularFileProblem
    // says it.
    std::string problem;
    FileIdentity identity;
    // Found by a walk, its first block holds a NUL byte (ripgrep's rule for a binary file),
    // and the choices do not take binary files too: skipped without a word.
    bool binary = false;
};

// A document a walk found is looked at through one open of it, since a walk saw a regular
// file there; one named is looked at as RegularFileProblem does, without opening what may be
// a pipe.
DocumentLook LookAtDocument(const WalkedDocument& document, const WalkChoices& choices);
