// The report lists the file in the engine's terms: its link, the document path that link
// leads to, its meta values, and every location in file order.
#include "HighlightCheck.h"

#include "ExitStatus.h"
#include "HighlightLint.h"
#include "OutputWriter.h"

#include "DocumentStreamer.h"
#include "TextExtractor.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// Decides whether a highlight file can be used and writes a readable account of what was found in
// it. PreflightHighlightFile does the deciding: it reads the file, then tests format, link and
// document in that order, stops at the first failure and leaves what it has gathered so far in the
// preflight struct. RunCheck calls it first, prints from that struct even when the verdict is bad,
// adds the lint warnings, and returns the preflight status as its own. The helpers ahead of them
// turn single values into report text.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The last two digits are looked at before the last one, because 11, 12 and 13 take "th" in each
// hundred: 111 gives lastTwo 11 and "111th", while 121 gives 21 and "121st". Expects n not to be
// negative.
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

// Empty when the document can be read; else the reason.
std::string DocumentProblem(const std::string& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) {
        return std::strerror(errno);
    }
    // Tested before the open, since fopen in read mode can succeed on a folder and only a later
    // read would fail.
    if (S_ISDIR(status.st_mode)) {
        return "it is a folder";
    }
    // A successful stat says nothing about read permission, so the file is really opened once and
    // closed again.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return std::strerror(errno);
    }
    std::fclose(file);
    return std::string();
}

// Opens the document again and lets the format guess work on at most its first 512 bytes, which
// gives text such as "readable, HTML, 2048 bytes". If the open fails the answer shrinks to
// "readable"; if just stat fails, the size is left off.
std::string DescribeDocument(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return "readable";
    }
    char start[512];
    size_t got = std::fread(start, 1, sizeof start, file);
    std::fclose(file);
    struct stat status;
    std::string size = ::stat(path.c_str(), &status) == 0
                           ? ", " + std::to_string((long long)status.st_size) + " bytes"
                           : std::string();
    bool html = GuessDocumentFormat(path.c_str(), start, got) == DocumentFormat::Html;
    return std::string("readable, ") + (html ? "HTML" : "plain text") + size;
}

// Instances count from 0, so 0 reads "instance 0 (the 1st occurrence)" and 2 reads "the 3rd". -1
// stands for all occurrences, and lower values are reported as matching nothing. The addition is
// done in int, so 32767 becomes the 32768th without wrapping.
std::string InstanceText(int16_t instance) {
    if (instance == -1) {
        return "every occurrence";
    }
    if (instance < 0) {
        return "instance " + std::to_string(instance) + " (matches nothing)";
    }
    return "instance " + std::to_string(instance) + " (the " + Ordinal(instance + 1) +
           " occurrence)";
}

} // namespace

int PreflightHighlightFile(const std::string& path, HighlightPreflight& preflight) {
    // Starts from a fresh struct, so a caller may pass one that was used before without old errors
    // or paths showing through.
    preflight = HighlightPreflight();
    if (!ReadHighlightFile(path, preflight.summary, preflight.error)) {
        return kExitUnusable;
    }
    // Set before the remaining tests: RunCheck uses it to tell a file it can still report on from
    // one that gave nothing at all.
    preflight.fileRead = true;
    const HighlightFileSummary& summary = preflight.summary;
    if (!summary.isHighlightFile) {
        preflight.error = path + " is not a highlight file: its first token is not <XML>";
        return kExitUnusable;
    }
    if (!summary.hasHref) {
        preflight.error = path + " has no link: no <LINK HREF=...> in a <HEAD> element";
        return kExitUnusable;
    }
    // Filled in before the document is tested, so that the report can show where the link leads
    // even when that document cannot be read.
    preflight.document = LocateDocument(summary.href, path);
    if (preflight.document.path.empty()) {
        preflight.error = path + " has an empty link: <LINK HREF=\"\"> names no document";
        return kExitUnusable;
    }
    // The reason is kept as text and put at the end of the error, after both the document path and
    // the file that links to it.
    std::string problem = DocumentProblem(preflight.document.path);
    if (!problem.empty()) {
        preflight.error = "cannot read the document " + preflight.document.path + " (linked from " +
                          path + "): " + problem;
        return kExitUnusable;
    }
    return kExitOk;
}

