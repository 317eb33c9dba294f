// Every document gets the printer a single document gets, writing into memory, so its output
// is what a run on it alone prints; the path is put before it when it is delivered.
#include "ManyDocuments.h"

#include "ColorChoice.h"
#include "Ending.h"
#include "Utf8Locale.h"
#include "check/EngineLimits.h"
#include "check/TextEncoding.h"
#include "input/ExitStatus.h"
#include "input/RegularFile.h"
#include "input/RunStamp.h"
#include "input/TemporaryFiles.h"
#include "print/CheckReport.h"
#include "print/CountPrinter.h"
#include "print/HitLinePrinter.h"
#include "print/MarkedTextPrinter.h"
#include "print/OutputWriter.h"
#include "print/PathLines.h"
#include "print/PrintableText.h"
#include "run/EngineRoad.h"
#include "run/Workers.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The stand-in link of the shared highlight files: the display callback hands the viewer
// each document's own path in its place.
const char kSharedLink[] = "document";

// The highlight files of the terms, one for each form the terms take for a document (as
// typed in UTF-8, or in Windows-1252 for a document read in it), each written once.
class SharedTerms {
  public:
    SharedTerms(const std::vector<WantedTerm>& terms, TemporaryFolder& temporary)
        : terms(terms), temporary(temporary) {}

    // The highlight file for document, or empty with error.
    std::string For(const std::string& document, std::string& error) {
        std::vector<WantedTerm> converted = terms;
        const DocumentReading reading = DocumentReadingOf(document);
        for (WantedTerm& term : converted) {
            term.text = TermForDocument(term.text, reading);
        }
        std::string text = HighlightFileFor(converted, kSharedLink);
        std::lock_guard<std::mutex> held(lock);
        auto known = files.find(text);
        if (known != files.end()) {
            return known->second;
        }
        std::string path =
            temporary.FilePath("terms-" + std::to_string(files.size()) + ".hl", error);
        if (path.empty() || !WriteWhole(path, text, error)) {
            return std::string();
        }
        files.emplace(text, path);
        return path;
    }

  private:
    static bool WriteWhole(const std::string& path, const std::string& text, std::string& error) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        bool written = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
        if (file && std::fclose(file) != 0) {
            written = false;
        }
        if (!written) {
            error = "cannot write the highlight file " + path;
        }
        return written;
    }

    const std::vector<WantedTerm>& terms;
    TemporaryFolder& temporary;
    std::mutex lock;
    std::map<std::string, std::string> files;
};

// What one document's search left to deliver.
struct Searched {
    int status = kExitOk;
    std::string error;
    std::string output;
    bool written = true;
    int writeError = 0;
};

Searched Refused(int status, const std::string& error) {
    Searched searched;
    searched.status = status;
    searched.error = error;
    return searched;
}

// A printer's memory: what it wrote, once it is closed.
class MemoryOutput {
  public:
    MemoryOutput() : stream(::open_memstream(&bytes, &size)) {}
    ~MemoryOutput() {
        Close();
        std::free(bytes);
    }
    MemoryOutput(const MemoryOutput&) = delete;
    MemoryOutput& operator=(const MemoryOutput&) = delete;

    std::FILE* Stream() const { return stream; }
    std::string Close() {
        if (stream) {
            std::fclose(stream);
            stream = nullptr;
        }
        return bytes ? std::string(bytes, size) : std::string();
    }

  private:
    char* bytes = nullptr;
    size_t size = 0;
    std::FILE* stream;
};

struct Plan {
    const Arguments& arguments;
    Subcommand command;
    bool color;
    bool utf8Terminal;
    FileIdentity standardOutput;
    long matching; // TQ_MATCH_ flags
};

std::unique_ptr<Sink> PrinterFor(const Plan& plan, std::FILE* target) {
    if (plan.arguments.count) {
        return std::make_unique<CountPrinter>(target);
    }
    if (plan.command == Subcommand::Show) {
        return std::make_unique<MarkedTextPrinter>(target, plan.color, plan.utf8Terminal);
    }
    return std::make_unique<HitLinePrinter>(target, plan.arguments.json ? HitFormat::Json
                                                                        : HitFormat::Text);
}

Searched Search(const Plan& plan, SharedTerms& shared, const WalkedDocument& document) {
    Searched searched;
    if (!document.error.empty()) {
        return Refused(kExitUnusable, document.error);
    }
    std::string problem = RegularFileProblem(document.path);
    if (!problem.empty()) {
        return Refused(kExitUnusable,
                       "cannot read the document " + Printable(document.path) + ": " + problem);
    }
    if (SameFile(plan.standardOutput, IdentityOf(document.path))) {
        return Refused(kExitUnusable, "the output (standard output) is " +
                                          Printable(document.path) +
                                          ", which this run reads: it is not searched");
    }
    std::string error;
    RoadOptions options;
    options.highlightPath = shared.For(document.path, error);
    if (options.highlightPath.empty()) {
        return Refused(kExitUnusable, error);
    }
    options.document = DocumentLocation{kSharedLink, document.path};
    options.chunkSize = plan.arguments.chunk;
    options.wordsByCharacter = WordsByCharacter(plan.arguments);
    options.matching = plan.matching;
    options.stream = plan.command == Subcommand::Hits || plan.arguments.count;
    MemoryOutput memory;
    if (!memory.Stream()) {
        return Refused(kExitEngine, "no memory for the output of " + Printable(document.path));
    }
    std::unique_ptr<Sink> printer = PrinterFor(plan, memory.Stream());
    RoadResult result = RunEngineRoad(options, *printer);
    printer.reset();
    searched.output = memory.Close();
    searched.status = result.status;
    searched.error = result.error;
    searched.written = result.written;
    searched.writeError = result.writeError;
    return searched;
}

