// The output file that replaces another whole or not at all.
#include <gtest/gtest.h>

#include "print/ReplacingFile.h"
#include "support/TempFiles.h"
#include "hitview/HitviewRun.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(HitviewFiles, ReplacingFileAppearsWholeOrNotAtAll) {
    ScratchFolder scratch;
    std::string target = scratch.Write("page.html", "old");
    ::chmod(target.c_str(), 0640);
    auto entries = [&] {
        return std::distance(fs::directory_iterator(scratch.path), fs::directory_iterator());
    };
    std::string error;
    {
        ReplacingFile file;
        ASSERT_TRUE(file.Open(target, error)) << error;
        std::fputs("half a pag", file.Stream());
        EXPECT_EQ(entries(), 2); // the target and the file being written
    }
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(entries(), 1);
    {
        ReplacingFile file;
        ASSERT_TRUE(file.Open(target, error)) << error;
        std::fputs("new", file.Stream());
        EXPECT_TRUE(file.Commit(error)) << error;
    }
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(entries(), 1);
    struct stat status;
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);

    // Through a link, the file it leads to is replaced and the link stays.
    std::string link = (scratch.path / "link.html").string();
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    {
        ReplacingFile file;
        ASSERT_TRUE(file.Open(link, error)) << error;
        std::fputs("linked", file.Stream());
        EXPECT_TRUE(file.Commit(error)) << error;
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(target), "linked");

    ReplacingFile folder;
    EXPECT_FALSE(folder.Open(scratch.path.string(), error));
    EXPECT_NE(error.find("it is a folder"), std::string::npos);
    ReplacingFile missing;
    EXPECT_FALSE(missing.Open((scratch.path / "no/page.html").string(), error));
    // A device is written straight: nothing can be renamed over it.
    ReplacingFile full;
    ASSERT_TRUE(full.Open("/dev/full", error)) << error;
    std::fputs("x", full.Stream());
    EXPECT_FALSE(full.Commit(error));
    EXPECT_NE(error.find("/dev/full"), std::string::npos);
}
