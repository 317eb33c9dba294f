// The road every subcommand takes: its inputs made ready, its own work on them, and its
// failure, if any, reported in one line. Those that run the engine share the work too: the
// inputs checked and the output made ready, the run pushing to the subcommand's printer,
// and what the run found reported.
#pragma once

#include "CommandInputs.h"
#include "Ending.h"
#include "Options.h"
#include "run/EngineRoad.h"

#include <functional>
#include <string>

class Sink;

// Answers the exit status. The temporary files go when it returns.
int RunSubcommand(const Arguments& arguments, const HitviewStreams& streams,
                  const std::function<Ending(CommandInputs&)>& work);

// Empty, or why standard output may not be written: a run whose standard output is one of
// its inputs would grow what it reads.
std::string StandardOutputRefusal(const HitviewStreams& streams, const CommandInputs& inputs);

// What a subcommand that runs the engine adds to the road.
class EngineSubcommand {
  public:
    virtual ~EngineSubcommand() = default;
    // Its output made ready once the highlight file is read and checked: kExitOk, or why
    // not. The printer exists when it returns.
    virtual Ending PrepareOutput(const CommandInputs& inputs,
                                 const HighlightPreflight& preflight) = 0;
    virtual Sink& Printer() = 0;
    // How a run ends whose printer could not write its output, the write failed with error.
    virtual Ending WriteFailure(int error) const = 0;
    // What is left once the run went through and its output was written.
    virtual Ending Report(const RoadResult&) { return Ending(); }
};

// stream: the hits stream past a viewer that keeps nothing, and the checks run while the
// engine's display timer does; else the viewer keeps the document, checked before the run.
Ending RunThroughEngine(const Arguments& arguments, const HitviewStreams& streams,
                        CommandInputs& inputs, EngineSubcommand& subcommand, bool stream);
