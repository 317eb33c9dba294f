// Fixture paths, scratch files and opened streams for the reader tests.
#include "support/Fixtures.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <process.h>
// Supplies reader tests with input whose lifetime is tied to an object: a scratch file exists
// until its destructor removes it, and a stream stays open until its own destructor closes it.
#define TQ_GETPID _getpid
#else
#include <unistd.h>
#define TQ_GETPID getpid
#endif

std::string FixturePath(const std::string& name) {
    return std::string(TQ_FIXTURES) + "/" + name;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

ScratchFile::ScratchFile(const std::string& bytes, bool inCurrentFolder) {
    // The process id keeps test processes running side by side apart, and the atomic counter does
    // the same for files made within one process.
    static std::atomic<unsigned> counter{0};
    std::string name =
        "tq-reader-" + std::to_string(TQ_GETPID()) + "-" + std::to_string(counter++) + ".xml";
    path = inCurrentFolder ? name : (std::filesystem::temp_directory_path() / name).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

ScratchFile::~ScratchFile() {
    std::remove(path.c_str());
}

OpenedStream::OpenedStream(const std::string& filePath)
    : stream(ProcessFileStream()), path(filePath) {
    // The stream gets pointers into this object's own path and position rather than into the
    // argument, so they stay valid until the destructor closes it.
    stream.file = nullptr;
    stream.path = path.c_str();
    stream.position = &position;
    opened = stream.open(&stream);
}

OpenedStream::~OpenedStream() {
    stream.close(&stream);
}
