// A pipe can be read only once and the engine's stream needs a file it can measure, so
// standard input and pipes are copied into the temporary folder first.
#include "CommandInputs.h"

#include "BundledExample.h"
#include "check/HighlightLint.h"
#include "check/TextEncoding.h"
#include "input/ExitStatus.h"
#include "input/TemporaryFiles.h"
#include "base/AsciiCase.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

const char kStandardInput[] = "standard input";

bool IsPipe(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// Copies from into a new file at path; false with the reason.
bool CopyStream(std::FILE* from, const std::string& fromName, const std::string& path,
                std::string& error) {
    std::FILE* to = std::fopen(path.c_str(), "wb");
    if (!to) {
        error = "cannot copy " + fromName + " to " + path + ": " + std::strerror(errno);
        return false;
    }
    char block[65536];
    size_t got;
    bool written = true;
    while (written && (got = std::fread(block, 1, sizeof block, from)) > 0) {
        written = std::fwrite(block, 1, got, to) == got;
    }
    bool readFailed = std::ferror(from) != 0;
    int copyErrno = errno;
    if (std::fclose(to) != 0) {
        written = false;
    }
    if (readFailed) {
        error = "reading " + fromName + " failed part of the way";
        return false;
    }
    if (!written) {
        error = "cannot copy " + fromName + " to " + path + ": " + std::strerror(copyErrno);
        return false;
    }
    return true;
}

// Standard input ("-") or a pipe given by name, into a temporary file. What it was read from
// is counted among the inputs: standard input may be a file that an output names too.
bool CopyIntoTemporary(const std::string& argument, std::FILE* in, const std::string& name,
                       TemporaryFolder& temporary, CommandInputs& inputs, std::string& path,
                       std::string& error) {
    path = temporary.FilePath(name, error);
    if (path.empty()) {
        return false;
    }
    if (argument == "-") {
        AddStandardInput(inputs, in);
        return CopyStream(in, kStandardInput, path, error);
    }
    AddInputFile(inputs, argument, argument);
    std::FILE* pipe = std::fopen(argument.c_str(), "rb");
    if (!pipe) {
        error = "cannot open " + argument + ": " + std::strerror(errno);
        return false;
    }
    bool copied = CopyStream(pipe, argument, path, error);
    std::fclose(pipe);
    return copied;
}

int PrepareHighlightFile(const InputRequest& request, std::FILE* in, TemporaryFolder& temporary,
                         CommandInputs& inputs, std::string& error) {
    std::string file = request.file;
    if (file.empty()) {
        file = FindBundledExample();
        if (file.empty()) {
            error = std::string("the bundled example ") + kBundledExampleName +
                    " was not found; name a highlight file";
            return kExitUnusable;
        }
    }
    struct stat status;
    if (!request.file.empty() && file != "-" && ::stat(file.c_str(), &status) != 0 &&
        errno == ENOENT && file.find_first_of("/.") == std::string::npos) {
        // A word that names no file was most likely meant as a term.
        error = "cannot open " + file + ": " + std::strerror(ENOENT) +
                "; a term is given with -e: -e " + file + " DOCUMENT";
        return kExitUnusable;
    }
    if (file != "-" && !IsPipe(file)) {
        inputs.highlight = HighlightFileSource(file);
        AddInputFile(inputs, file, file);
        return kExitOk;
    }
    // Read once, kept in a file: it has no folder of its own, so its relative links are
    // taken from the current folder.
    std::string copy;
    if (!CopyIntoTemporary(file, in, "highlight.hl", temporary, inputs, copy, error)) {
        return kExitUnusable;
    }
    inputs.highlight.path = copy;
    inputs.highlight.name = file == "-" ? kStandardInput : file;
    inputs.highlight.linkFolder = ".";
    return kExitOk;
}

} // namespace

int GatherTerms(const InputRequest& request, std::FILE* in, CommandInputs& inputs,
                std::string& error) {
    std::vector<WantedTerm> terms;
    for (const std::string& given : request.terms) {
        WantedTerm term;
        if (!ParseTerm(given, term, error)) {
            error = "-e " + given + ": " + error;
            return kExitUsage;
        }
        terms.push_back(term);
    }
    for (const std::string& name : request.termFiles) {
        if (name == "-") {
            if (request.file == "-") {
                error = "standard input cannot give both the terms (-f -) and the document (-)";
                return kExitUsage;
            }
            AddStandardInput(inputs, in);
            if (!ReadTermFile(in, kStandardInput, terms, error)) {
                return kExitUnusable;
            }
            continue;
        }
        std::string problem = IsPipe(name) ? std::string() : RegularFileProblem(name);
        if (!problem.empty()) {
            error = "cannot read the term file " + name + ": " + problem;
            return kExitUnusable;
        }
        std::FILE* file = std::fopen(name.c_str(), "rb");
        if (!file) {
            error = "cannot read the term file " + name + ": " + std::strerror(errno);
            return kExitUnusable;
        }
        bool read = ReadTermFile(file, name, terms, error);
        std::fclose(file);
        if (!read) {
            return kExitUnusable;
        }
        AddInputFile(inputs, name, name);
    }
    inputs.terms = MergeTerms(terms);
    return kExitOk;
}

