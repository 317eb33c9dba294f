// Options are parsed with CLI11; every failure after that is one line on the error stream
// and an exit status, never an exception out of here.
#include "HitviewCommand.h"

#include "CommandInputs.h"
#include "HelpFormat.h"
#include "check/TextEncoding.h"
#include "input/ExitStatus.h"
#include "input/TemporaryFiles.h"
#include "page/HtmlPage.h"
#include "print/CheckReport.h"
#include "print/ContextLines.h"
#include "print/HitLineThread.h"
#include "print/HitLines.h"
#include "print/MarkedText.h"
#include "print/OutputWriter.h"
#include "print/PrintableText.h"
#include "print/ReplacingFile.h"
#include "run/EngineRoad.h"
#include "base/AsciiCase.h"
#include "text/Utf8.h"

#include "ViewerDocument.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <unistd.h>

#ifndef TQ_VERSION
#define TQ_VERSION "unknown"
#endif

namespace {

const char kFooter[] =
    "FILE is a highlight file; with -e or -f it is the document to search, plain text or\n"
    "HTML (- for standard input). A term is TERM or TERM@N,N...: every occurrence, or the\n"
    "occurrences numbered N from 0. Without a subcommand, hitview shows the bundled example\n"
    "(examples/report.hl). A repeated option takes its last value; -e and -f add up.\n"
    "Exit status: 0 done (check: the file is usable); 1 the input cannot be used (a missing or\n"
    "unreadable file, not a highlight file, no link, a document that cannot be read, an output\n"
    "that cannot be written); 2 a usage error; 3 the engine or the viewer failed, or the\n"
    "engine reported a fault while it ran (what came out before it may be incomplete).\n";

const size_t kDefaultChunk = 4096;
const size_t kLargestChunk = size_t(1) << 24;
const long kLargestContext = long(1) << 30;

struct Arguments {
    InputRequest input;
    std::string color = "auto";
    std::string html;
    std::string words = "unicode";
    size_t chunk = kDefaultChunk;
    bool json = false;
    bool count = false;
    long context = -1;
    bool numbers = false;
    // As given: only the last of repeated values is checked.
    std::string chunkText = std::to_string(kDefaultChunk);
    std::string contextText;
    bool contextGiven = false;
};

// A whole number from low to high, nothing around it.
bool ParseNumber(const std::string& text, long low, long high, long& value) {
    const char* end = text.data() + text.size();
    std::from_chars_result result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end && value >= low &&
           value <= high;
}

// The values of the options taken last, checked; empty when all are good, else the error.
std::string TakeOptionValues(Arguments& arguments) {
    if (arguments.color != "auto" && arguments.color != "always" && arguments.color != "never") {
        return "--color " + arguments.color + ": give auto, always or never";
    }
    if (arguments.words != "unicode" && arguments.words != "bytes") {
        return "--words " + arguments.words + ": give unicode or bytes";
    }
    long value = 0;
    if (!ParseNumber(arguments.chunkText, 1, long(kLargestChunk), value)) {
        return "--chunk " + arguments.chunkText + ": give a number from 1 to " +
               std::to_string(kLargestChunk);
    }
    arguments.chunk = size_t(value);
    if (arguments.contextGiven) {
        if (!ParseNumber(arguments.contextText, 0, kLargestContext, value)) {
            return "-C " + arguments.contextText + ": give a number from 0 to " +
                   std::to_string(kLargestContext);
        }
        arguments.context = value;
    }
    return std::string();
}

void PrintError(const HitviewStreams& streams, const std::string& message) {
    std::fprintf(streams.err, "hitview: %s\n", Printable(message).c_str());
}

bool Print(std::FILE* stream, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
           std::fflush(stream) == 0;
}

std::string CannotWriteError(const std::string& what) {
    return "cannot write " + what + ": " + std::strerror(errno);
}

int CannotWrite(const HitviewStreams& streams, const std::string& what) {
    PrintError(streams, CannotWriteError(what));
    return kExitUnusable;
}

bool ColorWanted(const std::string& mode, std::FILE* out) {
    if (mode == "always") {
        return true;
    }
    if (mode == "never") {
        return false;
    }
    const char* term = std::getenv("TERM");
    const char* noColor = std::getenv("NO_COLOR");
    return ::isatty(::fileno(out)) && !(noColor && *noColor) && term &&
           std::strcmp(term, "dumb") != 0;
}

bool LocaleIsUtf8() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            std::string lower;
            for (const char* p = value; *p; ++p) {
                lower.push_back(char(AsciiLower(*p)));
            }
            return lower.find("utf-8") != std::string::npos ||
                   lower.find("utf8") != std::string::npos;
        }
    }
    return false;
}

