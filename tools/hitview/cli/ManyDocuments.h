// show and hits over many documents at once: the terms read once, the documents found by
// walking the FILEs, each searched by a worker thread of its own engine, and what each found
// printed under its path, in the documents' order.
#pragma once

#include "HitviewCommand.h"
#include "Options.h"

// With terms given, more than one FILE or a folder among them.
bool SearchesManyDocuments(const Arguments& arguments);

// hits (text, --json or -c) or show (the marked text, or -c) over them, or check's report of
// each; the exit status is the worst any document's had.
int RunManyDocuments(const Arguments& arguments, const HitviewStreams& streams, Subcommand command);
