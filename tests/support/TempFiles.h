// Files written by a test into the process's own folder, named the way the engine reads them.
#pragma once

#include "support/TestFolder.h"

#include <filesystem>
#include <string>

std::string TempPath(const std::string& name);
// Fails the running test when the file cannot be written.
std::string WriteTempFile(const std::string& name, const std::string& content);
// A path as a highlight file must spell it in an HREF value (backslashes are escapes there).
std::string HrefFor(const std::string& path);
// A highlight file linking to document, with the given body (highlights).
std::string HighlightFileText(const std::string& href, const std::string& body);

// A fresh folder inside the process's own, removed with what it holds at the end of scope.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    // Writes name (which may hold subfolders that exist) and returns its path.
    std::string Write(const std::string& name, const std::string& content) const;

    std::filesystem::path path;
};
