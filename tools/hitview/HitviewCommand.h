// The hitview command line: show, hits and check, and the bundled example without arguments.
#pragma once

#include <cstdio>

struct HitviewStreams {
    std::FILE* out;
    std::FILE* err;
};

// Answers the exit status (ExitStatus.h); everything it prints goes to the two streams.
int RunHitview(int argc, const char* const* argv, const HitviewStreams& streams);
