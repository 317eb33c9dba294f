// The temporary file takes the mode the target has, or that a new file would get.
#include "ReplacingFile.h"

#include "input/RunStamp.h"
#include "input/TemporaryFiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes new content beside the target and swaps it in with a rename, so the old file stays whole
// until the new one is complete. Open settles the real target, the mode and the temporary name,
// the caller writes through the stream, and Commit flushes, closes and renames. The stream and
// temporary members record what still needs cleaning up; Abandon clears both, and runs on
// destruction, on failure and before a new Open.
std::string FolderPart(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NamePart(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The mask can be read only by setting it, so it is put back at once. A mask of 022 gives mode
// 0644.
mode_t NewFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

ReplacingFile::~ReplacingFile() {
    Abandon();
}

void ReplacingFile::Abandon() {
    if (stream) {
        std::fclose(stream);
        stream = nullptr;
    }
    if (!temporary.empty()) {
        ::unlink(temporary.c_str());
        UnregisterTemporaryPath(temporary);
        temporary.clear();
    }
}

bool ReplacingFile::Open(const std::string& path, std::string& error) {
    Abandon();
    target = path;
    mode_t mode = NewFileMode();
    struct stat status;
    if (::stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) {
            error = "cannot write " + path + ": it is a folder";
            return false;
        }
        // With temporary left empty, Commit stops after the close and Abandon has no file to
        // unlink.
        if (!S_ISREG(status.st_mode)) {
            stream = std::fopen(path.c_str(), "wb");
            if (!stream) {
                error = "cannot write " + path + ": " + std::strerror(errno);
                return false;
            }
            return true;
        }
        mode = status.st_mode & 07777;
        // A link stays a link: the file it leads to is the one replaced.
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }
    // What a killed run left beside its page goes first; the name keeps room for the stamp.
    RemoveLeftoversOfEndedRuns(FolderPart(target));
    // A rename cannot cross file systems, so the temporary file is made in the target's own
    // folder.
    std::string pattern = FolderPart(target) + "/." + NamePart(target).substr(0, 160) +
                          ".hitview-" + RunStamp() + "-XXXXXX";
    int descriptor = MakeTemporaryFile(pattern);
    if (descriptor < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // From here on Abandon removes the file, whichever later step fails.
    temporary = pattern;
    ::fchmod(descriptor, mode);
    stream = ::fdopen(descriptor, "wb");
    // A failed fdopen leaves the descriptor open, and Abandon closes only a stream, so it is
    // closed by hand.
    if (!stream) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        ::close(descriptor);
        Abandon();
        return false;
    }
    return true;
}

bool ReplacingFile::Commit(std::string& error) {
    if (!stream) {
        error = "cannot write " + target + ": it was not opened";
        return false;
    }
    // The flush brings out errors of data still buffered; ferror catches an earlier write that
    // failed unnoticed.
    bool written = std::fflush(stream) == 0 && !std::ferror(stream);
    int writeErrno = errno;
    bool closed = std::fclose(stream) == 0;
    // The stream is gone even when fclose fails; clearing it keeps Abandon from closing it twice.
    stream = nullptr;
    if (!written || !closed) {
        error = "cannot write " + target + ": " + std::strerror(written ? errno : writeErrno);
        Abandon();
        return false;
    }
    if (temporary.empty()) {
        return true;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        error = "cannot put " + target + " in place: " + std::strerror(errno);
        Abandon();
        return false;
    }
    UnregisterTemporaryPath(temporary);
    temporary.clear();
    return true;
}
