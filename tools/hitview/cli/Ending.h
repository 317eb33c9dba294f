// How a command ends: its exit status and, when it failed, the one line on the error stream
// that says why.
#pragma once

#include "HitviewCommand.h"
#include "input/ExitStatus.h"

#include <cstdio>
#include <string>

struct Ending {
    int status = kExitOk;
    std::string error;
    bool told = false; // the command printed its own account (check's report does)
};

// "hitview: message", made printable, on the error stream.
void PrintError(const HitviewStreams& streams, const std::string& message);

// Writes text and flushes the stream: false when either failed.
bool Print(std::FILE* stream, const std::string& text);

// "cannot write what: " and the reason of the failed write, its errno.
std::string CannotWriteError(const std::string& what, int error);
// How a command whose write failed with error ends: quietly and done when the reader of a
// pipe went away, as grep's readers expect of it; else kExitUnusable and why.
Ending WriteFailed(const std::string& what, int error);
// The same printed at once, and its status.
int CannotWrite(const HitviewStreams& streams, const std::string& what, int error);
