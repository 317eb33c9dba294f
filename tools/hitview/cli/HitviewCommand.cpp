// The command line read, then one subcommand run; every failure is one line on the error
// stream and an exit status, never an exception out of here.
#include "HitviewCommand.h"

#include "DocumentFormats.h"
#include "Ending.h"
#include "Options.h"
#include "Subcommands.h"
#include "input/ExitStatus.h"
#include "input/TemporaryFiles.h"

#include <new>
#include <stdexcept>

int RunHitview(int argc, const char* const* argv, const HitviewStreams& streams) {
    EndQuietlyWhenTheReaderGoes();
    RegisterDocumentFormats();
    try {
        Arguments arguments;
        Subcommand subcommand = Subcommand::Show;
        int status = kExitOk;
        if (!ParseArguments(argc, argv, streams, arguments, subcommand, status)) {
            return status;
        }
        switch (subcommand) {
        case Subcommand::Hits:
            return RunHitsCommand(arguments, streams);
        case Subcommand::Check:
            return RunCheckCommand(arguments, streams);
        case Subcommand::Show:
            break;
        }
        return RunShowCommand(arguments, streams);
    } catch (const std::bad_alloc&) {
        PrintError(streams, "out of memory");
        return kExitEngine;
    } catch (const std::exception& error) {
        PrintError(streams, error.what());
        return kExitEngine;
    }
}
