// Files written by a test into a private temporary folder, named the way the engine reads them.
#include "support/TempFiles.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::error_code error;
        std::filesystem::path base = std::filesystem::temp_directory_path(error);
        for (int attempt = 0;; ++attempt) {
            // A number and the attempt count make each candidate name, such as tq-tests-41-0, then
            // tq-tests-18467-1 on the next round.
            path =
                base / ("tq-tests-" + std::to_string(std::rand()) + "-" + std::to_string(attempt));
            // create_directory answers false for a folder that already exists, so a taken name is
            // passed over and tests never share a folder left by another run.
            if (std::filesystem::create_directory(path, error)) {
                break;
            }
        }
    }
    ~TempFolder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
};

TempFolder& Folder() {
    // Built on the first call and destroyed at normal exit, when the destructor deletes the folder
    // with all its contents.
    static TempFolder folder;
    return folder;
}

} // namespace

std::string TempPath(const std::string& name) {
    return (Folder().path / name).string();
}

std::string WriteTempFile(const std::string& name, const std::string& content) {
    std::string path = TempPath(name);
    // Binary mode keeps line ends as given, so the bytes on disk match content on Windows too.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file) {
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
    }
    return path;
}

std::string HrefFor(const std::string& path) {
    std::string href;
    for (char c : path) {
        // C:\t\a.txt becomes C:/t/a.txt.
        href += c == '\\' ? '/' : c;
    }
    return href;
}

std::string HighlightFileText(const std::string& href, const std::string& body) {
    return "<XML>\n<HEAD>\n<LINK HREF=\"" + href + "\" TITLE=\"test\">\n</HEAD>\n<BODY>\n" + body +
           "</BODY>\n</XML>\n";
}
