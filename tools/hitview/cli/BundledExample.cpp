// The executable's own location is read from /proc, so the example is found from any
// current folder; the compiled-in source path is the last resort.
#include "BundledExample.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#ifndef TQ_HITVIEW_EXAMPLES
// The empty default keeps the #if-less test in FindBundledExample compiling and makes it skip this
// folder.
#define TQ_HITVIEW_EXAMPLES ""
#endif

const char kBundledExampleName[] = "report.hl";

namespace {

bool IsFile(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

std::string ExecutableFolder() {
    std::vector<char> buffer(4096);
    // readlink writes no terminating zero, so the path is built from the length it returns.
    ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        return std::string();
    }
    std::string path(buffer.data(), size_t(length));
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string FindBundledExample() {
    std::vector<std::string> folders;
    std::string executable = ExecutableFolder();
    // Without this test an unknown folder would turn the first candidate into "/examples" at the
    // root.
    if (!executable.empty()) {
        folders.push_back(executable + "/examples");
        folders.push_back(executable + "/../share/hitview/examples");
        folders.push_back(executable + "/../../examples");
    }
    if (*TQ_HITVIEW_EXAMPLES) {
        folders.push_back(TQ_HITVIEW_EXAMPLES);
    }
    for (const std::string& folder : folders) {
        std::string candidate = folder + "/" + kBundledExampleName;
        if (IsFile(candidate)) {
            // Resolving removes the ".." steps, so /usr/bin/../share/hitview/examples becomes
            // /usr/share/hitview/examples when no links are involved. If it fails, the unresolved
            // path still serves. realpath allocates the result, which must be freed here.
            char* resolved = ::realpath(candidate.c_str(), nullptr);
            if (resolved) {
                candidate = resolved;
                std::free(resolved);
            }
            return candidate;
        }
    }
    return std::string();
}
