// A walk reads folder entries itself rather than through std::filesystem's recursive
// iterator, so that an unreadable folder is one line of its own and the walk goes on.
#include "DocumentWalk.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace {

const size_t kFirstBlock = 65536;

void Walk(const std::string& folder, const WalkChoices& choices,
          std::vector<WalkedDocument>& documents) {
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) {
        documents.push_back(
            {folder, "cannot read the folder " + folder + ": " + std::strerror(errno)});
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        std::string name = entry->d_name;
        if (name == "." || name == ".." || (!choices.hidden && name[0] == '.')) {
            continue;
        }
        names.push_back(name);
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (const std::string& name : names) {
        std::string path = prefix + name;
        struct stat status;
        // Links are not followed into folders, so that a walk cannot loop.
        if (::lstat(path.c_str(), &status) != 0) {
            documents.push_back({path, "cannot read " + path + ": " + std::strerror(errno)});
        } else if (S_ISDIR(status.st_mode)) {
            Walk(path, choices, documents);
        } else if (S_ISREG(status.st_mode) && (choices.binary || !LooksBinary(path, choices))) {
            documents.push_back({path, std::string()});
        }
    }
}

} // namespace

bool LooksBinary(const std::string& path, const WalkChoices& choices) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return false; // the search says why it cannot read it
    }
    std::vector<char> block(kFirstBlock);
    size_t got = std::fread(block.data(), 1, block.size(), file);
    std::fclose(file);
    return std::memchr(block.data(), 0, got) != nullptr &&
           !(choices.formatted && choices.formatted(path.c_str(), block.data(), got));
}

std::vector<WalkedDocument> WalkDocuments(const std::vector<std::string>& arguments,
                                          const WalkChoices& choices) {
    std::vector<WalkedDocument> documents;
    for (const std::string& argument : arguments) {
        struct stat status;
        if (::stat(argument.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            Walk(argument, choices, documents);
        } else {
            documents.push_back({argument, std::string()});
        }
    }
    return documents;
}