namespace {

int PrepareTerms(const InputRequest& request, std::FILE* in, TemporaryFolder& temporary,
                 CommandInputs& inputs, std::string& error) {
    inputs.termsGiven = true;
    if (request.file.empty()) {
        error = "-e and -f need a document to search (a file, or - for standard input)";
        return kExitUsage;
    }
    int status = GatherTerms(request, in, inputs, error);
    if (status != kExitOk) {
        return status;
    }
    return LinkTermsToDocument(request.file, in, temporary, inputs, error);
}

} // namespace

int LinkTermsToDocument(const std::string& given, std::FILE* in, TemporaryFolder& temporary,
                        CommandInputs& inputs, std::string& error) {
    inputs.termsGiven = true;
    HighlightSource& source = inputs.highlight;
    source.documentGiven = true;
    std::string document = given;
    if (document == "-" || IsPipe(document)) {
        // No extension: the viewer tells HTML from plain text by the first bytes.
        std::string copy;
        if (!CopyIntoTemporary(document, in, "document", temporary, inputs, copy, error)) {
            return kExitUnusable;
        }
        document = copy;
        source.documentName = given == "-" ? kStandardInput : given;
    } else {
        source.documentName = document;
        AddInputFile(inputs, document, document);
    }
    // The link is the document's path as given, relative to the current folder: the display
    // callback hands the viewer that path whatever the link, so a path that no value can
    // hold, or that would read as a URL, is linked by a stand-in, which names no file.
    std::string href = document;
    if (!CanBeValue(href) || BeginsWithNoCase(href.c_str(), "file:")) {
        href = "document";
    }
    source.document.engineText = href;
    source.document.path = document;
    source.path = temporary.FilePath("terms.hl", error);
    if (source.path.empty()) {
        return kExitUnusable;
    }
    source.name = "the terms given";
    source.linkFolder = ".";
    std::FILE* file = std::fopen(source.path.c_str(), "wb");
    // Terms come typed in UTF-8; a document whose text goes as Windows-1252 is matched in it,
    // and so are the checks of the terms that follow.
    struct stat documentStatus;
    if (::stat(document.c_str(), &documentStatus) == 0 && S_ISREG(documentStatus.st_mode)) {
        const DocumentReading reading = DocumentReadingOf(document);
        for (WantedTerm& term : inputs.terms) {
            term.text = TermForDocument(term.text, reading);
        }
    }
    std::string text = HighlightFileFor(inputs.terms, href);
    bool written = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (file && std::fclose(file) != 0) {
        written = false;
    }
    if (!written) {
        error = "cannot write the highlight file " + source.path + ": " + std::strerror(errno);
        return kExitUnusable;
    }
    return kExitOk;
}

void AddStandardInput(CommandInputs& inputs, std::FILE* in) {
    FileIdentity identity = IdentityOf(::fileno(in));
    if (identity.known) {
        inputs.files.push_back({kStandardInput, identity});
    }
}

void AddInputFile(CommandInputs& inputs, const std::string& name, const std::string& path) {
    FileIdentity identity = IdentityOf(path);
    if (identity.known) {
        inputs.files.push_back({name, identity});
    }
}

int PrepareInputs(const InputRequest& request, std::FILE* in, TemporaryFolder& temporary,
                  CommandInputs& inputs, std::string& error) {
    inputs = CommandInputs();
    if (!request.terms.empty() || !request.termFiles.empty()) {
        return PrepareTerms(request, in, temporary, inputs, error);
    }
    return PrepareHighlightFile(request, in, temporary, inputs, error);
}

std::string OutputOverInput(const FileIdentity& output, const std::string& outputName,
                            const CommandInputs& inputs) {
    for (const InputFile& input : inputs.files) {
        if (SameFile(output, input.identity)) {
            return "the output " + outputName + " is " + input.name +
                   ", which this run reads: it is not overwritten";
        }
    }
    return std::string();
}

std::vector<std::string> NeverMatchingTerms(const CommandInputs& inputs,
                                            const HighlightFileSummary& summary, WordRules rules,
                                            bool prefixes) {
    std::vector<std::string> lines;
    if (!inputs.termsGiven) {
        std::string bytes;
        ReadWholeFile(inputs.highlight.path, bytes);
        for (const LintWarning& warning : LintListLimits(bytes)) {
            lines.push_back("line " + std::to_string(warning.line) + ": " + warning.message);
        }
        for (const LintWarning& warning : LintHighlightSummary(summary, rules, prefixes)) {
            lines.push_back(warning.message);
        }
        return lines;
    }
    for (const WantedTerm& term : inputs.terms) {
        std::string never = TermNeverMatches(term.text, rules, prefixes);
        if (!never.empty()) {
            lines.push_back(never);
        }
    }
    if (inputs.terms.empty()) {
        lines.push_back("no term was given: nothing will be marked");
    }
    return lines;
}
