// Paths of committed fixtures, scratch files, and a stream opened on a file, for reader tests.
#pragma once

#include "file/FileStream.h"

#include <cstdint>
#include <string>

// Absolute path of a file under tests/fixtures.
std::string FixturePath(const std::string& name);

// The bytes of a file, read in binary mode.
std::string FileBytes(const std::string& path);

// A file in the process's own folder holding the given bytes; removed again at destruction.
// With relative, its path is the bare name, for a test that works in that folder
// (InTestFolder).
class ScratchFile {
  public:
    explicit ScratchFile(const std::string& bytes, bool relative = false);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::string& Path() const { return path; }
    const char* CPath() const { return path.c_str(); }

  private:
    std::string path; // as the test spells it
    std::string file; // where it is
};

// A stream record with the process stream's slots and a position counter of its own,
// opened on a path; closed at destruction.
struct OpenedStream {
    FileStream stream;
    uint32_t position = 0;
    int32_t opened = 0;
    explicit OpenedStream(const std::string& path);
    ~OpenedStream();
    OpenedStream(const OpenedStream&) = delete;
    OpenedStream& operator=(const OpenedStream&) = delete;

  private:
    std::string path;
};
