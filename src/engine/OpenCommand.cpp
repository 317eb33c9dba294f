// The host's open command: a viewer window, the terms of a highlight file, a document path.
#include "engine/OpenCommand.h"

#include <string.h>

#include "engine/DisplayTimer.h"
#include "file/FileStream.h"
#include "file/FileUrl.h"
#include "engine/EngineInstance.h"
#include "engine/EngineWindow.h"
#include "engine/MatchingOptions.h"
#include "base/AsciiCase.h"
#include "base/Memory.h"
#include "reader/HighlightDocument.h"
#include "tqxmlview.h"

namespace {

// Carries out the host's open command in a fixed order: check the request, replace the viewer,
// read the highlight file into the dictionary and documentPath, then start the display timer.
// Nothing is displayed here; that is left to the timer's tick. Once the new viewer exists, each
// failure destroys it again and answers 0, so a refused open leaves no half-prepared viewer
// behind.
const char kUnknownPath[] = "Unknown";

// A path that does not fit is refused, never cut: a cut path could name another file.
bool CopyFitting(char* target, size_t capacity, const char* text) {
    size_t length = strlen(text);
    // Equality is refused too, because the terminator needs a byte: a capacity of 64 takes at most
    // 63 characters. The target is untouched on refusal.
    if (length >= capacity) {
        return false;
    }
    memcpy(target, text, length + 1);
    return true;
}

// Leaves viewerWindow null in every case, so calling it with no viewer does nothing.
void DestroyViewer(EngineInstance* instance) {
    if (!instance->viewerWindow) {
        return;
    }
    HWND viewer = instance->viewerWindow;
    instance->viewerWindow = nullptr;
    DestroyWindow(viewer);
}

HWND CreateViewer(HWND window, EngineInstance* instance) {
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);

    // Lives on this stack frame, so the viewer can read it only while CreateWindowExA is running.
    ViewerCreateRecord record;
    memset(&record, 0, sizeof record);
    // Kind and name field go together: a nonzero viewKind gives kind 2 with name2, zero gives kind
    // 1 with name1, and the other name stays null.
    record.kind = instance->viewKind ? 2 : 1;
    if (record.kind == 2) {
        record.name2 = instance->viewName;
    } else {
        record.name1 = instance->viewName;
    }
    record.viewerData = instance->hostRecord ? instance->hostRecord->viewerData : nullptr;

    // Created without WS_VISIBLE, so the viewer starts hidden, at the engine window's current
    // client size.
    return CreateWindowExA(0, TQ_VIEWER_CLASS, nullptr, WS_CHILD, 0, 0, client.right, client.bottom,
                           window, nullptr, instance->moduleHandle, &record);
}

// Walks every location of every highlight and adds its text under its instance number. Locations
// without text, or numbered InstanceMarksNothing, are skipped.
void AddHighlightTerms(EngineInstance* instance, const HighlightDocument& document) {
    const int16_t highlights = document.GetHighlightCount();
    for (int16_t i = 0; i < highlights; ++i) {
        const int16_t locations = document.GetLocationCount(i);
        for (int16_t j = 0; j < locations; ++j) {
            const int32_t instanceNumber = document.GetLocationInstance(i, j);
            const char* term = document.GetLocationContent(i, j);
            if (term && instanceNumber != InstanceMarksNothing) {
                instance->dictionary.AddTerm(term, instanceNumber);
            }
        }
    }
}

// Copies the link through a working copy into the document path and converts a file URL;
// the reason when it cannot.
LONG TakeDocumentPath(EngineInstance* instance, const char* href) {
    char* copy = MemStrDup(href);
    if (!copy) {
        return TQ_FAILURE_OUT_OF_MEMORY;
    }
    char* documentPath = DocumentPathOf(instance);
    bool fits = CopyFitting(documentPath, DocumentPathSizeOf(instance), copy);
    MemFree(copy);
    if (!fits) {
        return TQ_FAILURE_PATH_TOO_LONG;
    }
    // A link left unconverted for want of memory names no file: as short as no copy at all.
    if (!FileUrlToPath(documentPath)) {
        documentPath[0] = '\0';
        return TQ_FAILURE_OUT_OF_MEMORY;
    }
    return TQ_FAILURE_NONE;
}

// <META NAME="TERMS-ENCODING" CONTENT="UTF-8">: the file's terms are UTF-8, whatever the
// document's encoding. Any other value, or none, leaves them compared byte for byte.
bool TermsAreUtf8(const HighlightDocument& document) {
    const char* label = document.GetMetaContent("TERMS-ENCODING");
    return label && (EqualNoCase(label, "UTF-8") || EqualNoCase(label, "UTF8"));
}

// The values differ in what OnOpen does next: FailedWithReport drops the viewer and tells the
// host, Failed and NoLink drop it silently, and NotHighlightFile and Read keep it and go on.
enum class ReadOutcome { Failed, FailedWithReport, NotHighlightFile, NoLink, Read };

