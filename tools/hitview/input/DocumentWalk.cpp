// A walk reads folder entries itself rather than through std::filesystem's recursive
// iterator, so that an unreadable folder is one line of its own and the walk goes on.
#include "DocumentWalk.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

const size_t kFirstBlock = 65536;

// One entry of a folder: a document found, one that could not be reached, or a folder.
struct Entry {
    WalkedDocument document;
    bool folder = false;
};

// The folder's entries sorted by name; false, with the error in the first, when it cannot
// be read.
bool List(const std::string& folder, const WalkChoices& choices, std::vector<Entry>& entries) {
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) {
        entries.push_back(
            {{folder, "cannot read the folder " + folder + ": " + std::strerror(errno)}});
        return false;
    }
    // The kind the listing tells saves a status call for each entry; a file system that
    // does not tell leaves it to lstat.
    std::vector<std::pair<std::string, unsigned char>> names;
    while (const dirent* entry = ::readdir(listing)) {
        std::string name = entry->d_name;
        if (name == "." || name == ".." || (!choices.hidden && name[0] == '.')) {
            continue;
        }
        names.emplace_back(std::move(name), entry->d_type);
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (const auto& [name, type] : names) {
        std::string path = prefix + name;
        bool isFolder = type == DT_DIR;
        bool isFile = type == DT_REG;
        if (type == DT_UNKNOWN) {
            struct stat status;
            // Links are not followed into folders, so that a walk cannot loop.
            if (::lstat(path.c_str(), &status) != 0) {
                entries.push_back({{path, "cannot read " + path + ": " + std::strerror(errno)}});
                continue;
            }
            isFolder = S_ISDIR(status.st_mode);
            isFile = S_ISREG(status.st_mode);
        }
        if (isFolder) {
            entries.push_back({{std::move(path), std::string()}, true});
        } else if (isFile) {
            entries.push_back({{std::move(path), std::string(), true}});
        }
    }
    return true;
}

void Walk(const std::string& folder, const WalkChoices& choices,
          std::vector<WalkedDocument>& documents) {
    std::vector<Entry> entries;
    List(folder, choices, entries);
    for (Entry& entry : entries) {
        if (entry.folder) {
            Walk(entry.document.path, choices, documents);
        } else {
            documents.push_back(std::move(entry.document));
        }
    }
}

// A folder named as an argument: the folders in it are walked side by side, each on a
// thread, and what they hold is put back in the folder's order.
void WalkSpread(const std::string& folder, const WalkChoices& choices,
                std::vector<WalkedDocument>& documents) {
    std::vector<Entry> entries;
    List(folder, choices, entries);
    std::vector<size_t> folders;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].folder) {
            folders.push_back(i);
        }
    }
    std::vector<std::vector<WalkedDocument>> below(entries.size());
    std::atomic<size_t> next{0};
    auto walker = [&] {
        for (size_t taken; (taken = next++) < folders.size();) {
            const size_t i = folders[taken];
            Walk(entries[i].document.path, choices, below[i]);
        }
    };
    std::vector<std::thread> threads;
    const size_t wanted = std::min<size_t>(std::thread::hardware_concurrency(), folders.size());
    try {
        for (size_t t = 1; t < wanted; ++t) {
            threads.emplace_back(walker);
        }
    } catch (const std::system_error&) {
        // Fewer threads: this one walks what they would have.
    }
    walker();
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].folder) {
            documents.push_back(std::move(entries[i].document));
            continue;
        }
        for (WalkedDocument& document : below[i]) {
            documents.push_back(std::move(document));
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
        // Up to the size the file had: a read that finds its end is one call more.
        const size_t wanted = status.st_size > 0 && size_t(status.st_size) < block.size()
                                  ? size_t(status.st_size)
                                  : block.size();
        size_t got = 0;
        while (got < wanted) {
            const ssize_t read = ::read(descriptor, block.data() + got, wanted - got);
            if (read < 0 && errno == EINTR) {
                continue;
            }
            if (read <= 0) {
                break; // what cannot be read is the viewer's to report
            }
            got += size_t(read);
        }
        look.binary =
            std::memchr(block.data(), 0, got) != nullptr &&
            !(choices.readable && choices.readable(document.path.c_str(), block.data(), got));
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
            WalkSpread(argument, choices, documents);
        } else {
            documents.push_back({argument, std::string()});
        }
    }
    return documents;
}
