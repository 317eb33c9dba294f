// The one folder a test process writes into. Every test, fixture and fuzz target of the suite
// takes its scratch files from here, so that two suites running side by side (the native and
// the clang build, or two whole runs) never meet on a file name.
#pragma once

#include <string>

// Made under the system's temporary folder when first asked for, named for this process and
// taken only if nobody else has it; removed with everything in it when the process ends.
const std::string& TestFolder();

// A path inside the process's folder.
std::string TestFolderPath(const std::string& name);

// The current folder is the process's own for the life of the object, for tests of
// relative paths.
class InTestFolder {
  public:
    InTestFolder();
    ~InTestFolder();
    InTestFolder(const InTestFolder&) = delete;
    InTestFolder& operator=(const InTestFolder&) = delete;

  private:
    std::string before;
};
