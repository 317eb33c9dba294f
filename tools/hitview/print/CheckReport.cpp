// The report lists the file in the engine's terms: its link, the document path that link
// leads to, its meta values, and every location in file order.
#include "CheckReport.h"

#include "viewer/FormattedDocument.h"

#include "OutputWriter.h"
#include "PrintableText.h"
#include "check/HighlightLint.h"
#include "check/TextEncoding.h"
#include "input/ExitStatus.h"
#include "input/RegularFile.h"

#include "viewer/DocumentStreamer.h"
#include "viewer/FormattedDocument.h"
#include "viewer/TextExtractor.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// Adds the quote marks and nothing else; what the text may do to a terminal is dealt with later,
// when RunCheck's line passes the whole line through Printable.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The last two digits are looked at first because 11, 12 and 13 take "th" in every hundred: 112
// gives 12 and stays "112th", while 21 passes the test, ends in 1 and becomes "21st". RunCheck's
// instances reach this already counted from 1.
std::string Ordinal(int n) {
    int lastTwo = n % 100;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        switch (n % 10) {
        case 1:
            suffix = "st";
            break;
        case 2:
            suffix = "nd";
            break;
        case 3:
            suffix = "rd";
            break;
        default:
            break;
        }
    }
    return std::to_string(n) + suffix;
}

// Called only once RegularFileProblem has found nothing wrong with the path. If the open fails all
// the same, the answer falls back to the bare word, with no format or size.
std::string DescribeDocument(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return "readable";
    }
    // The start of the file is enough to tell its format. A shorter file just gives a smaller
    // count, and that count, not the buffer's size, goes to both format tests.
    char start[512];
    size_t got = std::fread(start, 1, sizeof start, file);
    std::fclose(file);
    struct stat status;
    // The size is an extra: when stat fails, the text simply ends after the format name.
    std::string size = ::stat(path.c_str(), &status) == 0
                           ? ", " + std::to_string((long long)status.st_size) + " bytes"
                           : std::string();
    // A format a reader is registered for is named as its reader names it.
    const FormatReader* reader = FindFormatReader(path.c_str(), start, got);
    // Used only when no registered reader claims the file; whatever is then not HTML is called
    // plain text.
    bool html = GuessDocumentFormat(path.c_str(), start, got) == DocumentFormat::Html;
    return std::string("readable, ") +
           (reader ? reader->name
            : html ? "HTML"
                   : "plain text") +
           size;
}

// The two special values must be ruled out before the general case, which counts from 0: instance
// 2 reads "instance 2 (the 3rd occurrence)".
std::string InstanceText(int32_t instance) {
    if (instance == -1) {
        return "every occurrence";
    }
    if (instance == InstanceMarksNothing) {
        return "an INSTANCE outside 0 to " + std::to_string(TQ_INSTANCE_NUMBER_MAX) +
               " (marks nothing)";
    }
    return "instance " + std::to_string(instance) + " (the " + Ordinal(instance + 1) +
           " occurrence)";
}

} // namespace

