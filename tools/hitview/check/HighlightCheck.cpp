/*
 * Decides whether a highlight file and its document can be used, stopping at the first problem
 * with a message for the user. The checks build on one another: the file is read, its form and
 * link are tested, the document is located, the lengths are compared with the engine's limits, and
 * last the document itself is examined.
 */
#include "HighlightCheck.h"

#include "EngineLimits.h"
#include "input/ExitStatus.h"
#include "input/RegularFile.h"

// documentGiven stays false, so the document is found through the link.
HighlightSource HighlightFileSource(const std::string& path) {
    HighlightSource source;
    source.path = path;
    source.name = path;
    source.linkFolder = FolderOf(path);
    return source;
}

int PreflightHighlightFile(const HighlightSource& source, HighlightPreflight& preflight) {
    // Clears what an earlier call left, since an old error would be taken for a refusal below.
    preflight = HighlightPreflight();
    const std::string& name = source.name;
    if (!ReadHighlightFile(source.path, preflight.summary, preflight.error)) {
        // When the opened path is not the name the user knows, the message is given that name in
        // front.
        if (source.path != name) {
            preflight.error = "cannot read " + name + ": " + preflight.error;
        }
        return kExitUnusable;
    }
    // Set before the checks of form, so a file that was read but refused still counts as read.
    preflight.fileRead = true;
    const HighlightFileSummary& summary = preflight.summary;
    if (!summary.isHighlightFile) {
        preflight.error = name + " is not a highlight file: its first token is not <XML>";
        return kExitUnusable;
    }
    if (!summary.hasHref) {
        preflight.error = name + " has no link: no <LINK HREF=...> in a <HEAD> element";
        return kExitUnusable;
    }
    preflight.document = source.documentGiven ? source.document
                                              : LocateDocumentFrom(summary.href, source.linkFolder);
    preflight.documentName = source.documentGiven ? source.documentName : preflight.document.path;
    if (preflight.document.path.empty()) {
        preflight.error = name + " has an empty link: <LINK HREF=\"\"> names no document";
        return kExitUnusable;
    }
    // The link hitview wrote for a document named on the command line is that document's
    // path or a short stand-in: only the path itself can be too long.
    if (source.documentGiven) {
        preflight.error = PathRefusal(source.path, preflight.document.path);
    } else if (std::string refusal =
                   EngineRefusal(source.path, summary.href, preflight.document.path);
               !refusal.empty()) {
        preflight.error = name + " cannot be used: " + refusal;
    }
    // Both branches above leave the error empty when the lengths fit.
    if (!preflight.error.empty()) {
        return kExitUnusable;
    }
    std::string problem = RegularFileProblem(preflight.document.path);
    if (!problem.empty()) {
        preflight.error = "cannot read the document " + preflight.documentName +
                          (source.documentGiven ? "" : " (linked from " + name + ")") + ": " +
                          problem;
        return kExitUnusable;
    }
    return kExitOk;
}
