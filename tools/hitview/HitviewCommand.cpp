// Options are parsed with CLI11; every failure after that is one line on the error stream
// and an exit status, never an exception out of here.
#include "HitviewCommand.h"

#include "BundledExample.h"
#include "EngineRoad.h"
#include "ExitStatus.h"
#include "HighlightCheck.h"
#include "HitLines.h"
#include "MarkedText.h"
#include "OutputWriter.h"
#include "TextEncoding.h"

#include "ViewerDocument.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <unistd.h>

namespace {

// Turns a command line into one of three actions and an exit status. RunHitview fills a single
// Arguments object through the parser and hands it to Show, Hits or Check. Show and Hits first
// have the highlight file and its document checked, then run the engine with callbacks that write
// the output while RunEngineRoad is at work; Check leaves the checking to RunCheck. Failures
// travel back as return values, and exceptions are caught in RunHitview and reported as engine
// failures.
const char kFooter[] =
    "Without a subcommand, hitview shows the bundled example (examples/report.hl).\n"
    "Exit status: 0 done (check: the file is usable); 1 the input cannot be used (a missing or\n"
    "unreadable file, not a highlight file, no link, a document that cannot be read, an output\n"
    "that cannot be written); 2 a usage error; 3 the engine or the viewer failed.\n";

// The help text of --chunk spells this number out, so the two have to change together.
const size_t kDefaultChunk = 4096;
// 16777216 bytes, the upper end of the range that --chunk accepts.
const size_t kLargestChunk = size_t(1) << 24;
const size_t kDocumentStart = 64 * 1024; // the viewer's first read, on which it guesses

// Shared by the subcommands, of which one at most is run. An empty file means the bundled example.
// An empty html means marked text, "-" means a page on the output stream, and another value is the
// path of the page to write.
struct Arguments {
    std::string file;
    std::string color = "auto";
    std::string html;
    size_t chunk = kDefaultChunk;
    bool json = false;
};

void PrintError(const HitviewStreams& streams, const std::string& message) {
    std::fprintf(streams.err, "hitview: %s\n", message.c_str());
}

// In the "auto" case colour needs a terminal, a TERM that is set and not "dumb", and no NO_COLOR
// in the environment. NO_COLOR counts by its presence, so an empty value also turns colour off.
bool ColorWanted(const std::string& mode, std::FILE* out) {
    if (mode == "always") {
        return true;
    }
    if (mode == "never") {
        return false;
    }
    const char* term = std::getenv("TERM");
    return ::isatty(::fileno(out)) && !std::getenv("NO_COLOR") && term &&
           std::strcmp(term, "dumb") != 0;
}

// The first variable that is set and not empty decides, in the order in which POSIX ranks them:
// with LC_ALL=C and LANG=en_US.UTF-8 the answer is false, as LANG is not reached. Case is folded
// first, so "UTF-8" and "utf8" both match.
bool LocaleIsUtf8() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            std::string lower;
            for (const char* p = value; *p; ++p) {
                lower.push_back(char(std::tolower((unsigned char)*p)));
            }
            return lower.find("utf-8") != std::string::npos ||
                   lower.find("utf8") != std::string::npos;
        }
    }
    return false;
}

// The file given, or the bundled example; false with the error printed.
bool HighlightFileOf(const Arguments& arguments, const HitviewStreams& streams, std::string& file) {
    file = arguments.file;
    if (!file.empty()) {
        return true;
    }
    file = FindBundledExample();
    if (file.empty()) {
        PrintError(streams, std::string("the bundled example ") + kBundledExampleName +
                                " was not found; name a highlight file");
        return false;
    }
    return true;
}

// The highlight file and its document checked before the engine runs; false with the error
// printed.
bool UsableHighlightFile(const Arguments& arguments, const HitviewStreams& streams,
                         std::string& file, HighlightPreflight& preflight) {
    if (!HighlightFileOf(arguments, streams, file)) {
        return false;
    }
    if (PreflightHighlightFile(file, preflight) != kExitOk) {
        PrintError(streams, preflight.error);
        return false;
    }
    return true;
}

