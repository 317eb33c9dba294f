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
#include "print/HitLines.h"
#include "print/MarkedTextPrinter.h"
#include "print/OutputWriter.h"
#include "print/PathLines.h"
#include "print/PrintableText.h"
#include "run/EngineRoad.h"
#include "run/Workers.h"
#include "viewer/FormattedDocument.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A document a registered reader reads is walked to as any text, however binary its bytes.
bool ReadByItsReader(const char* path, const char* firstBytes, size_t count) {
    return FindFormatReader(path, firstBytes, count) != nullptr;
}

WalkChoices Walking(const Arguments& arguments) {
    WalkChoices choices = arguments.walk;
    choices.readable = ReadByItsReader;
    return choices;
}

// The stand-in link of the shared highlight files: the display callback hands the viewer
// each document's own path in its place.
const char kSharedLink[] = "document";

// The highlight files of the terms, one for each form the terms take for a document (as
// typed in UTF-8, or in Windows-1252 for a document read in it), each written once. Terms of
// ASCII alone read the same in both, and then no document's start is read to choose.
class SharedTerms {
  public:
    SharedTerms(const std::vector<WantedTerm>& terms, TemporaryFolder& temporary)
        : terms(terms), temporary(temporary) {
        for (const WantedTerm& term : terms) {
            for (unsigned char byte : term.text) {
                asciiOnly = asciiOnly && byte < 0x80;
            }
        }
    }

    bool AsciiOnly() const { return asciiOnly; }

    // The highlight file for document, or empty with error.
    std::string For(const std::string& document, std::string& error) {
        const bool utf8 = asciiOnly || DocumentReadingOf(document).utf8;
        std::lock_guard<std::mutex> held(lock);
        std::string& path = utf8 ? utf8File : windows1252File;
        if (!path.empty()) {
            return path;
        }
        DocumentReading reading;
        reading.utf8 = utf8;
        std::vector<WantedTerm> converted = terms;
        for (WantedTerm& term : converted) {
            term.text = TermForDocument(term.text, reading);
        }
        std::string written = temporary.FilePath(
            std::string("terms-") + (utf8 ? "utf8" : "windows1252") + ".hl", error);
        if (written.empty() ||
            !WriteWhole(written, HighlightFileFor(converted, kSharedLink), error)) {
            return std::string();
        }
        path = written;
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
    bool asciiOnly = true;
    std::mutex lock;
    std::string utf8File;
    std::string windows1252File;
};

// What one document's search left to deliver.
struct Searched {
    bool skipped = false; // found by a walk and binary: nothing to say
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

// A worker's memory for the printers of its documents, one after the other: what each wrote
// is taken once it is done and the memory is used again, so that no document opens and closes
// a stream of its own (the C library locks one list of them all for each).
class MemoryOutput {
  public:
    MemoryOutput() : stream(::open_memstream(&bytes, &size)) {}
    ~MemoryOutput() {
        if (stream) {
            std::fclose(stream);
        }
        std::free(bytes);
    }
    MemoryOutput(const MemoryOutput&) = delete;
    MemoryOutput& operator=(const MemoryOutput&) = delete;

    std::FILE* Stream() const { return stream; }
    // What was written since the last Take; the next document writes from the start again.
    std::string Take() {
        if (!stream || std::fflush(stream) != 0) {
            return std::string();
        }
        std::string written = bytes ? std::string(bytes, size) : std::string();
        std::fseek(stream, 0, SEEK_SET);
        return written;
    }

  private:
    char* bytes = nullptr;
    size_t size = 0;
    std::FILE* stream;
};

// What a worker keeps from one document to the next.
struct Worker {
    EngineSession session;
    MemoryOutput memory;
};

struct Plan {
    const Arguments& arguments;
    Subcommand command;
    bool color;
    bool utf8Terminal;
    FileIdentity standardOutput;
    bool asciiTerms; // every term of ASCII alone, the same in every encoding
    WalkChoices walk;
    long matching; // TQ_MATCH_ flags
};

// The text lines of one document among many, written as they arrive: a document's few hits
// gain nothing from a writing thread of their own, which would cost more to start than they
// take to write. The lines are HitLinePrinter's, each after the document's "PATH:" as it
// is written, not put there by a second pass; a document's encoding is read only when it can
// change them, for terms beyond ASCII.
class DocumentHitLines final : public Sink {
  public:
    DocumentHitLines(std::FILE* target, bool asciiTerms, std::string prefix)
        : out(target, kBufferBytes), asciiTerms(asciiTerms), prefix(std::move(prefix)) {}

    void Begin(const SinkDocument& document) override {
        windows1252 = !asciiTerms && !DocumentReadingOf(document.path).utf8;
    }
    void Matched(const Hit& hit) override {
        out.Write(prefix);
        // Decoded plain text is told by its range in the file, as for one document.
        if (hit.inFile) {
            WriteHitLine(out, HitFormat::Text, hit.fileOffset, hit.fileLength, hit.word,
                         windows1252, nullptr, false, nullptr, hit.length);
        } else {
            WriteHitLine(out, HitFormat::Text, hit.offset, hit.length, hit.word, windows1252);
        }
    }
    bool Finish(const SinkSummary&) override { return out.Flush(); }

