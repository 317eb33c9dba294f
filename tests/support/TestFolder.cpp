// The process's own scratch folder, made once and removed at exit.
#include "support/TestFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#define TQ_GETPID _getpid
#else
#include <unistd.h>
#define TQ_GETPID getpid
#endif

namespace {

namespace fs = std::filesystem;

struct ProcessFolder {
    std::string path;
    long owner = TQ_GETPID();

    ProcessFolder() {
        std::error_code error;
        fs::path base = fs::temp_directory_path(error);
        if (error) {
            base = fs::current_path();
        }
        // The process number alone can repeat across machines sharing a folder, or after a
        // crashed run left its folder behind: create_directory takes a name only if it is new.
        std::random_device seed;
        for (int attempt = 0; attempt < 100; ++attempt) {
            fs::path candidate = base / ("tq-tests-" + std::to_string(owner) + "-" +
                                         std::to_string(seed() % 1000000u));
            if (fs::create_directory(candidate, error)) {
                path = candidate.string();
                return;
            }
        }
        std::fprintf(stderr, "tests: cannot make a folder of their own under %s\n",
                     base.string().c_str());
        std::abort();
    }

    ~ProcessFolder() {
        // A forked child that returns through exit() must not take its parent's files.
        if (TQ_GETPID() == owner) {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    }
};

} // namespace

const std::string& TestFolder() {
    static ProcessFolder folder;
    return folder.path;
}

std::string TestFolderPath(const std::string& name) {
    return (fs::path(TestFolder()) / name).string();
}

InTestFolder::InTestFolder() : before(fs::current_path().string()) {
    fs::current_path(TestFolder());
}

InTestFolder::~InTestFolder() {
    std::error_code ignored;
    fs::current_path(before, ignored);
}
