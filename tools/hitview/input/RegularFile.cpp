// stat() follows links, so a link to a folder or a pipe is what it leads to.
#include "RegularFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// The S_IS tests look only at the type bits, so permission bits in mode change nothing. A regular
// file would also be "something else", but RegularFileProblem asks only after ruling that out.
std::string KindOfFile(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a pipe";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "something else";
}

std::string RegularFileProblem(const std::string& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) {
        return std::strerror(errno);
    }
    // The type is tested before the open because opening a pipe for reading would wait for a
    // writer.
    if (!S_ISREG(status.st_mode)) {
        return "it is " + KindOfFile(status.st_mode) + ", not a regular file";
    }
    // Opening a regular file never blocks; the descriptor only proves it can be read.
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return std::strerror(errno);
    }
    ::close(descriptor);
    return std::string();
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return false;
    }
    char block[65536];
    size_t got;
    // fread returns 0 both at the end and on an error, so ferror must tell them apart before
    // fclose ends the stream. After a failure bytes still holds what was read until then.
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
        bytes.append(block, got);
    }
    bool read = std::ferror(file) == 0;
    std::fclose(file);
    return read;
}

namespace {

FileIdentity FromStatus(const struct stat& status) {
    FileIdentity identity;
    identity.known = true;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    return identity;
}

} // namespace

FileIdentity IdentityOf(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 ? FromStatus(status) : FileIdentity();
}

FileIdentity IdentityOf(int descriptor) {
    struct stat status;
    return ::fstat(descriptor, &status) == 0 ? FromStatus(status) : FileIdentity();
}

// An unknown identity equals nothing, not even another unknown one; without the known tests two
// failed lookups would both be device 0, inode 0 and pass for one file.
bool SameFile(const FileIdentity& a, const FileIdentity& b) {
    return a.known && b.known && a.device == b.device && a.inode == b.inode;
}
