// hitview's command line: its subcommands, their options and help, read with CLI11 into
// one set of arguments.
#pragma once

#include "CommandInputs.h"
#include "check/MatchingChoice.h"
#include "input/DocumentWalk.h"
#include "HitviewCommand.h"

#include <cstddef>
#include <string>

// Bytes of text per chunk when --chunk is not given.
constexpr size_t kDefaultChunk = 4096;

struct Arguments {
    InputRequest input;
    std::vector<std::string> files; // every FILE; input.file when there is one
    WalkChoices walk;
    unsigned workers = 0; // -j; 0: one per core
    std::string workersText;
    std::string color = "auto";
    std::string html;
    std::string pdf; // show --pdf: the highlighted copy of a PDF
    std::string words = "unicode";
    size_t chunk = kDefaultChunk;
    bool json = false;
    bool count = false;
    long context = -1;
    bool numbers = false;
    // As given: only the last of repeated values is checked.
    std::string chunkText = std::to_string(kDefaultChunk);
    std::string contextText;
    bool contextGiven = false;
    // How terms and words are compared (--ignore-case, --ignore-accents, --prefixes).
    bool ignoreCase = false;
    bool ignoreAccents = false;
    bool prefixes = false;
};

// How the run compares terms and words: a term given with -e or -f that ends in * is a
// prefix term always, one of a highlight file only with --prefixes.
MatchingChoice MatchingOf(const Arguments& arguments, const CommandInputs& inputs);

inline bool WordsByCharacter(const Arguments& arguments) {
    return arguments.words == "unicode";
}

enum class Subcommand { Show, Hits, Check };

// true with arguments and subcommand filled when a subcommand is to run (show without
// one). Otherwise done: the help, the version or a usage error was printed, and status is
// the exit status.
bool ParseArguments(int argc, const char* const* argv, const HitviewStreams& streams,
                    Arguments& arguments, Subcommand& subcommand, int& status);
