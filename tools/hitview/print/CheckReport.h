// hitview check: the report of what the engine reads from a highlight file.
#pragma once

#include "check/HighlightCheck.h"
#include "check/MatchingChoice.h"

#include <cstdio>

class OutputWriter;

// Prints the report to out and, when the file is not usable, one line to err. A report
// that cannot be written is a failure of its own (kExitUnusable). With wordsByCharacter the
// terms are held against the words of the document split by character, as the viewer sends
// it with its code page; else against its words split by bytes. A run that compares other than
// byte for byte says how, in a line of its own.
int RunCheck(const HighlightSource& source, OutputWriter& out, std::FILE* err,
             bool wordsByCharacter = true, const MatchingChoice& matching = MatchingChoice());
