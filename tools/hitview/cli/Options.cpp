// Options are parsed with CLI11; the values taken last are checked here, each failure one
// line and the usage status.
#include "Options.h"

#include "Ending.h"
#include "HelpFormat.h"
#include "input/ExitStatus.h"
#include "viewer/FormattedDocument.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <charconv>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#ifndef TQ_VERSION
// Stands in when the build defines no version; --version prints it after "hitview ", so a
// definition from the build has to be a string literal too.
#define TQ_VERSION "unknown"
#endif

namespace {

// CLI11 prints this at the end of the help. The literals join into one text, so each printed line
// needs its own \n.
const char kFooter[] =
    "FILE is a highlight file; with -e or -f it is the document to search, plain text,\n"
    "HTML or PDF (- for standard input). A term is TERM or TERM@N,N...: every occurrence, or the\n"
    "occurrences numbered N from 0. Without a subcommand, hitview shows the bundled example\n"
    "(examples/report.hl). A repeated option takes its last value; -e and -f add up.\n"
    "Words: letters, marks and numbers belong to words, every other character separates\n"
    "them (in ASCII: letters and digits; the underscore, the hyphen and the apostrophe\n"
    "separate), but for a full stop followed by an ASCII letter or digit, which stays inside\n"
    "the word: os.path, 2.1.1 and .vimrc are one word each, so -e path does not find os.path\n"
    "(-e os.path does), while the full stop of \"budget.\" is no part of the word.\n"
    "Exit status: 0 done (check: the file is usable); 1 the input cannot be used (a missing or\n"
    "unreadable file, not a highlight file, no link, a document that cannot be read, an output\n"
    "that cannot be written); 2 a usage error; 3 the engine or the viewer failed, or the\n"
    "engine reported a fault while it ran (what came out before it may be incomplete).\n";

// 1 << 24 is 16777216, the figure the help of --chunk in AddChunk writes out by hand: change both
// together. The error message takes it from here.
const size_t kLargestChunk = size_t(1) << 24;
const long kMostWorkers = 1024;
// 1 << 30 still fits a long of 32 bits.
const long kLargestContext = long(1) << 30;

// A whole number from low to high, nothing around it.
bool ParseNumber(const std::string& text, long low, long high, long& value) {
    // from_chars skips no leading space and takes no plus sign, and it stops at the first
    // character that is no digit: "12k" leaves result.ptr at the k, short of end, and is refused.
    // A number too big for a long comes back as an error, not wrapped round. One that parses but
    // lies outside low to high has already been stored in value, so a caller may use value only
    // after true.
    const char* end = text.data() + text.size();
    std::from_chars_result result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end && value >= low &&
           value <= high;
}

} // namespace

// Prefix matching is one switch for the whole run, not one for each term: a single given term such
// as "budg*" turns it on for the others too. The star counts by itself only when the terms were
// given on the command line (termsGiven); those of a highlight file need --prefixes.
MatchingChoice MatchingOf(const Arguments& arguments, const CommandInputs& inputs) {
    bool prefixTerm = false;
    for (const WantedTerm& term : inputs.terms) {
        // back() on an empty string is undefined, so the empty test has to come first.
        prefixTerm = prefixTerm || (!term.text.empty() && term.text.back() == '*');
    }
    return {arguments.ignoreCase, arguments.ignoreAccents,
            arguments.prefixes || (inputs.termsGiven && prefixTerm)};
}

