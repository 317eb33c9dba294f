// A walk reads folder entries itself rather than through std::filesystem's recursive
// iterator, so that an unreadable folder is one line of its own and the walk goes on.
#include "DocumentWalk.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // The kind the listing tells saves a status call for each entry; a file system that
    // does not tell leaves it to lstat.
    std::vector<std::pair<std::string, unsigned char>> entries;
    while (const dirent* entry = ::readdir(listing)) {
        std::string name = entry->d_name;
        if (name == "." || name == ".." || (!choices.hidden && name[0] == '.')) {
            continue;
        }
        entries.emplace_back(std::move(name), entry->d_type);
    }
    ::closedir(listing);
    std::sort(entries.begin(), entries.end());
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (const auto& [name, type] : entries) {
        std::string path = prefix + name;
        bool isFolder = type == DT_DIR;
        bool isFile = type == DT_REG;
        if (type == DT_UNKNOWN) {
            struct stat status;
            // Links are not followed into folders, so that a walk cannot loop.
            if (::lstat(path.c_str(), &status) != 0) {
                documents.push_back({path, "cannot read " + path + ": " + std::strerror(errno)});
                continue;
            }
            isFolder = S_ISDIR(status.st_mode);
            isFile = S_ISREG(status.st_mode);
        }
        if (isFolder) {
            Walk(path, choices, documents);
        } else if (isFile) {
            documents.push_back({path, std::string(), true});
        }
    }
}

} // namespace

DocumentLook LookAtDocument(const WalkedDocument& document, const WalkChoices& choices) {
    DocumentLook look;
    if (!document.found) {
        look.problem = RegularFileProblem(document.path);
        look.identity = IdentityOf(document.path);
        return look;
    }
    // Not blocking, in case a pipe took the file's place since the walk saw it.
    const int descriptor = ::open(document.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        look.problem = std::strerror(errno);
        return look;
    }
    struct stat status;
    if (::fstat(descriptor, &status) != 0) {
        look.problem = std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        look.problem = "it is " + KindOfFile(status.st_mode) + ", not a regular file";
    } else {
        look.identity = FileIdentity{true, status.st_dev, status.st_ino};
    }
    if (look.problem.empty() && !choices.binary) {
        thread_local std::vector<char> block(kFirstBlock);
        size_t got = 0;
        while (got < block.size()) {
            const ssize_t read = ::read(descriptor, block.data() + got, block.size() - got);
            if (read < 0 && errno == EINTR) {
                continue;
            }
            if (read <= 0) {
                break; // what cannot be read is the viewer's to report
            }
            got += size_t(read);
        }
        look.binary = std::memchr(block.data(), 0, got) != nullptr;
    }
    ::close(descriptor);
    return look;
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
