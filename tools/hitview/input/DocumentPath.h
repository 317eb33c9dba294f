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
// from a URL that names an absolute path gets back its leading slash and has its %-escapes
// decoded, and a relative path (a drive-relative "c:doc.txt" too) is taken from the
// highlight file's folder, not from the current folder.
DocumentLocation LocateDocument(const std::string& href, const std::string& highlightPath);
// The same with relative paths taken from folder.
DocumentLocation LocateDocumentFrom(const std::string& href, const std::string& folder);

// "%20" and the like as the bytes they stand for; a "%" not followed by two hex digits, and
// "%00", which no path can hold, stay as they are.
std::string DecodePercentEscapes(const std::string& text);
