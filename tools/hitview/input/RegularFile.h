// Which files hitview reads and writes: only regular files are read, since a pipe, a device
// or a folder would hang the engine or be read only in part, and no output may land on a
// file that the same run reads.
#pragma once

#include <string>
#include <sys/stat.h>

// Empty when path names a regular file that can be opened for reading; else why not, as a
// phrase that follows "cannot read PATH: " ("it is a pipe, not a regular file").
std::string RegularFileProblem(const std::string& path);

// What a file that is not regular is, as a phrase: "a folder", "a pipe", "a device".
std::string KindOfFile(mode_t mode);

// A file as the system knows it, whatever name it was reached by.
struct FileIdentity {
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
};

// Every byte of the file at path, appended to bytes; false when it could not be read whole.
bool ReadWholeFile(const std::string& path, std::string& bytes);

FileIdentity IdentityOf(const std::string& path);
FileIdentity IdentityOf(int descriptor);
bool SameFile(const FileIdentity& a, const FileIdentity& b);
