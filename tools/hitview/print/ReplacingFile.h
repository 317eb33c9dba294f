// An output file that appears whole or not at all: it is written to a temporary file in
// the same folder and renamed over the target only when every write succeeded, so a failed
// run leaves neither a partial page nor an emptied file behind.
#pragma once

#include <cstdio>
#include <string>

class ReplacingFile {
  public:
    ReplacingFile() = default;
    ~ReplacingFile(); // a file never committed is removed
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // false, with a one-line reason, when the target is a folder or its folder cannot be
    // written. A target that exists and is no regular file (a device, a pipe) is written
    // straight, as nothing can be renamed over it.
    bool Open(const std::string& target, std::string& error);
    std::FILE* Stream() const { return stream; }
    // Closes the file and puts it in place; false, with the reason, when a write, the close
    // or the rename failed, and then nothing is left behind.
    bool Commit(std::string& error);

  private:
    void Abandon();

    std::string target;    // the file that is replaced (a link's target, not the link)
    std::string temporary; // empty when writing straight into the target
    std::FILE* stream = nullptr;
};