// The report goes to out and the reasons for failure to err. The preflight's status is settled at
// the start and carried to the end: lint warnings are listed but never change it, while a failed
// write of the report replaces it.
int RunCheck(const HighlightSource& source, OutputWriter& out, std::FILE* err,
             bool wordsByCharacter, const MatchingChoice& matching) {
    HighlightPreflight preflight;
    int status = PreflightHighlightFile(source, preflight);
    const HighlightFileSummary& summary = preflight.summary;
    if (!preflight.fileRead) {
        // Not even read: there is nothing to report beyond the reason.
        std::fprintf(err, "hitview: %s\n", Printable(preflight.error).c_str());
        return status;
    }
    std::string bytes;
    ReadWholeFile(source.path, bytes);
    // The rules the viewer's chunks will be split by, told by the start of the document.
    const DocumentReading reading = DocumentReadingOf(preflight.document.path);
    // Needed twice: for the "words" line and for the lint of the summary, so that the warnings
    // rest on the same word rules the report names.
    const WordRules rules = DocumentWordRules(reading, wordsByCharacter);

    // Every value comes from the file: written so that none can act on the terminal.
    auto line = [&](const std::string& text) {
        // All report text passes through here. The newline is put separately, so it does not go
        // through Printable with the text.
        out.Write(Printable(text));
        out.Put('\n');
    };

    line("file       " + source.name);
    line(summary.isHighlightFile ? "format     highlight file (first token <XML>)"
                                 : "format     not a highlight file (first token is not <XML>)");
    // A file of another format skips these lines but still gets its warnings and its result.
    if (summary.isHighlightFile) {
        line("link HREF  " + (summary.hasHref ? Quoted(summary.href) : "(none)"));
        line("link TITLE " + (summary.hasTitle ? Quoted(summary.title) : "(none)"));
        if (summary.hasHref) {
            const DocumentLocation& document = preflight.document;
            line("engine     " + Quoted(document.engineText));
            // With no path to look at, the engine's text is the last word on the link.
            if (!document.path.empty()) {
                std::string problem = RegularFileProblem(document.path);
                line("document   " + preflight.documentName + " (" +
                     (problem.empty() ? DescribeDocument(document.path)
                                      : "cannot be read: " + problem) +
                     ")");
                if (problem.empty()) {
                    line("encoding   " + DescribeEncoding(reading));
                }
            }
        }
        // Any rules other than the two by character are reported as by bytes.
        line("words      " + std::string(rules == WordRules::Utf8 ? "by character, UTF-8"
                                         : rules == WordRules::Windows1252
                                             ? "by character, Windows-1252"
                                             : "by bytes"));
        if (MatchingFlags(matching) != 0) {
            line("matching   " + DescribeMatching(matching));
        }
        if (summary.metas.empty()) {
            line("meta       (none)");
        }
        for (const MetaSummary& meta : summary.metas) {
            line("meta       " + (meta.hasName ? meta.name : std::string("(no NAME)")) + " = " +
                 (meta.hasContent ? Quoted(meta.content) : std::string("(no CONTENT)")));
        }
        line("read as    content type " +
             (summary.hasContentType ? Quoted(summary.contentType) : std::string("(none)")) +
             ", bytes " + std::to_string(summary.byteCount) + ", start offset " +
             std::to_string(summary.startOffset));
        // Highlights are numbered from 1 here, unlike the instances below, which keep the file's
        // count from 0.
        for (size_t h = 0; h < summary.highlights.size(); ++h) {
            const std::vector<LocationSummary>& locations = summary.highlights[h];
            line("highlight  " + std::to_string(h + 1) + ": " + std::to_string(locations.size()) +
                 (locations.size() == 1 ? " location" : " locations"));
            // A location without CONTENT is listed without its instance, so the lines still add up
            // to the count above.
            for (const LocationSummary& location : locations) {
                line(location.hasContent ? "           " + Quoted(location.content) + " " +
                                               InstanceText(location.instance)
                                         : std::string("           (no CONTENT)"));
            }
        }
        if (summary.highlights.empty()) {
            line("highlight  (none)");
        }
    }

    // Two lints make one list: warnings drawn from the raw bytes first, then those drawn from the
    // parsed summary.
    std::vector<LintWarning> warnings = LintHighlightBytes(bytes);
    for (const LintWarning& warning : LintHighlightSummary(summary, rules, matching.prefixes)) {
        warnings.push_back(warning);
    }
    if (warnings.empty()) {
        line("warnings   none");
    }
    for (const LintWarning& warning : warnings) {
        // A line number of 0 or less means the warning belongs to no single line, and the prefix
        // is left out.
        line("warning    " +
             (warning.line > 0 ? "line " + std::to_string(warning.line) + ": " : std::string()) +
             warning.message);
    }
    line(status == kExitOk ? std::string("result     usable")
                           : "result     not usable: " + preflight.error);
    // Flushed before anything more goes to err, so that a failed write is known before the status
    // is returned. errno is read at once, as a later call could change it.
    if (!out.Flush()) {
        // A reader that went away has seen all it wanted.
        if (errno == EPIPE) {
            return kExitOk;
        }
        std::fprintf(err, "hitview: cannot write the report: %s\n", std::strerror(errno));
        return kExitUnusable;
    }
    // The reason is already in the report's result line; it is repeated on err for a caller who
    // sends the report elsewhere.
    if (status != kExitOk) {
        std::fprintf(err, "hitview: %s\n", Printable(preflight.error).c_str());
    }
    return status;
}