namespace {

// The values of the options taken last, checked; empty when all are good, else the error.
std::string TakeOptionValues(Arguments& arguments) {
    // The checks stop at the first bad value, so one error is told at a time and the fields after
    // it stay unconverted. Repeated options have been reduced to their last value by now: a bad
    // value that a later good one replaced is never complained of.
    if (arguments.color != "auto" && arguments.color != "always" && arguments.color != "never") {
        return "--color " + arguments.color + ": give auto, always or never";
    }
    if (arguments.words != "unicode" && arguments.words != "bytes") {
        return "--words " + arguments.words + ": give unicode or bytes";
    }
    long value = 0;
    // Checked on every run, given or not, and for check too, which has no --chunk. An empty text
    // is refused, so chunkText must start out holding a valid number.
    if (!ParseNumber(arguments.chunkText, 1, long(kLargestChunk), value)) {
        return "--chunk " + arguments.chunkText + ": give a number from 1 to " +
               std::to_string(kLargestChunk);
    }
    arguments.chunk = size_t(value);
    // An empty text means no -j: workers keeps its initial value, and RunManyDocuments takes
    // DefaultWorkers() when that is 0. Since the lowest number accepted is 1, "-j 0" is an error
    // and not a way to ask for the default.
    if (!arguments.workersText.empty()) {
        if (!ParseNumber(arguments.workersText, 1, kMostWorkers, value)) {
            return "-j " + arguments.workersText + ": give a number from 1 to " +
                   std::to_string(kMostWorkers);
        }
        arguments.workers = unsigned(value);
    }
    // Decided by contextGiven and not by the number, because 0 is a real choice: only the lines
    // with hits. RunManyDocuments reads any context of 0 or more as -C given, so the field must be
    // left alone without it.
    if (arguments.contextGiven) {
        if (!ParseNumber(arguments.contextText, 0, kLargestContext, value)) {
            return "-C " + arguments.contextText + ": give a number from 0 to " +
                   std::to_string(kLargestContext);
        }
        arguments.context = value;
    }
    return std::string();
}

// An option whose every value is kept, one value each time it is given.
void AddRepeatable(CLI::App* command, const char* names, std::vector<std::string>& values,
                   const char* help, const char* typeName) {
    // An option bound to a vector would otherwise go on taking the arguments after its value. With
    // exactly one value each time, "-e budget report.txt" gives the term budget and leaves
    // report.txt to FILE. TakeAll overrides the TakeLast default set in ParseArguments, which
    // would keep only the last term.
    command->add_option(names, values, help)
        ->type_name(typeName)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false)
        ->expected(1);
}

// Each subcommand binds its options to the same Arguments, which works because at most one
// subcommand is accepted per run. CLI11 keeps references to the fields, so arguments has to
// outlive the parse. FILE takes any number here; whether several make sense depends on the terms
// and is settled afterwards by SeveralFilesRefusal.
void AddInputs(CLI::App* command, Arguments& arguments) {
    command
        ->add_option("FILE", arguments.files,
                     "highlight file (default: the bundled example); with -e or -f, the "
                     "documents or folders to search (- for standard input)")
        ->type_name("");
    AddRepeatable(command, "-e,--term", arguments.input.terms,
                  "a term to mark, TERM or TERM@N,N... (repeatable)", "TERM");
    AddRepeatable(command, "-f,--term-file", arguments.input.termFiles,
                  "a file of terms, one a line (- for standard input; repeatable)", "TERMFILE");
}

