// Each subcommand is its printer and what it owes beyond it; the road is SubcommandRoad's.
#include "Subcommands.h"

#include "ColorChoice.h"
#include "ManyDocuments.h"
#include "SubcommandRoad.h"
#include "Utf8Locale.h"
#include "input/ExitStatus.h"
#include "page/PagePrinter.h"
#include "page/PdfCopyPrinter.h"
#include "print/CheckReport.h"
#include "print/ContextLinePrinter.h"
#include "print/CountPrinter.h"
#include "print/HitLinePrinter.h"
#include "print/MarkedTextPrinter.h"
#include "print/OutputWriter.h"
#include "print/PrintableText.h"
#include "print/ReplacingFile.h"

#include <cerrno>
#include <memory>

namespace {

// The part after the last slash: "docs/a.txt" gives "a.txt". A path without a slash comes back
// whole, and one that ends in a slash gives an empty string.
std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// show: the marked text on standard output, or the page, to standard output or into a
// file that appears whole once it is written.
class Show final : public EngineSubcommand {
  public:
    // Holds references, so arguments and streams must outlive it. "--html -" leaves toFile false
    // and the page goes to standard output; target is then "-" and names no file. With --pdf,
    // target is the PDF's path.
    Show(const Arguments& arguments, const HitviewStreams& streams)
        : arguments(arguments), streams(streams),
          toFile((!arguments.html.empty() && arguments.html != "-") || !arguments.pdf.empty()),
          target(arguments.pdf.empty() ? arguments.html : arguments.pdf) {}

    // Sets exactly one printer on success, and none when it fails. The output is compared with the
    // inputs first, before a file is opened or a printer made.
    Ending PrepareOutput(const CommandInputs& inputs,
                         const HighlightPreflight& preflight) override {
        if (toFile) {
            std::string error = OutputOverInput(IdentityOf(target), target, inputs);
            // The copy of a PDF over the PDF is a mistake in the command, not in the files.
            if (!error.empty() && !arguments.pdf.empty()) {
                return Ending{kExitUsage, error};
            }
            // The order matters: when error already holds the refusal, Open is not called and the
            // refusal is what gets reported.
            if (!error.empty() || !file.Open(target, error)) {
                return Ending{kExitUnusable, error};
            }
        } else if (std::string refusal = StandardOutputRefusal(streams, inputs); !refusal.empty()) {
            return Ending{kExitUnusable, refusal};
        }
        // A non-empty --pdf always makes toFile true, so the file is open by now and its stream
        // can be handed over.
        if (!arguments.pdf.empty()) {
            copy = new PdfCopyPrinter(file.Stream());
            printer.reset(copy);
            return Ending();
        }
        if (!arguments.html.empty()) {
            // The heading is the highlight file's title when it has one that is not empty, else
            // the document's name without its folders.
            page = new PagePrinter(toFile ? file.Stream() : streams.out,
                                   preflight.summary.hasTitle && !preflight.summary.title.empty()
                                       ? preflight.summary.title
                                       : BaseName(preflight.documentName),
                                   preflight.documentName);
            printer.reset(page);
            return Ending();
        }
        bool color = ColorWanted(arguments.color, streams.out);
        // context is -1 unless a value was set, so -C 0 counts as a choice and takes this branch;
        // -n alone does too, with context still -1.
        if (arguments.context >= 0 || arguments.numbers) {
            printer.reset(
                new ContextLinePrinter(streams.out, color, LocaleIsUtf8(),
                                       LineSelection{arguments.context, arguments.numbers}));
        } else {
            printer.reset(new MarkedTextPrinter(streams.out, color, LocaleIsUtf8()));
        }
        return Ending();
    }
    // Valid only after PrepareOutput has succeeded, as printer is null until then. RunShowCommand
    // therefore runs Show with stream false, which makes RunThroughEngine finish its checks before
    // it asks for the printer.
    Sink& Printer() override { return *printer; }
    // An error that the page or the copy recorded itself comes before the general write error,
    // since it tells more than the error number.
    Ending WriteFailure(int error) const override {
        if (page && !page->PageError().empty()) {
            return Ending{kExitUnusable, page->PageError()};
        }
        if (copy && !copy->CopyError().empty()) {
            return Ending{kExitUnusable, copy->CopyError()};
        }
        return WriteFailed(toFile ? target : std::string("the output"), error);
    }
    // A page written to a file is put in place, and named with its count of hits.
    Ending Report(const RoadResult& result) override {
        if (!toFile) {
            return Ending();
        }
        std::string error;
        // Reached only when the run succeeded and everything was written: RunThroughEngine returns
        // earlier otherwise, and the file is never committed.
        if (!file.Commit(error)) {
            return Ending{kExitUnusable, error};
        }
        // One hit gives "out.html: 1 hit", none gives "out.html: 0 hits". The file is already in
        // place here, so a failure concerns this line alone.
        if (!Print(streams.out, Printable(target) + ": " + std::to_string(result.hits) +
                                    (result.hits == 1 ? " hit\n" : " hits\n"))) {
            return WriteFailed("the output", errno);
        }
        return Ending();
    }