// "docs/a.txt" gives "a.txt", and a path without a slash is returned whole.
std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Judges by the first 64 KiB at most, the same stretch the viewer guesses on, so that words are
// decoded the way the viewer sees the document. A file that cannot be opened answers false.
bool DocumentIsWindows1252(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return false;
    }
    std::string start(kDocumentStart, '\0');
    start.resize(std::fread(&start[0], 1, start.size(), file));
    std::fclose(file);
    return StartShowsWindows1252(start.data(), start.size());
}

// Runs the engine to the end and writes the whole document in one go from onDisplayed, either as
// marked text or as an HTML page. The callback cannot return a status, so it leaves its outcome in
// written and hitCount, which are read after the run.
int Show(const Arguments& arguments, const HitviewStreams& streams) {
    std::string file;
    HighlightPreflight preflight;
    if (!UsableHighlightFile(arguments, streams, file, preflight)) {
        return kExitUnusable;
    }
    std::FILE* page = nullptr;
    // With "-" page stays null, so the output stream is neither closed here nor given the closing
    // summary line.
    bool pageToOut = arguments.html == "-";
    if (!arguments.html.empty() && !pageToOut) {
        // Opened before the engine runs, so that a path that cannot be written is reported without
        // the cost of a run.
        page = std::fopen(arguments.html.c_str(), "wb");
        if (!page) {
            PrintError(streams, "cannot write " + arguments.html + ": " + std::strerror(errno));
            return kExitUnusable;
        }
    }
    bool color = ColorWanted(arguments.color, streams.out);
    bool written = true;
    size_t hitCount = 0;
    RoadOptions options;
    options.highlightPath = file;
    options.document = preflight.document;
    options.chunkSize = arguments.chunk;
    // Captures by reference: the locals above must outlive RunEngineRoad, which they do because it
    // is called in this same function.
    options.onDisplayed = [&](const ViewerDocument& viewer) {
        std::vector<ViewerHit> marked = viewer.Hits().Marked();
        hitCount = viewer.Hits().Count();
        if (arguments.html.empty()) {
            OutputWriter out(streams.out);
            const std::string& text = viewer.Text();
            // Conversion is for a UTF-8 terminal showing text that is not valid UTF-8. Text that
            // is already valid must pass unchanged, or its multi-byte characters would be
            // converted byte by byte.
            bool toUtf8 = LocaleIsUtf8() && !IsValidUtf8(text.data(), text.size());
            WriteMarkedText(out, text, marked, color, toUtf8);
            written = out.Flush();
            return;
        }
        HtmlPage html;
        html.title = preflight.summary.hasTitle && !preflight.summary.title.empty()
                         ? preflight.summary.title
                         : BaseName(viewer.Path());
        html.documentPath = viewer.Path();
        // Colours have red in the lowest byte, as CssColor reads them. The fallback is black on
        // 0x00FFFF, which has red and green full and blue zero and so comes out as #ffff00,
        // yellow.
        html.textColor = viewer.HasColors() ? viewer.Colors().text : 0x000000;
        html.backgroundColor = viewer.HasColors() ? viewer.Colors().background : 0x00FFFF;
        html.firstHit = viewer.GotoOffset();
        html.hitCount = hitCount;
        // Local to the callback, so the writer is gone before the page is closed below.
        OutputWriter out(pageToOut ? streams.out : page);
        WriteHtmlPage(out, html, viewer.Text(), marked);
        written = out.Flush();
    };
    RoadResult result = RunEngineRoad(options);
    // Closing pushes out what stdio still holds, so a full disk may show up only here; that counts
    // as a failed write like a failed flush.
    if (page && std::fclose(page) != 0) {
        written = false;
    }
    // An engine failure is reported ahead of a write failure, and its own status is returned.
    if (result.status != kExitOk) {
        PrintError(streams, result.error);
        return result.status;
    }
    if (!written) {
        PrintError(streams, "cannot write " + (page ? arguments.html : std::string("the output")) +
                                ": " + std::strerror(errno));
        return kExitUnusable;
    }
    // Printed just for a page written to a named file, where the output stream is otherwise
    // silent.
    if (page) {
        std::fprintf(streams.out, "%s: %zu %s\n", arguments.html.c_str(), hitCount,
                     hitCount == 1 ? "hit" : "hits");
    }
    return kExitOk;
}