// Many documents at once: how they are found and how many threads search them.
void AddWalk(CLI::App* command, Arguments& arguments) {
    // Kept as text, so that TakeOptionValues can check the range and word the error itself.
    command
        ->add_option("-j,--threads", arguments.workersText,
                     "with many documents, search N at once (default: one per core)")
        ->type_name("N");
    command->add_flag("--hidden", arguments.walk.hidden,
                      "search the hidden files and folders a folder holds too");
    command->add_flag("--binary", arguments.walk.binary,
                      "search the files with a NUL byte in their first block too");
    // ripgrep's counted form: a first -u lifts ignore files, which a walk here never reads.
    command
        ->add_flag_function(
            "-u,--unrestricted",
            [&arguments](int64_t count) {
                // A count of 2 sets hidden, 3 sets hidden and binary, 1 changes nothing. The old
                // value is kept with ||, so -u never undoes a --hidden or --binary given beside
                // it.
                arguments.walk.hidden = arguments.walk.hidden || count >= 2;
                arguments.walk.binary = arguments.walk.binary || count >= 3;
            },
            "-uu searches hidden files and folders too (as --hidden), -uuu binary files too")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

// These only record what was asked; MatchingOf joins them with the terms once those are gathered.
void AddMatching(CLI::App* command, Arguments& arguments) {
    command->add_flag("-i,--ignore-case", arguments.ignoreCase,
                      "match terms whatever the case of the words (Unicode's full case folding: "
                      "Straße matches STRASSE)");
    command->add_flag("--ignore-accents", arguments.ignoreAccents,
                      "match terms whatever the accents of the words (café matches cafe)");
    command->add_flag("--prefixes", arguments.prefixes,
                      "a term of the highlight file ending in * matches every word it begins "
                      "(always so for -e and -f terms)");
}

// Any text is accepted during the parse; TakeOptionValues refuses what is neither unicode nor
// bytes.
void AddWords(CLI::App* command, Arguments& arguments) {
    AddMatching(command, arguments);
    command
        ->add_option("--words", arguments.words,
                     "how the engine splits the document's words: unicode, by character in the "
                     "text's encoding (UTF-8, else Windows-1252), or bytes, as plain 8-bit "
                     "text (default unicode)")
        ->type_name("unicode|bytes");
}

// grep's options that a user tries on either subcommand; where one has no meaning, the
// subcommand says so in one line (Subcommands.cpp) rather than not knowing it.
std::vector<CLI::Option*> AddLineOptions(CLI::App* command, Arguments& arguments, bool show) {
    // Added to the help of -C and -n under hits, where both still parse, so that the subcommand
    // can answer for them.
    const char* only = show ? "" : " (show only: hits prints offsets, not lines)";
    CLI::Option* context =
        command
            ->add_option("-C,--context", arguments.contextText,
                         std::string("print only the lines with hits and N lines around them") +
                             only)
            ->type_name("N");
    command->add_flag("-n,--line-number", arguments.numbers,
                      std::string("number the lines (N: with a hit, N- without)") + only);
    command->add_flag("-c,--count", arguments.count, "print only the number of hits");
    // Only -C is handed back: ParseArguments must ask it whether it was given, while the flags say
    // so by their own value.
    return {context};
}

void AddChunk(CLI::App* command, Arguments& arguments) {
    command
        ->add_option("--chunk", arguments.chunkText,
                     "bytes of text the viewer hands the engine per chunk, from 1 to 16777216 "
                     "(default 4096)")
        ->type_name("N");
}

// Empty when the FILEs given may be several: only documents to search, with terms given, may.
std::string SeveralFilesRefusal(const Arguments& arguments, const std::string& command) {
    // None or one FILE is fine with or without terms.
    if (arguments.files.size() < 2) {
        return std::string();
    }
    const InputRequest& input = arguments.input;
    if (!input.terms.empty() || !input.termFiles.empty()) {
        return std::string();
    }
    // For "hitview hits budget report.txt" the files are budget and report.txt: extras becomes
    // "report.txt" and the line suggests "hitview hits -e budget report.txt". The space is put
    // only from the second extra on.
    std::string extras;
    for (size_t i = 1; i < arguments.files.size(); ++i) {
        extras += (i > 1 ? " " : "") + arguments.files[i];
    }
    // The first was most likely meant as a term.
    return "unexpected argument " + extras + "; a term is given with -e: hitview " + command +
           " -e " + arguments.files.front() + " " + extras + " (see hitview " + command +
           " --help)";
}

// CLI11's message, made one line that says what was wrong. file: the argument taken as FILE,
// which, when a second one follows, was most likely meant as a term.
std::string UsageLine(const CLI::ParseError& error, const std::string& command,
                      const std::string& file) {
    std::string text = error.what();
    // CLI11 lists the leftover arguments after ": "; without that mark the whole message is kept.
    // The first character of the list decides for all of it: "--colr" is an unknown option, while
    // a lone "-" is an argument, as it stands for standard input. The hint about -e needs both a
    // subcommand and a FILE to build its example from.
    if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
        size_t colon = text.find(": ");
        std::string extras = colon == std::string::npos ? text : text.substr(colon + 2);
        bool option = extras.size() > 1 && extras[0] == '-';
        text = (option ? "unknown option " : "unexpected argument ") + extras;
        if (!option && !command.empty() && !file.empty()) {
            text += "; a term is given with -e: hitview " + command + " -e " + file + " " + extras;
        }
    } else if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) &&
               text.find(" missing") != std::string::npos) {
        // What precedes the colon is the option's name: "--color: 1 required ... missing" becomes
        // "--color needs a value".
        text = text.substr(0, text.find(':')) + " needs a value";
    }
    // The message can carry the user's own arguments, line breaks included, and the error has to
    // stay one line.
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

