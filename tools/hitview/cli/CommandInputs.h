// What a subcommand reads, made ready before the engine runs: the highlight file the engine
// opens (the one given, a copy of one that comes through a pipe, or one written for the
// terms named on the command line) and every file the run reads, so that no output lands
// on one of them.
#pragma once

#include "check/HighlightCheck.h"
#include "input/RegularFile.h"
#include "input/TermList.h"
#include "text/WordRules.h"

#include <cstdio>
#include <string>
#include <vector>

class TemporaryFolder;

struct InputRequest {
    std::string file;                   // the argument; empty for the bundled example
    std::vector<std::string> terms;     // -e, in the order given
    std::vector<std::string> termFiles; // -f
};

struct InputFile {
    std::string name;
    FileIdentity identity;
};

struct CommandInputs {
    HighlightSource highlight;
    bool termsGiven = false;       // -e or -f: the argument is the document
    std::vector<WantedTerm> terms; // merged, when given
    std::vector<InputFile> files;
};

// kExitOk; else kExitUsage or kExitUnusable with a one-line error. Temporary files (the
// highlight file written, standard input copied) are made in temporary, which removes them.
int PrepareInputs(const InputRequest& request, std::FILE* in, TemporaryFolder& temporary,
                  CommandInputs& inputs, std::string& error);

// The terms of -e and every -f, read once and merged into inputs.terms; kExitOk, else
// kExitUsage or kExitUnusable with a one-line error.
int GatherTerms(const InputRequest& request, std::FILE* in, CommandInputs& inputs,
                std::string& error);

// The highlight file of the terms gathered in inputs, written for the document given (a
// path, or - for standard input), whose form the terms are then given in.
int LinkTermsToDocument(const std::string& given, std::FILE* in, TemporaryFolder& temporary,
                        CommandInputs& inputs, std::string& error);

// Remembers a file the run reads (nothing when it does not exist).
void AddInputFile(CommandInputs& inputs, const std::string& name, const std::string& path);
// Remembers what standard input is, a file or a pipe, once the run reads it.
void AddStandardInput(CommandInputs& inputs, std::FILE* in);

// Empty when output, about to be written, is none of the inputs; else why it is refused.
std::string OutputOverInput(const FileIdentity& output, const std::string& outputName,
                            const CommandInputs& inputs);

// The warnings of terms that can never match a word split by rules, and of locations the
// engine does not keep, each one line: for show and hits, which print them on standard error
// before they run.
std::vector<std::string> NeverMatchingTerms(const CommandInputs& inputs,
                                            const HighlightFileSummary& summary, WordRules rules,
                                            bool prefixes = false);
