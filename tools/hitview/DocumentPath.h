// Where hitview finds the document that a highlight file links to.
#pragma once

#include <string>

struct DocumentLocation {
    std::string engineText; // the link as the engine converts it (FileUrlToPath)
    std::string path;       // the file hitview has the viewer open; empty for an empty link
};

// "." for a path without a folder.
std::string FolderOf(const std::string& path);

// The engine turns a "file:" URL into a Windows path and keeps any other link as it is.
// On this system that text is then read as a path: backslashes become slashes, a path
// from a URL that names an absolute path gets back its leading slash, and a relative path
// is taken from the highlight file's folder, not from the current folder.
DocumentLocation LocateDocument(const std::string& href, const std::string& highlightPath);
