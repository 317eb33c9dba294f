// What names the files of one run: the process id and when that process started, so that a
// later run tells what a dead run left (a run ended by SIGKILL removes nothing) from what a
// live one is using, even when the dead run's process id was given to another process.
#pragma once

#include <string>

// "<pid>-<start>", the start in clock ticks since boot; "<pid>-0" where it cannot be read.
std::string RunStamp();

// Whether stamp names a run that is over: no process has its id, or the one that has it
// started at another time. A stamp that cannot be read, or a process whose start cannot be
// read, is taken for live: a file is never removed on a guess, nor by its age.
bool StampIsOver(const std::string& stamp);

// The stamp in a name hitview gives its temporary files: "hitview-STAMP-XXXXXX" (the folder
// in $TMPDIR) or ".NAME.hitview-STAMP-XXXXXX" (a page beside its target); empty for any
// other name.
std::string StampOfName(const std::string& name, bool& folder);

// Removes from folder what runs that are over left there, and only what the user running
// this one owns: their temporary folders (with the files in them) and their pages never put
// in place. Links are removed, never followed; nothing else is touched.
void RemoveLeftoversOfEndedRuns(const std::string& folder);
