// The signal handlers may only call what is safe in a handler: unlink, rmdir, signal and
// raise over a fixed table of paths, never an allocation.
#include "TemporaryFiles.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "RunStamp.h"

namespace {

// The path is a fixed array so that a handler can read it without allocating. A slot counts only
// while used is set; unregistering clears that flag and leaves the path behind.
struct Slot {
    volatile sig_atomic_t used;
    bool folder;
    char path[PATH_MAX];
};

const int kSlots = 16;
Slot slots[kSlots];
bool handlersInstalled = false;
const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Files go in the first pass and folders in the second, since rmdir takes only an empty folder. A
// path registered but not made yet just makes the call fail, which is ignored.
void RemoveAllRegistered() {
    for (int pass = 0; pass < 2; ++pass) {
        for (Slot& slot : slots) {
            if (slot.used && slot.folder == (pass == 1)) {
                if (slot.folder) {
                    ::rmdir(slot.path);
                } else {
                    ::unlink(slot.path);
                }
            }
        }
    }
}

void RemoveRegistered(int signal) {
    RemoveAllRegistered();
    // With the default action back, raising the signal again ends the process by that signal, so
    // the parent sees how it died. The signal is blocked while its handler runs and takes effect
    // on return.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void EndQuietly(int) {
    // _exit runs no exit handlers and flushes no stdio buffers, which would only write to the
    // closed pipe again.
    RemoveAllRegistered();
    ::_exit(0);
}

// A signal the caller ignores (nohup, a shell's trap) stays ignored.
void InstallHandlers() {
    if (handlersInstalled) {
        return;
    }
    handlersInstalled = true;
    for (int signal : kSignals) {
        // The current action is only queried first; one that is not the default, whether ignored
        // or a handler set earlier, is kept.
        struct sigaction previous;
        if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL) {
            continue;
        }
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = RemoveRegistered;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace

void EndQuietlyWhenTheReaderGoes() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = EndQuietly;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
}

bool RegisterTemporaryPath(const std::string& path, bool folder) {
    // The path and its terminating zero must fit in Slot::path, so a path of PATH_MAX bytes is
    // already too long.
    if (path.size() >= PATH_MAX) {
        return false;
    }
    InstallHandlers();
    for (Slot& slot : slots) {
        if (!slot.used) {
            std::memcpy(slot.path, path.c_str(), path.size() + 1);
            slot.folder = folder;
            // The flag is set last because a handler takes every slot with used set as complete.
            slot.used = 1;
            return true;
        }
    }
    return false;
}

void UnregisterTemporaryPath(const std::string& path) {
    for (Slot& slot : slots) {
        if (slot.used && path == slot.path) {
            slot.used = 0;
            return;
        }
    }
}

namespace {

// Blocks every signal while it lives.
class SignalBlock {
  public:
    SignalBlock() {
        sigset_t all;
        sigfillset(&all);
        ::sigprocmask(SIG_BLOCK, &all, &previous);
    }
    ~SignalBlock() { ::sigprocmask(SIG_SETMASK, &previous, nullptr); }

  private:
    sigset_t previous;
};

} // namespace

int MakeTemporaryFile(std::string& pattern) {
    // The name is known only once mkstemp has made the file, so it cannot be registered
    // beforehand. Blocking signals until the return closes that gap; a signal that arrives
    // meanwhile is delivered when block is destroyed.
    SignalBlock block;
    int descriptor = ::mkstemp(&pattern[0]);
    if (descriptor >= 0 && !RegisterTemporaryPath(pattern, false)) {
        ::unlink(pattern.c_str());
        ::close(descriptor);
        // errno is set after unlink and close, as either may change it.
        errno = ENAMETOOLONG;
        return -1;
    }
    return descriptor;
}

bool MakeTemporaryFolder(std::string& pattern) {
    SignalBlock block;
    if (!::mkdtemp(&pattern[0])) {
        return false;
    }
    if (!RegisterTemporaryPath(pattern, true)) {
        ::rmdir(pattern.c_str());
        errno = ENAMETOOLONG;
        return false;
    }
    return true;
}

TemporaryFolder::~TemporaryFolder() {
    // Each path is removed before it is unregistered: a signal in between only repeats a removal
    // that fails, while the other order could leave the file behind.
    for (int i = 0; i < fileCount; ++i) {
        ::unlink(files[i].c_str());
        UnregisterTemporaryPath(files[i]);
    }
    if (!folder.empty()) {
        ::rmdir(folder.c_str());
        UnregisterTemporaryPath(folder);
    }
}

std::string TemporaryParent() {
    const char* base = std::getenv("TMPDIR");
    return base && *base ? base : "/tmp";
}

std::string TemporaryFolder::FilePath(const std::string& name, std::string& error) {
    if (folder.empty()) {
        std::string parent = TemporaryParent();
        std::string made = parent + "/hitview-" + RunStamp() + "-XXXXXX";
        if (!MakeTemporaryFolder(made)) {
            error = "cannot make a temporary folder in " + parent + ": " + std::strerror(errno);
            return std::string();
        }
        // The member is set only on success, so after a failure the next call tries again to make
        // the folder.
        folder = made;
    }
    std::string path = folder + "/" + name;
    // The array's room is tested first, so a full object takes no slot. The file itself is not
    // made here; registering its path now covers the time until the caller makes it.
    if (fileCount == int(sizeof files / sizeof files[0]) || !RegisterTemporaryPath(path, false)) {
        error = "cannot keep track of another temporary file";
        return std::string();
    }
    files[fileCount++] = path;
    return path;
}