// Streams: one line is written from onHit for each hit the engine road reports, and no document
// text is printed. The encoding is settled once before the run, because a single word is too short
// to judge by.
int Hits(const Arguments& arguments, const HitviewStreams& streams) {
    std::string file;
    HighlightPreflight preflight;
    if (!UsableHighlightFile(arguments, streams, file, preflight)) {
        return kExitUnusable;
    }
    OutputWriter out(streams.out, size_t(1) << 18);
    HitFormat format = arguments.json ? HitFormat::Json : HitFormat::Text;
    bool windows1252 = DocumentIsWindows1252(preflight.document.path);
    RoadOptions options;
    options.highlightPath = file;
    options.document = preflight.document;
    options.chunkSize = arguments.chunk;
    options.stream = true;
    options.onHit = [&](int64_t offset, uint32_t length, const char* word) {
        WriteHitLine(out, format, offset, length, word, windows1252);
    };
    RoadResult result = RunEngineRoad(options);
    // Flushed before the status is looked at, so the hits found ahead of an engine failure are
    // still printed.
    bool written = out.Flush();
    if (result.status != kExitOk) {
        PrintError(streams, result.error);
        return result.status;
    }
    if (!written) {
        PrintError(streams, std::string("cannot write the output: ") + std::strerror(errno));
        return kExitUnusable;
    }
    return kExitOk;
}

// Resolves the file name but does not go through UsableHighlightFile: an unusable file should
// still get its report, and RunCheck makes the preflight itself.
int Check(const Arguments& arguments, const HitviewStreams& streams) {
    std::string file;
    if (!HighlightFileOf(arguments, streams, file)) {
        return kExitUnusable;
    }
    OutputWriter out(streams.out);
    return RunCheck(file, out, streams.err);
}

void AddFile(CLI::App* command, Arguments& arguments) {
    command->add_option("FILE", arguments.file, "highlight file (default: the bundled example)")
        ->type_name("");
}

void AddChunk(CLI::App* command, Arguments& arguments) {
    // Both ends of the range are accepted. Values outside it, such as 0, fail in the parser and
    // end as a usage error.
    command
        ->add_option("--chunk", arguments.chunk,
                     "bytes of text the viewer hands the engine per chunk (default 4096)")
        ->check(CLI::Range(size_t(1), kLargestChunk));
}

void Print(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

} // namespace

int RunHitview(int argc, const char* const* argv, const HitviewStreams& streams) {
    try {
        Arguments arguments;
        CLI::App app("Shows a document with the hits of a highlight file marked, through the "
                     "tqXMLVIEW engine and its reference viewer.",
                     "hitview");
        app.footer(kFooter);
        // Zero subcommands are allowed, which is what lets a bare "hitview" reach the final Show
        // with its default arguments.
        app.require_subcommand(0, 1);

        CLI::App* show = app.add_subcommand("show", "print the document with every hit marked");
        AddFile(show, arguments);
        show->add_option("--color", arguments.color,
                         "colours on a terminal, or [[plain]] markers (default auto)")
            ->check(CLI::IsMember({"auto", "always", "never"}));
        show->add_option(
                "--html", arguments.html,
                "write one self-contained HTML page to OUT instead (- for standard output)")
            ->type_name("OUT");
        AddChunk(show, arguments);

        CLI::App* hits = app.add_subcommand("hits", "print one line per hit: offset, length, word");
        AddFile(hits, arguments);
        hits->add_flag("--json", arguments.json, "one JSON object per line");
        AddChunk(hits, arguments);

        CLI::App* check = app.add_subcommand(
            "check", "print what the engine reads from a highlight file and warn about its traps");
        AddFile(check, arguments);

        try {
            app.parse(argc, argv);
        } catch (const CLI::ParseError& error) {
            // CLI11 also throws for --help, with exit code 0. A code other than 0 is a real usage
            // error and becomes kExitUsage, whatever number CLI11 had chosen.
            if (error.get_exit_code() != 0) {
                PrintError(streams, error.what());
                std::fputs("Run 'hitview --help' for the options.\n", streams.err);
                return kExitUsage;
            }
            // CLI11 prints to C++ streams while this program writes to FILE pointers, so the help
            // text is caught in strings and then passed on.
            std::ostringstream out;
            std::ostringstream err;
            app.exit(error, out, err);
            Print(streams.out, out.str());
            Print(streams.err, err.str());
            return kExitOk;
        }
        if (show->parsed()) {
            return Show(arguments, streams);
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