  private:
    const Arguments& arguments;
    const HitviewStreams& streams;
    const bool toFile;
    const std::string target; // the file written, when toFile
    ReplacingFile file;
    // Declared after file, so it is destroyed first: a printer that writes to the file's stream
    // never outlives it.
    std::unique_ptr<Sink> printer;
    // This pointer and copy own nothing; printer does. They keep the concrete type so that
    // WriteFailure can ask for its error, and both stay null for text.
    PagePrinter* page = nullptr;    // the printer, when it is the page
    PdfCopyPrinter* copy = nullptr; // the printer, when it is the copy of a PDF
};

// hits: one line per hit, or their number.
class Hits final : public EngineSubcommand {
  public:
    // The printer is made here and not in PrepareOutput: in a streaming run RunThroughEngine asks
    // for it before the checks, which run later during the display timer.
    Hits(const Arguments& arguments, const HitviewStreams& streams) : streams(streams) {
        if (arguments.count) {
            printer.reset(new CountPrinter(streams.out));
        } else {
            printer.reset(new HitLinePrinter(streams.out,
                                             arguments.json ? HitFormat::Json : HitFormat::Text));
        }
    }

    Ending PrepareOutput(const CommandInputs& inputs, const HighlightPreflight&) override {
        std::string refusal = StandardOutputRefusal(streams, inputs);
        return refusal.empty() ? Ending() : Ending{kExitUnusable, refusal};
    }
    Sink& Printer() override { return *printer; }
    Ending WriteFailure(int error) const override { return WriteFailed("the output", error); }

  private:
    const HitviewStreams& streams;
    std::unique_ptr<Sink> printer;
};

// conflict: the usage error of options given together that do not go together, or null.
template <class Command>
int RunEngineCommand(const Arguments& arguments, const HitviewStreams& streams,
                     const char* conflict, bool stream, Subcommand subcommand) {
    // Options that conflict are refused before any input is read, for one document or many.
    if (conflict) {
        PrintError(streams, conflict);
        return kExitUsage;
    }
    if (SearchesManyDocuments(arguments)) {
        return RunManyDocuments(arguments, streams, subcommand);
    }
    return RunSubcommand(arguments, streams, [&](CommandInputs& inputs) {
        // Made inside the callback, so the command and its printer last for this one run and end
        // before RunSubcommand removes the temporary files.
        Command command(arguments, streams);
        return RunThroughEngine(arguments, streams, inputs, command, stream);
    });
}

} // namespace

int RunShowCommand(const Arguments& arguments, const HitviewStreams& streams) {
    bool shaped = arguments.context >= 0 || arguments.numbers;
    if (arguments.count) {
        // The number hits -c prints, by the same streaming run.
        return RunEngineCommand<Hits>(
            arguments, streams,
            !arguments.html.empty() || !arguments.pdf.empty() || shaped
                ? "-c prints one number; it does not go with --html, --pdf, -C or -n"
                : nullptr,
            true, Subcommand::Show);
    }
    // Only the first conflict found is reported. "--html -" is allowed, while "--pdf -" is
    // refused, so Show can take any --pdf value as a file name.
    const char* conflict = nullptr;
    if (!arguments.html.empty() && !arguments.pdf.empty()) {
        conflict = "--html and --pdf write one output each; give one of them";
    } else if ((!arguments.html.empty() || !arguments.pdf.empty()) && shaped) {
        conflict = "-C and -n shape the text for a terminal; they do not go with --html or --pdf";
    } else if (arguments.pdf == "-") {
        conflict = "--pdf writes the copy to a file: name it";
    }
    return RunEngineCommand<Show>(arguments, streams, conflict, false, Subcommand::Show);
}

int RunHitsCommand(const Arguments& arguments, const HitviewStreams& streams) {
    const char* conflict = nullptr;
    // Tests whether -C was given, not its value as show does.
    if (arguments.contextGiven || arguments.numbers) {
        conflict = "-C and -n choose and number the lines show prints; hits prints one line "
                   "per hit, with its offset (use show -C N -n)";
    } else if (arguments.count && arguments.json) {
        conflict = "-c and --json do not go together: -c prints one number";
    }
    return RunEngineCommand<Hits>(arguments, streams, conflict, true, Subcommand::Hits);
}

int RunCheckCommand(const Arguments& arguments, const HitviewStreams& streams) {
    // check takes no printer and no engine run, so it chooses between one document and many
    // itself.
    if (SearchesManyDocuments(arguments)) {
        return RunManyDocuments(arguments, streams, Subcommand::Check);
    }
    return RunSubcommand(arguments, streams, [&](CommandInputs& inputs) {
        std::string refusal = StandardOutputRefusal(streams, inputs);
        if (!refusal.empty()) {
            return Ending{kExitUnusable, refusal};
        }
        OutputWriter out(streams.out);
        // The last value marks the ending as told: RunCheck gets the error stream itself, and
        // RunSubcommand would otherwise print an empty error when the status is not kExitOk.
        return Ending{RunCheck(inputs.highlight, out, streams.err, WordsByCharacter(arguments),
                               MatchingOf(arguments, inputs)),
                      std::string(), true};
    });
}
