/*
 * Runs the hitview command inside the test process and gathers its exit status and both output
 * streams, beside helpers for files, highlight files and environment variables. Hitview puts the
 * input text in a scratch file and passes it to HitviewReading, which builds the argument vector,
 * calls RunHitview and reads the streams back into an Outcome. ExpectOneErrorLine then judges such
 * an Outcome.
 */
#include "hitview/HitviewRun.h"

#include "cli/HitviewCommand.h"
#include "support/ViewerClassSwap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

std::string ReadAll(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char block[4096];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
        text.append(block, got);
    }
    return text;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

std::string Example(const char* name) {
    return std::string(TQ_EXAMPLES) + "/" + name;
}

Outcome Hitview(std::vector<std::string> arguments, const std::string& input, std::FILE* target) {
    std::FILE* in = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), in);
    // Writing leaves the position at the end, where the command would read nothing.
    std::rewind(in);
    Outcome run = HitviewReading(std::move(arguments), in, target);
    std::fclose(in);
    return run;
}

Outcome HitviewReading(std::vector<std::string> arguments, std::FILE* in, std::FILE* target) {
    ViewerClassSwap swap;
    // Goes in before the pointers below are taken: inserting moves the strings, and earlier
    // c_str() results would dangle.
    arguments.insert(arguments.begin(), "hitview");
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    std::FILE* out = target ? target : std::tmpfile();
    std::FILE* err = std::tmpfile();
    Outcome run;
    run.status = RunHitview(int(argv.size()), argv.data(), HitviewStreams{out, err, in});
    std::fflush(err);
    // A given target stays open and unread for the caller, so run.out is then empty.
    if (!target) {
        std::fflush(out);
        run.out = ReadAll(out);
        std::fclose(out);
    }
    run.err = ReadAll(err);
    std::fclose(err);
    return run;
}

std::string HighlightFile(const std::string& href, const std::string& locations) {
    return "<XML>\n<HEAD>\n<LINK HREF=\"" + href +
           "\" TITLE=\"t\">\n</HEAD>\n<BODY>\n<HIGHLIGHT>\n" + locations +
           "</HIGHLIGHT>\n</BODY>\n</XML>\n";
}

void ExpectOneErrorLine(const Outcome& run, int status, const std::string& reason) {
    EXPECT_EQ(run.status, status) << run.err;
    // Searching backwards from position 0 can match only there, so this tests the prefix.
    EXPECT_EQ(run.err.rfind("hitview: ", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
}

namespace {

void SetVariable(const std::string& name, const char* value) {
    if (value) {
        ::setenv(name.c_str(), value, 1);
    } else {
        ::unsetenv(name.c_str());
    }
}

} // namespace

ScopedEnvironment::ScopedEnvironment(const std::map<std::string, const char*>& variables) {
    for (const auto& [name, value] : variables) {
        const char* before = std::getenv(name.c_str());
        // Copied before SetVariable runs, since setting a variable may invalidate what getenv
        // returned. The flag tells an unset variable from an empty one.
        saved.push_back(Saved{name, before != nullptr, before ? before : ""});
        SetVariable(name, value);
    }
}

ScopedEnvironment::~ScopedEnvironment() {
    for (const Saved& variable : saved) {
        SetVariable(variable.name, variable.set ? variable.value.c_str() : nullptr);
    }
}