std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool DocumentIsWindows1252(const std::string& path) {
    const std::string start = DocumentStart(path);
    return StartShowsWindows1252(start.data(), start.size());
}

// The highlight file read and checked, and its document counted among the inputs; kExitOk
// or the status, with the error in preflight.
int PreflightInputs(CommandInputs& inputs, HighlightPreflight& preflight) {
    int status = PreflightHighlightFile(inputs.highlight, preflight);
    if (status == kExitOk) {
        AddInputFile(inputs, preflight.documentName, preflight.document.path);
    }
    return status;
}

// How a subcommand ends: its status and, when it failed, the one line that says why, unless
// it has printed its own (check's report does).
struct Ending {
    int status = kExitOk;
    std::string error;
    bool told = false;
};

// Every subcommand goes the same way: its inputs made ready, its own work on them, and its
// failure, if any, reported in one line. The temporary files go when it returns.
template <class Work>
int RunSubcommand(const Arguments& arguments, const HitviewStreams& streams, Work work) {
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

// A run whose standard output is one of its inputs would grow what it reads.
std::string StandardOutputRefusal(const HitviewStreams& streams, const CommandInputs& inputs) {
    return OutputOverInput(IdentityOf(::fileno(streams.out)), "(standard output)", inputs);
}

bool WordsByCharacter(const Arguments& arguments) {
    return arguments.words == "unicode";
}

void PrintTermWarnings(const HitviewStreams& streams, const Arguments& arguments,
                       const CommandInputs& inputs, const HighlightPreflight& preflight) {
    const WordRules rules =
        DocumentWordRules(DocumentStart(preflight.document.path), WordsByCharacter(arguments));
    for (const std::string& warning : NeverMatchingTerms(inputs, preflight.summary, rules)) {
        PrintError(streams, "warning: " + warning);
    }
}

Ending ShowPrepared(const Arguments& arguments, const HitviewStreams& streams,
                    CommandInputs& inputs) {
    HighlightPreflight preflight;
    int status = PreflightInputs(inputs, preflight);
    if (status != kExitOk) {
        return Ending{status, preflight.error};
    }
    bool toFile = !arguments.html.empty() && arguments.html != "-";
    ReplacingFile page;
    if (toFile) {
        std::string error = OutputOverInput(IdentityOf(arguments.html), arguments.html, inputs);
        if (!error.empty() || !page.Open(arguments.html, error)) {
            return Ending{kExitUnusable, error};
        }
    } else {
        std::string refusal = StandardOutputRefusal(streams, inputs);
        if (!refusal.empty()) {
            return Ending{kExitUnusable, refusal};
        }
    }
    PrintTermWarnings(streams, arguments, inputs, preflight);

    bool color = ColorWanted(arguments.color, streams.out);
    bool written = true;
    bool pageWritten = true;
    std::string pageError;
    size_t hitCount = 0;
    RoadOptions options;
    options.highlightPath = inputs.highlight.path;
    options.document = preflight.document;
    options.chunkSize = arguments.chunk;
    options.wordsByCharacter = WordsByCharacter(arguments);
    options.onDisplayed = [&](const ViewerDocument& viewer) {
        std::vector<ViewerHit> marked = viewer.Hits().Marked();
        hitCount = viewer.Hits().Count();
        const std::string& text = viewer.Text();
        if (arguments.html.empty()) {
            OutputWriter out(streams.out);
            MarkStyle style{color, LocaleIsUtf8() && !IsValidUtf8(text.data(), text.size())};
            if (arguments.context >= 0 || arguments.numbers) {
                WriteContextLines(out, text, marked, style,
                                  LineSelection{arguments.context, arguments.numbers});
            } else {
                WriteMarkedText(out, text, marked, style.color, style.toUtf8);
            }
            written = out.Flush();
            return;
        }
        HtmlPage html;
        html.title = preflight.summary.hasTitle && !preflight.summary.title.empty()
                         ? preflight.summary.title
                         : BaseName(preflight.documentName);
        html.documentPath = preflight.documentName;
        html.textColor = viewer.HasColors() ? viewer.Colors().text : 0x000000;
        html.backgroundColor = viewer.HasColors() ? viewer.Colors().background : 0x00FFFF;
        html.firstHit = viewer.GotoOffset();
        OutputWriter out(toFile ? page.Stream() : streams.out);
        pageWritten = WriteHtmlPage(out, html, viewer, pageError);
        written = out.Flush();
    };
    RoadResult result = RunEngineRoad(options);
    if (result.status != kExitOk) {
        return Ending{result.status, result.error};
    }
    if (!pageWritten) {
        return Ending{kExitUnusable, pageError};
    }
    if (!written) {
        return Ending{kExitUnusable,
                      CannotWriteError(toFile ? arguments.html : std::string("the output"))};
    }
    if (toFile) {
        std::string error;
        if (!page.Commit(error)) {
            return Ending{kExitUnusable, error};
        }
        if (!Print(streams.out, Printable(arguments.html) + ": " + std::to_string(hitCount) +
                                    (hitCount == 1 ? " hit\n" : " hits\n"))) {
            return Ending{kExitUnusable, CannotWriteError("the output")};
        }
    }
    return Ending();
}

int Show(const Arguments& arguments, const HitviewStreams& streams) {
    if (!arguments.html.empty() && (arguments.context >= 0 || arguments.numbers)) {
        PrintError(streams, "-C and -n shape the text for a terminal; they do not go with --html");
        return kExitUsage;
    }
    return RunSubcommand(arguments, streams, [&](CommandInputs& inputs) {
        return ShowPrepared(arguments, streams, inputs);
    });
}

Ending HitsPrepared(const Arguments& arguments, const HitviewStreams& streams,
                    CommandInputs& inputs) {
    HitFormat format = arguments.json ? HitFormat::Json : HitFormat::Text;
    RoadOptions options;
    options.highlightPath = inputs.highlight.path;
    options.chunkSize = arguments.chunk;
    options.wordsByCharacter = WordsByCharacter(arguments);
    options.stream = true;
    std::unique_ptr<HitLineThread> lines;
    // The highlight file read and its document checked while the engine's display timer
    // runs, before the document is opened: the same checks, in the same order, as a run
    // that makes them first, but in the time the display would wait anyway.
    options.whileTimerRuns = [&]() -> RoadResult {
        HighlightPreflight preflight;
        int checked = PreflightInputs(inputs, preflight);
        if (checked != kExitOk) {
            return RoadResult{checked, preflight.error};
        }
        std::string refusal = StandardOutputRefusal(streams, inputs);
        if (!refusal.empty()) {
            return RoadResult{kExitUnusable, refusal};
        }
        PrintTermWarnings(streams, arguments, inputs, preflight);
        options.document = preflight.document;
        if (lines) {
            lines->SetWindows1252(DocumentIsWindows1252(preflight.document.path));
        }
        return RoadResult{kExitOk, std::string()};
    };
    RoadResult result;
    bool written = true;
    if (arguments.count) {
        uint64_t count = 0;
        auto countHit = [&count](int64_t, uint32_t, const char*) { ++count; };
        ReceiveHits(options, countHit);
        result = RunEngineRoad(options);
        OutputWriter out(streams.out);
        if (result.status == kExitOk) {
            out.WriteNumber(int64_t(count));
            out.Put('\n');
        }
        written = out.Flush();
    } else {
        lines.reset(new HitLineThread(streams.out, format, false));
        ReceiveHits(options, *lines);
        result = RunEngineRoad(options);
        written = lines->Finish();
    }
    if (result.status != kExitOk) {
        return Ending{result.status, result.error};
    }
    if (!written) {
        return Ending{kExitUnusable, CannotWriteError("the output")};
    }
    return Ending();
}

int Hits(const Arguments& arguments, const HitviewStreams& streams) {
    if (arguments.count && arguments.json) {
        PrintError(streams, "-c and --json do not go together: -c prints one number");
        return kExitUsage;
    }
    return RunSubcommand(arguments, streams, [&](CommandInputs& inputs) {
        return HitsPrepared(arguments, streams, inputs);
    });
}

int Check(const Arguments& arguments, const HitviewStreams& streams) {
    return RunSubcommand(arguments, streams, [&](CommandInputs& inputs) {
        std::string refusal = StandardOutputRefusal(streams, inputs);
        if (!refusal.empty()) {
            return Ending{kExitUnusable, refusal};
        }
        OutputWriter out(streams.out);
        return Ending{RunCheck(inputs.highlight, out, streams.err, WordsByCharacter(arguments)),
                      std::string(), true};
    });
}

void AddInputs(CLI::App* command, Arguments& arguments) {
    command
        ->add_option("FILE", arguments.input.file,
                     "highlight file (default: the bundled example); with -e or -f, the "
                     "document (- for standard input)")
        ->type_name("")
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
    command
        ->add_option("-e,--term", arguments.input.terms,
                     "a term to mark, TERM or TERM@N,N... (repeatable)")
        ->type_name("TERM")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false)
        ->expected(1);
    command
        ->add_option("-f,--term-file", arguments.input.termFiles,
                     "a file of terms, one a line (- for standard input; repeatable)")
        ->type_name("TERMFILE")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false)
        ->expected(1);
}