PathStyle StyleOf(const Plan& plan) {
    if (plan.arguments.count) {
        return PathStyle::Lines;
    }
    if (plan.command == Subcommand::Show) {
        return PathStyle::Heading;
    }
    return plan.arguments.json ? PathStyle::Json : PathStyle::Lines;
}

} // namespace

bool SearchesManyDocuments(const Arguments& arguments) {
    const InputRequest& input = arguments.input;
    if (input.terms.empty() && input.termFiles.empty()) {
        return false;
    }
    if (arguments.files.size() > 1) {
        return true;
    }
    struct stat status;
    return arguments.files.size() == 1 && ::stat(arguments.files[0].c_str(), &status) == 0 &&
           S_ISDIR(status.st_mode);
}

// check reads no document through the engine: each one's report, under its path, one after
// the other.
int RunManyChecks(const Arguments& arguments, const HitviewStreams& streams,
                  const CommandInputs& gathered) {
    int worst = kExitOk;
    const FileIdentity standardOutput = IdentityOf(::fileno(streams.out));
    for (const WalkedDocument& document : WalkDocuments(arguments.files, arguments.walk)) {
        std::string error = document.error;
        CommandInputs inputs = gathered;
        // A folder of its own for each document's highlight file, gone once it is checked.
        TemporaryFolder temporary;
        if (error.empty() && SameFile(standardOutput, IdentityOf(document.path))) {
            error = "the output (standard output) is " + Printable(document.path) +
                    ", which this run reads: it is not checked";
        }
        if (error.empty() &&
            LinkTermsToDocument(document.path, streams.in, temporary, inputs, error) != kExitOk) {
            error = error.empty() ? "cannot check " + Printable(document.path) : error;
        }
        if (!error.empty()) {
            PrintError(streams, error);
            worst = std::max(worst, int(kExitUnusable));
            continue;
        }
        if (!Print(streams.out, Printable(document.path) + "\n")) {
            return CannotWrite(streams, "the output", errno);
        }
        OutputWriter out(streams.out);
        int status = RunCheck(inputs.highlight, out, streams.err, WordsByCharacter(arguments),
                              MatchingOf(arguments, inputs));
        worst = std::max(worst, status);
    }
    return worst;
}

int RunManyDocuments(const Arguments& arguments, const HitviewStreams& streams,
                     Subcommand command) {
    if (std::find(arguments.files.begin(), arguments.files.end(), "-") != arguments.files.end()) {
        PrintError(streams, "standard input (-) is one document; it cannot be one of many");
        return kExitUsage;
    }
    if (command == Subcommand::Show &&
        (!arguments.html.empty() || arguments.context >= 0 || arguments.numbers)) {
        PrintError(streams, "--html, -C and -n show one document; name one");
        return kExitUsage;
    }
    RemoveLeftoversOfEndedRuns(TemporaryParent());
    TemporaryFolder temporary;
    CommandInputs inputs;
    std::string error;
    int status = GatherTerms(arguments.input, streams.in, inputs, error);
    if (status != kExitOk) {
        PrintError(streams, error);
        return status;
    }
    if (command == Subcommand::Check) {
        return RunManyChecks(arguments, streams, inputs);
    }
    if (inputs.terms.empty()) {
        PrintError(streams, "warning: no term was given: nothing will be marked");
    }
    const Plan plan{arguments,
                    command,
                    ColorWanted(arguments.color, streams.out),
                    LocaleIsUtf8(),
                    IdentityOf(::fileno(streams.out)),
                    MatchingFlags(MatchingOf(arguments, inputs))};
    SharedTerms shared(inputs.terms, temporary);
    const std::vector<WalkedDocument> documents = WalkDocuments(arguments.files, arguments.walk);
    std::vector<Searched> searched(documents.size());
    std::atomic<bool> stopped{false};
    int worst = kExitOk;
    Ending ending;
    RunOnWorkers(
        documents.size(), arguments.workers ? arguments.workers : DefaultWorkers(),
        [&](size_t i) {
            if (!stopped) {
                searched[i] = Search(plan, shared, documents[i]);
            }
        },
        [&](size_t i) {
            Searched done = std::move(searched[i]);
            if (stopped) {
                return;
            }
            if (done.status != kExitOk) {
                PrintError(streams, done.error);
                worst = std::max(worst, done.status);
            } else if (!done.written) {
                ending = WriteFailed("the output", done.writeError);
            }
            if (ending.status == kExitOk && !done.output.empty() &&
                !Print(streams.out, UnderPath(done.output, documents[i].path, StyleOf(plan)))) {
                ending = WriteFailed("the output", errno);
            }
            if (ending.status != kExitOk || ending.told) {
                stopped = true;
            }
        });
    if (stopped) {
        if (ending.status != kExitOk && !ending.told) {
            PrintError(streams, ending.error);
        }
        return ending.status;
    }
    return worst;
}
