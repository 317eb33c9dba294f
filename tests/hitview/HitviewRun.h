// What the in-process tests of hitview share: the command run in this process, and the files
// it reads and writes.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

std::string ReadAll(std::FILE* file); // from its start
std::string ReadFile(const std::string& path);
void WriteFile(const std::filesystem::path& path, const std::string& contents);

// The path of one of the bundled examples.
std::string Example(const char* name);

// A highlight file that links href and holds locations (<LOCATION> lines) in its one
// <HIGHLIGHT>.
std::string HighlightFile(const std::string& href, const std::string& locations);

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs the command in-process with input as its standard input; into target when given
// (whose contents are then not read back), else into a scratch file.
Outcome Hitview(std::vector<std::string> arguments, const std::string& input = std::string(),
                std::FILE* target = nullptr);
