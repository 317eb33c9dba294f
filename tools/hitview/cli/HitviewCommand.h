// The hitview command line: show, hits and check, and the bundled example without arguments.
#pragma once

#include <cstdio>

struct HitviewStreams {
    std::FILE* out;
    std::FILE* err;
    std::FILE* in = stdin; // the document or terms given as "-"
};

// Answers the exit status (ExitStatus.h); everything it prints goes to the streams.
int RunHitview(int argc, const char* const* argv, const HitviewStreams& streams);