// Declares the options, parses, then derives and checks what CLI11 left as text. False means the
// run is over, with status set: the usage status after an error, but kExitOk after --help or
// --version. arguments may then be half filled. On true status is left untouched.
bool ParseArguments(int argc, const char* const* argv, const HitviewStreams& streams,
                    Arguments& arguments, Subcommand& subcommand, int& status) {
    CLI::App app("Shows a document with its hits marked, through the tqXMLVIEW engine and "
                 "its reference viewer: the terms come from a highlight file or from the "
                 "command line.",
                 "hitview");
    // The footer, the formatter and the option defaults must be set before the first
    // add_subcommand: a subcommand copies them from its parent when it is created, and later
    // changes do not reach it.
    app.footer(kFooter);
    app.formatter(std::make_shared<HelpFormat>());
    app.require_subcommand(0, 1);
    app.set_version_flag("--version", std::string("hitview ") + TQ_VERSION);
    app.set_help_all_flag("--help-all", "Print the help of every subcommand and exit");
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

    CLI::App* show = app.add_subcommand("show", "print the document with every hit marked");
    AddInputs(show, arguments);
    AddWalk(show, arguments);
    show->add_option("--color", arguments.color,
                     "colours on a terminal, or [[plain]] markers (default auto; NO_COLOR "
                     "set and not empty turns auto off)")
        ->type_name("auto|always|never");
    show->add_option("--html", arguments.html,
                     "write one self-contained HTML page to OUT instead (- for standard output)")
        ->type_name("OUT");
    show->add_option("--pdf", arguments.pdf,
                     "for a PDF: write a copy of it to OUT with a highlight over each hit, "
                     "which any PDF reader shows")
        ->type_name("OUT");
    // show and hits each have a -C of their own writing to the same contextText, so both are kept
    // and asked after the parse.
    std::vector<CLI::Option*> contexts = AddLineOptions(show, arguments, true);
    AddWords(show, arguments);
    AddChunk(show, arguments);

    CLI::App* hits = app.add_subcommand("hits", "print one line per hit: offset, length, word");
    AddInputs(hits, arguments);
    AddWalk(hits, arguments);
    hits->add_flag("--json", arguments.json, "one JSON object per line");
    for (CLI::Option* context : AddLineOptions(hits, arguments, false)) {
        contexts.push_back(context);
    }
    AddWords(hits, arguments);
    AddChunk(hits, arguments);

    CLI::App* check = app.add_subcommand(
        "check", "print what the engine reads from a highlight file and warn about its traps");
    // check gets neither the line options nor --chunk, so -C, -n, -c and --chunk are unknown
    // options there.
    AddInputs(check, arguments);
    AddWalk(check, arguments);
    AddWords(check, arguments);

    try {
        // CLI11 throws for --help, --help-all and --version too; their exit code of 0 tells them
        // from real errors.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() != 0) {
            std::string command;
            // Tells which subcommand had been reached when the parse failed. With none, command
            // stays empty and the line points to "hitview --help".
            for (CLI::App* sub : {show, hits, check}) {
                if (sub->parsed()) {
                    command = sub->get_name();
                }
            }
            PrintError(streams, UsageLine(error, command,
                                          arguments.files.empty() ? std::string()
                                                                  : arguments.files.front()));
            status = kExitUsage;
            return false;
        }
        std::ostringstream out;
        std::ostringstream err;
        app.exit(error, out, err);
        // The error stream is written only if the output was, so errno belongs to the first write
        // that failed. A closed pipe still ends with kExitOk, through WriteFailed.
        status = !Print(streams.out, out.str()) || !Print(streams.err, err.str())
                     ? CannotWrite(streams, "the output", errno)
                     : kExitOk;
        return false;
    }
    // Has to run before TakeOptionValues, which looks at contextText only when contextGiven is
    // set.
    for (CLI::Option* context : contexts) {
        arguments.contextGiven = arguments.contextGiven || context->count() > 0;
    }
    // Without a subcommand this is "show", so the command the refusal suggests can be typed as it
    // stands.
    std::string command = hits->parsed() ? "hits" : check->parsed() ? "check" : "show";
    std::string several = SeveralFilesRefusal(arguments, command);
    if (!several.empty()) {
        PrintError(streams, several);
        status = kExitUsage;
        return false;
    }
    // One FILE is the road a single document always took.
    arguments.input.file = arguments.files.size() == 1 ? arguments.files.front() : std::string();
    // Comes after the check of the FILEs, so with both wrong the unexpected argument is the error
    // told.
    std::string invalid = TakeOptionValues(arguments);
    if (!invalid.empty()) {
        PrintError(streams, invalid);
        status = kExitUsage;
        return false;
    }
    subcommand = hits->parsed()    ? Subcommand::Hits
                 : check->parsed() ? Subcommand::Check
                                   : Subcommand::Show;
    return true;
}
