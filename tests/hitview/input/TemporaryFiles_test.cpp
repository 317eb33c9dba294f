// The temporary files of a run, removed when it ends however it ends.
#include <gtest/gtest.h>

#include "input/DocumentPath.h"
#include "input/TemporaryFiles.h"
#include "support/TempFiles.h"
#include "hitview/HitviewRun.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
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