int RunCheck(const std::string& path, OutputWriter& out, std::FILE* err) {
    HighlightPreflight preflight;
    // A bad status does not end the check here. It is kept for the result line, the error stream
    // and the return value, while the report goes on with what was read.
    int status = PreflightHighlightFile(path, preflight);
    const HighlightFileSummary& summary = preflight.summary;
    if (!preflight.fileRead) {
        // Not even read: there is nothing to report beyond the reason.
        std::fprintf(err, "hitview: %s\n", preflight.error.c_str());
        return status;
    }
    // The summary holds parsed values, but LintHighlightBytes works on the raw bytes, so the file
    // is read a second time in blocks of 64 KiB.
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char block[65536];
        size_t got;
        while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
            bytes.append(block, got);
        }
        std::fclose(file);
    }

    out.Write("file       " + path + "\n");
    out.Write(summary.isHighlightFile
                  ? "format     highlight file (first token <XML>)\n"
                  : "format     not a highlight file (first token is not <XML>)\n");
    if (summary.isHighlightFile) {
        out.Write("link HREF  " + (summary.hasHref ? Quoted(summary.href) : "(none)") + "\n");
        out.Write("link TITLE " + (summary.hasTitle ? Quoted(summary.title) : "(none)") + "\n");
        if (summary.hasHref) {
            // Having a link in a file of the right format means that preflight got as far as
            // LocateDocument, so these fields are filled.
            const DocumentLocation& document = preflight.document;
            out.Write("engine     " + Quoted(document.engineText) + "\n");
            if (!document.path.empty()) {
                // Asked again rather than taken from preflight.error, because this line wants the
                // bare reason without the paths around it.
                std::string problem = DocumentProblem(document.path);
                out.Write("document   " + document.path + " (" +
                          (problem.empty() ? DescribeDocument(document.path)
                                           : "cannot be read: " + problem) +
                          ")\n");
            }
        }
        if (summary.metas.empty()) {
            out.Write("meta       (none)\n");
        }
        for (const MetaSummary& meta : summary.metas) {
            out.Write(
                "meta       " + (meta.hasName ? meta.name : std::string("(no NAME)")) + " = " +
                (meta.hasContent ? Quoted(meta.content) : std::string("(no CONTENT)")) + "\n");
        }
        out.Write("read as    content type " +
                  (summary.hasContentType ? Quoted(summary.contentType) : std::string("(none)")) +
                  ", bytes " + std::to_string(summary.byteCount) + ", start offset " +
                  std::to_string(summary.startOffset) + "\n");
        // Highlights are numbered from 1 in the report, though the vector counts from 0.
        for (size_t h = 0; h < summary.highlights.size(); ++h) {
            const std::vector<LocationSummary>& locations = summary.highlights[h];
            out.Write("highlight  " + std::to_string(h + 1) + ": " +
                      std::to_string(locations.size()) +
                      (locations.size() == 1 ? " location\n" : " locations\n"));
            for (const LocationSummary& location : locations) {
                if (!location.hasContent) {
                    out.Write("           (no CONTENT)\n");
                    continue;
                }
                out.Write("           " + Quoted(location.content) + " " +
                          InstanceText(location.instance) + "\n");
            }
        }
        if (summary.highlights.empty()) {
            out.Write("highlight  (none)\n");
        }
    }

    // Warnings from the raw bytes come first and those from the summary are appended, so one loop
    // prints both kinds.
    std::vector<LintWarning> warnings = LintHighlightBytes(bytes);
    for (const LintWarning& warning : LintHighlightSummary(summary)) {
        warnings.push_back(warning);
    }
    if (warnings.empty()) {
        out.Write("warnings   none\n");
    }
    for (const LintWarning& warning : warnings) {
        out.Write("warning    ");
        // A line number of 0 means that the warning belongs to no particular line, and the prefix
        // is left out.
        if (warning.line > 0) {
            out.Write("line " + std::to_string(warning.line) + ": ");
        }
        out.Write(warning.message + "\n");
    }
    if (status == kExitOk) {
        out.Write("result     usable\n");
    } else {
        out.Write("result     not usable: " + preflight.error + "\n");
    }
    // Flushed before the error line is written, so that the report comes first when both streams
    // end up on the same terminal.
    out.Flush();
    if (status != kExitOk) {
        std::fprintf(err, "hitview: %s\n", preflight.error.c_str());
    }
    return status;
}
