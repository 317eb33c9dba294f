// The start time is field 22 of /proc/PID/stat, read after the last ")": the command name
// before it may hold blanks and parentheses.
#include "RunStamp.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 0 when it cannot be read.
unsigned long long ProcessStart(long pid) {
    std::string path = "/proc/" + std::to_string(pid) + "/stat";
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) {
        return 0;
    }
    char text[1024];
    size_t got = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[got] = '\0';
    std::string line(text);
    size_t close = line.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    // Fields 3 (the state) to 22 (the start) follow the name.
    const char* at = line.c_str() + close + 1;
    // Each pass skips the blanks and then one field, so the 19 passes for fields 3 to 21 leave at
    // on the blank before field 22, which strtoull skips. If the line ends early, strtoull
    // converts nothing, end stays equal to at and the answer is 0.
    for (int field = 3; field < 22 && *at; ++field) {
        while (*at == ' ') {
            ++at;
        }
        while (*at && *at != ' ') {
            ++at;
        }
    }
    char* end = nullptr;
    unsigned long long start = std::strtoull(at, &end, 10);
    return end == at ? 0 : start;
}

// Signal 0 is never delivered; kill only checks the target. EPERM means that the process is there
// but belongs to another user.
bool ProcessExists(long pid) {
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// The largest 64-bit number has 20 digits. A 20-digit text can still overflow, which StampIsOver
// catches through ERANGE.
bool AllDigits(const std::string& text) {
    return !text.empty() && text.size() <= 20 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

bool IsTemplateCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// "STAMP-XXXXXX" to its stamp; empty when it is not one.
std::string StampOfTail(const std::string& tail) {
    // The last seven characters must be a dash and the six that replaced XXXXXX. "123-456-Ab12Cd"
    // has 14 characters with the dash at index 7, so the stamp is "123-456".
    if (tail.size() < 7 || tail[tail.size() - 7] != '-') {
        return std::string();
    }
    for (size_t i = tail.size() - 6; i < tail.size(); ++i) {
        if (!IsTemplateCharacter(tail[i])) {
            return std::string();
        }
    }
    std::string stamp = tail.substr(0, tail.size() - 7);
    size_t dash = stamp.find('-');
    if (dash == std::string::npos || !AllDigits(stamp.substr(0, dash)) ||
        !AllDigits(stamp.substr(dash + 1))) {
        return std::string();
    }
    return stamp;
}

bool OwnedByUs(const struct stat& status) {
    return status.st_uid == ::geteuid();
}

// The folder's files, then the folder; a folder inside it is left, and so the folder too.
void RemoveFolder(int parent, const char* name) {
    // O_NOFOLLOW makes the open fail on a link, and the owner is then read from the descriptor, so
    // the folder checked is the very one that is emptied.
    int descriptor = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        return;
    }
    struct stat status;
    DIR* folder =
        ::fstat(descriptor, &status) == 0 && OwnedByUs(status) ? ::fdopendir(descriptor) : nullptr;
    // Once fdopendir succeeds the stream owns the descriptor and closedir closes it; only on this
    // path must it be closed by hand.
    if (!folder) {
        ::close(descriptor);
        return;
    }
    while (const dirent* entry = ::readdir(folder)) {
        struct stat inner;
        // "." and ".." are folders and so are passed over here. A link is described as itself, so
        // the link goes and its target stays.
        if (::fstatat(descriptor, entry->d_name, &inner, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISDIR(inner.st_mode)) {
            ::unlinkat(descriptor, entry->d_name, 0);
        }
    }
    ::closedir(folder);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

} // namespace

std::string RunStamp() {
    long pid = long(::getpid());
    return std::to_string(pid) + "-" + std::to_string(ProcessStart(pid));
}

bool StampIsOver(const std::string& stamp) {
    size_t dash = stamp.find('-');
    if (dash == std::string::npos || !AllDigits(stamp.substr(0, dash)) ||
        !AllDigits(stamp.substr(dash + 1))) {
        return false;
    }
    // The conversions set errno only when they fail, so it is cleared first; the one test below
    // then covers both numbers.
    errno = 0;
    long pid = std::strtol(stamp.c_str(), nullptr, 10);
    unsigned long long start = std::strtoull(stamp.c_str() + dash + 1, nullptr, 10);
    // Id 0 would make kill address the caller's own process group, and an id above INT32_MAX would
    // change its value in the cast to pid_t.
    if (pid <= 0 || errno == ERANGE || pid > long(INT32_MAX)) {
        return false;
    }
    if (!ProcessExists(pid)) {
        return true;
    }
    unsigned long long now = ProcessStart(pid);
    // With a stamp of "4242-900", a process 4242 that started at 5100 shows the run is over, while
    // one that started at 900 is the run itself. A 0 on either side means unknown and counts as
    // live.
    return start != 0 && now != 0 && now != start;
}

std::string StampOfName(const std::string& name, bool& folder) {
    static const std::string kFolder = "hitview-";
    static const std::string kFile = ".hitview-";
    folder = name.compare(0, kFolder.size(), kFolder) == 0;
    if (folder) {
        return StampOfTail(name.substr(kFolder.size()));
    }
    // The last ".hitview-" is taken because NAME may hold one too. In
    // ".report.html.hitview-12-34-Ab12Cd" it is found at 12 and the tail gives "12-34"; a match at
    // 0 would leave no NAME.
    size_t at = name.rfind(kFile);
    if (name.empty() || name[0] != '.' || at == std::string::npos || at == 0) {
        return std::string();
    }
    return StampOfTail(name.substr(at + kFile.size()));
}

void RemoveLeftoversOfEndedRuns(const std::string& folder) {
    int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return;
    }
    DIR* entries = ::fdopendir(descriptor);
    if (!entries) {
        ::close(descriptor);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        bool isFolder = false;
        std::string stamp = StampOfName(entry->d_name, isFolder);
        struct stat status;
        if (stamp.empty() || !StampIsOver(stamp) ||
            ::fstatat(descriptor, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !OwnedByUs(status)) {
            continue;
        }
        // The kind of entry must fit the form of its name: a folder for "hitview-", a regular file
        // for the page form. An entry where the two disagree is left alone.
        if (isFolder && S_ISDIR(status.st_mode)) {
            RemoveFolder(descriptor, entry->d_name);
        } else if (!isFolder && S_ISREG(status.st_mode)) {
            ::unlinkat(descriptor, entry->d_name, 0);
        }
    }
    ::closedir(entries);
}