// The instance names the stream only while it reads.
ReadOutcome ReadHighlightFile(EngineInstance* instance, FileStream& stream) {
    HighlightDocument document(instance, &stream);
    instance->stream = &stream;
    stream.path = HighlightPathOf(instance);
    stream.pathUtf8 = instance->pathsUtf8;
    stream.position = &instance->streamPosition;
    const int32_t opened = stream.open(&stream);

    ReadOutcome outcome;
    if (!document.valueBuffer) {
        instance->failureReason = TQ_FAILURE_OUT_OF_MEMORY;
        outcome = ReadOutcome::Failed;
    } else if (!opened || !document.ParseHighlightFile(HighlightPathOf(instance))) {
        instance->failureReason = TQ_FAILURE_CANNOT_OPEN;
        outcome = ReadOutcome::FailedWithReport;
    } else if (!document.isHighlightFile) {
        instance->failureReason = TQ_FAILURE_NOT_HIGHLIGHT_FILE;
        outcome = ReadOutcome::NotHighlightFile;
    } else {
        AddHighlightTerms(instance, document);
        SetTermsInUtf8(instance, TermsAreUtf8(document));
        MatchingTermsChanged(instance);
        DocumentPathOf(instance)[0] = '\0';
        const char* href = document.GetLinkHref();
        instance->failureReason = href ? TakeDocumentPath(instance, href) : TQ_FAILURE_NO_LINK;
        outcome =
            instance->failureReason == TQ_FAILURE_NONE ? ReadOutcome::Read : ReadOutcome::NoLink;
    }
    stream.close(&stream);
    instance->stream = nullptr;
    return outcome;
}

// The highlight-file path kept in the form the open was given; the reason when it cannot be.
LONG TakeHighlightPath(EngineInstance* instance, const char* path, bool utf8) {
    if (utf8 && !instance->longPaths) {
        instance->longPaths = static_cast<LongPaths*>(MemAlloc(sizeof(LongPaths)));
        if (!instance->longPaths) {
            return TQ_FAILURE_OUT_OF_MEMORY;
        }
        instance->longPaths->documentPath[0] = '\0';
    }
    instance->pathsUtf8 = utf8 ? 1 : 0;
    const size_t capacity =
        utf8 ? sizeof instance->longPaths->highlightFilePath : sizeof instance->highlightFilePath;
    return CopyFitting(HighlightPathOf(instance), capacity, path) ? TQ_FAILURE_NONE
                                                                  : TQ_FAILURE_PATH_TOO_LONG;
}

} // namespace

LRESULT OnOpen(HWND window, EngineInstance* instance, const OpenRequest* request, bool utf8) {
    if (!request || !request->pathRecord) {
        return 0;
    }
    const char* path = request->pathRecord->path;
    if (path == TQ_PATH_UNKNOWN) {
        path = kUnknownPath;
    }
    instance->failureReason = TakeHighlightPath(instance, path, utf8);
    if (instance->failureReason == TQ_FAILURE_OUT_OF_MEMORY) {
        instance->pathsUtf8 = 0;
        DestroyViewer(instance);
        return 0;
    }
    // A path too long to keep names a file that cannot be opened, and the host hears of it
    // as of any other such file; a window without a host has no one to tell.
    if (instance->failureReason != TQ_FAILURE_NONE) {
        DestroyViewer(instance);
        if (instance->hostRecord) {
            ReportFault(instance, instance->failureReason);
        }
        return 0;
    }

    // The viewer of an earlier open would otherwise linger hidden for the window's life.
    DestroyViewer(instance);
    instance->viewerWindow = CreateViewer(window, instance);
    if (!instance->viewerWindow) {
        instance->failureReason = TQ_FAILURE_NO_VIEWER;
        return 0;
    }
    if (!instance->hostRecord) {
        DestroyViewer(instance);
        return 0;
    }

    // A stream of this parse's own, as the document's reading state is, so that windows on
    // other threads may open their files at the same moment.
    FileStream stream = NewFileStream();
    switch (ReadHighlightFile(instance, stream)) {
    case ReadOutcome::FailedWithReport:
        DestroyViewer(instance);
        ReportFault(instance, instance->failureReason);
        return 0;
    case ReadOutcome::Failed:
    case ReadOutcome::NoLink:
        DestroyViewer(instance);
        return 0;
    case ReadOutcome::NotHighlightFile:
    case ReadOutcome::Read:
        break;
    }

    instance->displayStarted = 0;
    if (DocumentPathOf(instance)[0] && !StartDisplayTimer(window)) {
        instance->failureReason = TQ_FAILURE_NO_TIMER;
        DestroyViewer(instance);
        return 0;
    }
    return 1;
}

bool ClearTerms(EngineInstance* instance) {
    // The hits being sent are read from the dictionary's own list.
    if (instance->emittingHits) {
        return false;
    }
    instance->dictionary.ClearTerms();
    MatchingTermsChanged(instance);
    return true;
}
