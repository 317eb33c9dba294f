// Files written by a test into the process's own folder, named the way the engine reads them.
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <system_error>

// Puts test files into the process's own folder and builds the text of highlight files that link
// to them. A typical test writes a document, passes the returned path through HrefFor, and writes
// the result of HighlightFileText as a second file. A failed write is reported to the running
// test, yet the path is still returned.
std::string TempPath(const std::string& name) {
    return TestFolderPath(name);
}

namespace {

bool WriteBytes(const std::string& path, const std::string& content) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    // Buffered bytes may reach the disk only at the close, so its result counts too. Closing comes
    // first in the test, so a short write still releases the file.
    return std::fclose(file) == 0 && written;
}

} // namespace

std::string WriteTempFile(const std::string& name, const std::string& content) {
    std::string path = TempPath(name);
    if (!WriteBytes(path, content)) {
        ADD_FAILURE() << "cannot write the scratch file " << path;
    }
    return path;
}

// Turns C:\a\b.txt into C:/a/b.txt.
std::string HrefFor(const std::string& path) {
    std::string href;
    for (char c : path) {
        href += c == '\\' ? '/' : c;
    }
    return href;
}

std::string HighlightFileText(const std::string& href, const std::string& body) {
    return "<XML>\n<HEAD>\n<LINK HREF=\"" + href + "\" TITLE=\"test\">\n</HEAD>\n<BODY>\n" + body +
           "</BODY>\n</XML>\n";
}

// The counter is atomic, so folders made on several threads get different numbers: scratch-1,
// scratch-2 and so on.
ScratchFolder::ScratchFolder() {
    static std::atomic<unsigned> counter{0};
    path = TestFolderPath("scratch-" + std::to_string(++counter));
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) {
        ADD_FAILURE() << "cannot make the scratch folder " << path << ": " << error.message();
    }
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The overload with an error code reports a failed removal without throwing, which a
    // destructor must not do.
    std::filesystem::remove_all(path, ignored);
}

std::string ScratchFolder::Write(const std::string& name, const std::string& content) const {
    std::string file = (path / name).string();
    if (!WriteBytes(file, content)) {
        ADD_FAILURE() << "cannot write the scratch file " << file;
    }
    return file;
}
