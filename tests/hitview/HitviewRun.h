// What the in-process tests of hitview share: the command run in this process, and the files
// it reads and writes.
#pragma once

#include <cstdio>
#include <filesystem>
#include <map>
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
// The same with in as its standard input.
Outcome HitviewReading(std::vector<std::string> arguments, std::FILE* in,
                       std::FILE* target = nullptr);

// A failed run's account: status, and one line on the error stream, "hitview: ", that
// holds reason.
void ExpectOneErrorLine(const Outcome& run, int status, const std::string& reason);

// Environment variables set (a value) or unset (null) for a scope, and put back at its end.
class ScopedEnvironment {
  public:
    explicit ScopedEnvironment(const std::map<std::string, const char*>& variables);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    struct Saved {
        std::string name;
        bool set;
        std::string value;
    };
    std::vector<Saved> saved;
};