  private:
    static constexpr size_t kBufferBytes = 16384;
    OutputWriter out;
    const bool asciiTerms;
    const std::string prefix;
    bool windows1252 = false;
};

// The printer a document alone gets, writing into target, or the hit lines that put the
// path before each line themselves (underPath set).
std::unique_ptr<Sink> PrinterFor(const Plan& plan, const std::string& path, std::FILE* target,
                                 bool& underPath) {
    underPath = false;
    if (plan.arguments.count) {
        return std::make_unique<CountPrinter>(target);
    }
    if (plan.command == Subcommand::Show) {
        return std::make_unique<MarkedTextPrinter>(target, plan.color, plan.utf8Terminal);
    }
    if (!plan.arguments.json) {
        underPath = true;
        return std::make_unique<DocumentHitLines>(target, plan.asciiTerms, Printable(path) + ":");
    }
    return std::make_unique<HitLinePrinter>(target, HitFormat::Json);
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

Searched Search(const Plan& plan, SharedTerms& shared, Worker& worker,
                const WalkedDocument& document) {
    Searched searched;
    if (!document.error.empty()) {
        return Refused(kExitUnusable, document.error);
    }
    const DocumentLook look = LookAtDocument(document, plan.walk);
    if (!look.problem.empty()) {
        return Refused(kExitUnusable, "cannot read the document " + Printable(document.path) +
                                          ": " + look.problem);
    }
    if (look.binary) {
        searched.skipped = true;
        return searched;
    }
    if (SameFile(plan.standardOutput, look.identity)) {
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
    if (!worker.memory.Stream()) {
        return Refused(kExitEngine, "no memory for the output of " + Printable(document.path));
    }
    bool underPath;
    std::unique_ptr<Sink> printer =
        PrinterFor(plan, document.path, worker.memory.Stream(), underPath);
    RoadResult result = worker.session.Run(options, *printer);
    printer.reset();
    // Put under its path here, on the worker, so the thread that writes only writes.
    searched.output = underPath ? worker.memory.Take()
                                : UnderPath(worker.memory.Take(), document.path, StyleOf(plan));
    searched.status = result.status;
    searched.error = result.error;
    searched.written = result.written;
    searched.writeError = result.writeError;
    return searched;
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
        if (LookAtDocument(document, Walking(arguments)).binary) {
            continue;
        }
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
    if (command == Subcommand::Show && (!arguments.html.empty() || !arguments.pdf.empty() ||
                                        arguments.context >= 0 || arguments.numbers)) {
        PrintError(streams, "--html, --pdf, -C and -n show one document; name one");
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
    SharedTerms shared(inputs.terms, temporary);
    const Plan plan{arguments,
                    command,
                    ColorWanted(arguments.color, streams.out),
                    LocaleIsUtf8(),
                    IdentityOf(::fileno(streams.out)),
                    shared.AsciiOnly(),
                    Walking(arguments),
                    MatchingFlags(MatchingOf(arguments, inputs))};
    const std::vector<WalkedDocument> documents = WalkDocuments(arguments.files, plan.walk);
    std::vector<Searched> searched(documents.size());
    std::atomic<bool> stopped{false};
    int worst = kExitOk;
    Ending ending;
    RunOnKeepingWorkers(
        documents.size(), arguments.workers ? arguments.workers : DefaultWorkers(),
        [&]() -> std::function<void(size_t)> {
            // Each worker's engine window, read its terms once, lives on with the worker.
            auto worker = std::make_shared<Worker>();
            return [&, worker](size_t i) {
                if (!stopped) {
                    searched[i] = Search(plan, shared, *worker, documents[i]);
                }
            };
        },
        [&](size_t i) {
            Searched done = std::move(searched[i]);
            if (stopped || done.skipped) {
                return;
            }
            if (done.status != kExitOk) {
                // The lines of the documents before come first, as a run of each alone.
                if (std::fflush(streams.out) != 0) {
                    ending = WriteFailed("the output", errno);
                }
                PrintError(streams, done.error);
                worst = std::max(worst, done.status);
            } else if (!done.written) {
                ending = WriteFailed("the output", done.writeError);
            }
            // Buffered: a flush for each document would be a write for each.
            if (ending.status == kExitOk && !done.output.empty() &&
                std::fwrite(done.output.data(), 1, done.output.size(), streams.out) !=
                    done.output.size()) {
                ending = WriteFailed("the output", errno);
            }
            if (ending.status != kExitOk || ending.told) {
                stopped = true;
            }
        });
    if (!stopped && std::fflush(streams.out) != 0) {
        ending = WriteFailed("the output", errno);
        stopped = true;
    }
    if (stopped) {
        if (ending.status != kExitOk && !ending.told) {
            PrintError(streams, ending.error);
        }
        return ending.status;
    }
    return worst;
}
