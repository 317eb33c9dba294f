// The temporary files of a run, removed when it ends however it ends.
#include <gtest/gtest.h>

#include "input/DocumentPath.h"
#include "input/RunStamp.h"
#include "input/TemporaryFiles.h"
#include "print/ReplacingFile.h"
#include "support/TempFiles.h"
#include "hitview/HitviewRun.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

// A signal that ends the process still removes the temporary files: the child makes one
// and is ended by SIGTERM.
TEST(HitviewFiles, TemporaryFilesGoWithTheRunAndWithASignal) {
    ScratchFolder scratch;
    std::string error;
    std::string made;
    {
        TemporaryFolder folder;
        made = folder.FilePath("terms.hl", error);
        ASSERT_FALSE(made.empty()) << error;
        WriteFile(made, "x");
    }
    EXPECT_FALSE(fs::exists(made));
    EXPECT_FALSE(fs::exists(FolderOf(made)));

    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("TMPDIR", scratch.path.c_str(), 1);
        TemporaryFolder folder;
        std::string path = folder.FilePath("terms.hl", error);
        WriteFile(path, "x");
        path += "\n";
        ssize_t written = ::write(channel[1], path.data(), path.size());
        (void)written;
        ::raise(SIGTERM);
        ::_exit(0);
    }
    ::close(channel[1]);
    char buffer[4096];
    ssize_t got = ::read(channel[0], buffer, sizeof buffer);
    ::close(channel[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    ASSERT_GT(got, 0);
    EXPECT_EQ(std::string(buffer, size_t(got)).rfind(scratch.path.string(), 0), 0u);
    EXPECT_TRUE(fs::is_empty(scratch.path));
}

// A run killed with SIGKILL removes nothing: the next run removes what it left, by the
// process its names carry and that process's start, and leaves what a live run holds and
// every name that is not hitview's.
TEST(HitviewFiles, TheNextRunRemovesWhatAKilledRunLeft) {
    ScratchFolder scratch;
    const fs::path temporary = scratch.path / "tmp";
    fs::create_directories(temporary);
    ScopedEnvironment tmpdir(std::map<std::string, const char*>{{"TMPDIR", temporary.c_str()}});
    const std::string page = (scratch.path / "page.html").string();

    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string error;
        TemporaryFolder folder;
        WriteFile(folder.FilePath("document", error), "a copy of standard input");
        ReplacingFile file;
        file.Open(page, error);
        ssize_t written = ::write(channel[1], "x", 1);
        (void)written;
        ::pause();
        ::_exit(0);
    }
    ::close(channel[1]);
    char ready = 0;
    ASSERT_EQ(::read(channel[0], &ready, 1), 1);
    ::close(channel[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    auto leftovers = [&] {
        std::vector<std::string> names;
        for (const fs::path& folder : {temporary, scratch.path}) {
            for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
                std::string name = entry.path().filename().string();
                if (name.find("hitview-" + std::to_string(child) + "-") != std::string::npos) {
                    names.push_back(name);
                }
            }
        }
        return names;
    };
    ASSERT_EQ(leftovers().size(), 2u);

    const std::string self = std::to_string(::getpid());
    struct Case {
        std::string name;
        bool folder; // in the temporary folder; else a file beside the page
        bool removed;
    };
    const Case cases[] = {
        {"hitview-" + RunStamp() + "-Live00", true, false},
        {"hitview-" + self + "-1-Reused", true, true}, // the id of a process started since
        {"hitview-" + std::to_string(child) + "-0-NoTime", true, true},
        {"hitview-a1B2c3", true, false}, // no stamp: nothing tells whether its run is over
        {"hitview-" + self + "-1-abc", true, false},
        {"hitview-" + self + "-1-", true, false},
        {".page.html.hitview-" + self + "-1-Reused", false, true},
        {".page.html.hitview-" + RunStamp() + "-Live00", false, false},
        {"page.html.hitview-" + self + "-1-Reused", false, false},
        {".page.html.hitview-" + self + "-x-Reused", false, false},
    };
    for (const Case& c : cases) {
        if (c.folder) {
            fs::create_directories(temporary / c.name);
            WriteFile(temporary / c.name / "highlight.hl", "x");
        } else {
            WriteFile(scratch.path / c.name, "x");
        }
    }
    EXPECT_EQ(Hitview({"hits", "-c", "-e", "budget", Example("report.txt")}).out, "2\n");
    Outcome shown = Hitview({"show", "--html", page, Example("report.hl")});
    EXPECT_EQ(shown.status, 0) << shown.err;

    EXPECT_EQ(leftovers(), std::vector<std::string>());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fs::exists((c.folder ? temporary : scratch.path) / c.name), !c.removed);
    }
}
