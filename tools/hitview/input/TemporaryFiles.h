// Files that hitview makes for one run and removes again: at the end of the run, on every
// error path, when SIGINT, SIGTERM or SIGHUP ends the process, and when the reader of a pipe
// it writes goes away.
#pragma once

#include <string>

// From now on a write to a pipe whose reader went away (SIGPIPE, even where the caller
// ignored it) removes the registered paths and ends the process with status 0, as a run
// whose reader has seen all it wanted.
void EndQuietlyWhenTheReaderGoes();

// Registered paths are removed by the signal handlers (files first, then folders); a path
// is registered before it is made and unregistered once it was removed or kept on purpose.
// false when every slot is taken: the caller then makes nothing.
bool RegisterTemporaryPath(const std::string& path, bool folder);
void UnregisterTemporaryPath(const std::string& path);

// Make a file (open for reading and writing) or a folder from pattern, which ends in
// "XXXXXX" and becomes the name made; it is registered before any signal can come between.
// -1 or false, with errno set, when nothing was made.
int MakeTemporaryFile(std::string& pattern);
bool MakeTemporaryFolder(std::string& pattern);

// $TMPDIR, else /tmp.
std::string TemporaryParent();

// A private folder under TemporaryParent(), made when first asked for, removed with
// everything in it when the object goes. Its name carries the run's stamp (RunStamp.h), so
// that a later run removes it when this one was killed before it could.
class TemporaryFolder {
  public:
    TemporaryFolder() = default;
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // The path of a file called name inside the folder, registered for removal; empty,
    // with error set, when the folder cannot be made.
    std::string FilePath(const std::string& name, std::string& error);

  private:
    std::string folder;
    std::string files[4];
    int fileCount = 0;
};
