// The checks come in the same order whether they run before the engine or while its display
// timer does: the highlight file read, the output made ready, the warnings of terms that
// can never match.
#include "SubcommandRoad.h"

#include "input/ExitStatus.h"
#include "check/TextEncoding.h"
#include "input/RunStamp.h"
#include "input/TemporaryFiles.h"
#include "print/Sink.h"

#include <unistd.h>

namespace {

// The highlight file read and checked, and its document counted among the inputs; kExitOk
// or the status, with the error in preflight.
int PreflightInputs(CommandInputs& inputs, HighlightPreflight& preflight) {
    int status = PreflightHighlightFile(inputs.highlight, preflight);
    if (status == kExitOk) {
        AddInputFile(inputs, preflight.documentName, preflight.document.path);
    }
    return status;
}

void PrintTermWarnings(const HitviewStreams& streams, const Arguments& arguments,
                       const CommandInputs& inputs, const HighlightPreflight& preflight) {
    const WordRules rules =
        DocumentWordRules(DocumentReadingOf(preflight.document.path), WordsByCharacter(arguments));
    const bool prefixes = MatchingOf(arguments, inputs).prefixes;
    for (const std::string& warning :
         NeverMatchingTerms(inputs, preflight.summary, rules, prefixes)) {
        PrintError(streams, "warning: " + warning);
    }
}

} // namespace

int RunSubcommand(const Arguments& arguments, const HitviewStreams& streams,
                  const std::function<Ending(CommandInputs&)>& work) {
    // What runs killed before their end left in the temporary folder.
    RemoveLeftoversOfEndedRuns(TemporaryParent());
    TemporaryFolder temporary;
    CommandInputs inputs;
    std::string error;
    int status = PrepareInputs(arguments.input, streams.in, temporary, inputs, error);
    if (status != kExitOk) {
        PrintError(streams, error);
        return status;
    }
    Ending ending = work(inputs);
    if (ending.status != kExitOk && !ending.told) {
        PrintError(streams, ending.error);
    }
    return ending.status;
}

std::string StandardOutputRefusal(const HitviewStreams& streams, const CommandInputs& inputs) {
    return OutputOverInput(IdentityOf(::fileno(streams.out)), "(standard output)", inputs);
}

Ending RunThroughEngine(const Arguments& arguments, const HitviewStreams& streams,
                        CommandInputs& inputs, EngineSubcommand& subcommand, bool stream) {
    HighlightPreflight preflight;
    auto check = [&]() -> Ending {
        int status = PreflightInputs(inputs, preflight);
        if (status != kExitOk) {
            return Ending{status, preflight.error};
        }
        Ending ready = subcommand.PrepareOutput(inputs, preflight);
        if (ready.status != kExitOk) {
            return ready;
        }
        PrintTermWarnings(streams, arguments, inputs, preflight);
        return Ending();
    };
    RoadOptions options;
    options.highlightPath = inputs.highlight.path;
    options.chunkSize = arguments.chunk;
    options.wordsByCharacter = WordsByCharacter(arguments);
    options.matching = MatchingFlags(MatchingOf(arguments, inputs));
    options.stream = stream;
    if (stream) {
        // Before the document is opened, in the time the display would wait anyway.
        options.whileTimerRuns = [&] {
            Ending checked = check();
            return CheckedDocument{checked.status, checked.error, preflight.document};
        };
    } else {
        Ending checked = check();
        if (checked.status != kExitOk) {
            return checked;
        }
        options.document = preflight.document;
    }
    RoadResult result = RunEngineRoad(options, subcommand.Printer());
    if (result.status != kExitOk) {
        return Ending{result.status, result.error};
    }
    if (!result.written) {
        return subcommand.WriteFailure(result.writeError);
    }
    return subcommand.Report(result);
}
