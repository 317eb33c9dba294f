// Files written by a test into a private temporary folder, named the way the engine reads them.
#pragma once

#include <string>

// A fresh folder per process; files are removed with it at exit.
std::string TempPath(const std::string& name);
std::string WriteTempFile(const std::string& name, const std::string& content);
// A path as a highlight file must spell it in an HREF value (backslashes are escapes there).
std::string HrefFor(const std::string& path);
// A highlight file linking to document, with the given body (highlights).
std::string HighlightFileText(const std::string& href, const std::string& body);
