// Fixture paths, scratch files and opened streams for the reader tests.
#include "support/Fixtures.h"

#include "support/TempFiles.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>

// Builds fixture paths and reads whole files, and ties scratch files and open streams to objects
// whose destructors remove or close them.
std::string FixturePath(const std::string& name) {
    return std::string(TQ_FIXTURES) + "/" + name;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

ScratchFile::ScratchFile(const std::string& bytes, bool relative) {
    // Shared by all instances and atomic, so two scratch files of one process never ask for the
    // same name.
    static std::atomic<unsigned> counter{0};
    const std::string name = "reader-" + std::to_string(counter++) + ".xml";
    file = WriteTempFile(name, bytes);
    path = relative ? name : file;
}

ScratchFile::~ScratchFile() {
    std::remove(file.c_str());
}

OpenedStream::OpenedStream(const std::string& filePath)
    : stream(ProcessFileStream()), path(filePath) {
    // The path and position pointers lead into this object, which must therefore outlive every use
    // of the stream.
    stream.file = nullptr;
    stream.path = path.c_str();
    stream.position = &position;
    opened = stream.open(&stream);
}

OpenedStream::~OpenedStream() {
    stream.close(&stream);
}