void AddWords(CLI::App* command, Arguments& arguments) {
    command
        ->add_option("--words", arguments.words,
                     "how the engine splits the document's words: unicode, by character in the "
                     "text's encoding (UTF-8, else Windows-1252), or bytes, as plain 8-bit "
                     "text (default unicode)")
        ->type_name("unicode|bytes");
}

void AddChunk(CLI::App* command, Arguments& arguments) {
    command
        ->add_option("--chunk", arguments.chunkText,
                     "bytes of text the viewer hands the engine per chunk, from 1 to 16777216 "
                     "(default 4096)")
        ->type_name("N");
}

// CLI11's message, made one line that says what was wrong.
std::string UsageLine(const CLI::ParseError& error, const std::string& command) {
    std::string text = error.what();
    if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
        size_t colon = text.find(": ");
        std::string extras = colon == std::string::npos ? text : text.substr(colon + 2);
        bool option = extras.size() > 1 && extras[0] == '-';
        text = (option ? "unknown option " : "unexpected argument ") + extras;
    } else if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) &&
               text.find(" missing") != std::string::npos) {
        text = text.substr(0, text.find(':')) + " needs a value";
    }
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text + " (see hitview " + (command.empty() ? "" : command + " ") + "--help)";
}

} // namespace

int RunHitview(int argc, const char* const* argv, const HitviewStreams& streams) {
    try {
        Arguments arguments;
        CLI::App app("Shows a document with its hits marked, through the tqXMLVIEW engine and "
                     "its reference viewer: the terms come from a highlight file or from the "
                     "command line.",
                     "hitview");
        app.footer(kFooter);
        app.formatter(std::make_shared<HelpFormat>());
        app.require_subcommand(0, 1);
        app.set_version_flag("--version", std::string("hitview ") + TQ_VERSION);
        app.set_help_all_flag("--help-all", "Print the help of every subcommand and exit");
        app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

        CLI::App* show = app.add_subcommand("show", "print the document with every hit marked");
        AddInputs(show, arguments);
        show->add_option("--color", arguments.color,
                         "colours on a terminal, or [[plain]] markers (default auto; NO_COLOR "
                         "set and not empty turns auto off)")
            ->type_name("auto|always|never");
        show->add_option(
                "--html", arguments.html,
                "write one self-contained HTML page to OUT instead (- for standard output)")
            ->type_name("OUT");
        CLI::Option* context =
            show->add_option("-C,--context", arguments.contextText,
                             "print only the lines with hits and N lines around them")
                ->type_name("N");
        show->add_flag("-n,--line-number", arguments.numbers,
                       "number the lines (N: with a hit, N- without)");
        AddWords(show, arguments);
        AddChunk(show, arguments);

        CLI::App* hits = app.add_subcommand("hits", "print one line per hit: offset, length, word");
        AddInputs(hits, arguments);
        hits->add_flag("--json", arguments.json, "one JSON object per line");
        hits->add_flag("-c,--count", arguments.count, "print only the number of hits");
        AddWords(hits, arguments);
        AddChunk(hits, arguments);

        CLI::App* check = app.add_subcommand(
            "check", "print what the engine reads from a highlight file and warn about its traps");
        AddInputs(check, arguments);
        AddWords(check, arguments);

        try {
            app.parse(argc, argv);
        } catch (const CLI::ParseError& error) {
            if (error.get_exit_code() != 0) {
                std::string command;
                for (CLI::App* sub : {show, hits, check}) {
                    if (sub->parsed()) {
                        command = sub->get_name();
                    }
                }
                PrintError(streams, UsageLine(error, command));
                return kExitUsage;
            }
            std::ostringstream out;
            std::ostringstream err;
            app.exit(error, out, err);
            if (!Print(streams.out, out.str()) || !Print(streams.err, err.str())) {
                return CannotWrite(streams, "the output");
            }
            return kExitOk;
        }
        arguments.contextGiven = context->count() > 0;
        std::string invalid = TakeOptionValues(arguments);
        if (!invalid.empty()) {
            PrintError(streams, invalid);
            return kExitUsage;
        }
        if (hits->parsed()) {
            return Hits(arguments, streams);
        }
        if (check->parsed()) {
            return Check(arguments, streams);
        }
        return Show(arguments, streams);
    } catch (const std::bad_alloc&) {
        PrintError(streams, "out of memory");
        return kExitEngine;
    } catch (const std::exception& error) {
        PrintError(streams, error.what());
        return kExitEngine;
    }
}
