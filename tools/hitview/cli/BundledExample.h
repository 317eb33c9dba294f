// Where the example that hitview shows when it is given no file lives.
#pragma once

#include <string>

extern const char kBundledExampleName[]; // "report.hl"

// The first of: beside the executable in examples/, in ../share/hitview/examples/ (an
// installed tool), in ../../examples/ (a build folder of the source tree), and the source
// tree's examples/ as it was when hitview was built. Empty when none holds the example.
std::string FindBundledExample();

// The folder the running executable lies in; empty when it cannot be told.
std::string ExecutableFolder();
