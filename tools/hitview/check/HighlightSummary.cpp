// Reads through the engine's own stream and reader, so the answer is the engine's.
#include "HighlightSummary.h"

#include "input/RegularFile.h"

#include "file/FileStream.h"
#include "reader/HighlightDocument.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// The stat call comes first so that a missing file is reported with the system's own reason from
// errno; RegularFileProblem then names what is wrong with a path that does exist.
bool Readable(const std::string& path, std::string& error) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string problem = RegularFileProblem(path);
    if (!problem.empty()) {
        error = "cannot read " + path + ": " + problem;
        return false;
    }
    return true;
}

// Null means the attribute is absent, while an attribute with an empty value leaves has true and
// out empty. The text is copied, so the summary does not depend on the document, which ends with
// ReadHighlightFile.
void Take(const char* value, bool& has, std::string& out) {
    has = value != nullptr;
    out = value ? value : "";
}

} // namespace

bool ReadHighlightFile(const std::string& path, HighlightFileSummary& summary, std::string& error) {
    // Cleared before the first check, so a failed read leaves no results of an earlier file
    // behind.
    summary = HighlightFileSummary();
    if (!Readable(path, error)) {
        return false;
    }
    FileStream& stream = ProcessFileStream();
    uint32_t position = 0;
    stream.path = path.c_str();
    // The stream keeps a pointer to this local, so all reading has to end before the function
    // returns.
    stream.position = &position;
    HighlightDocument document(nullptr, &stream);
    // Checked before the stream is opened, so this return has nothing to close.
    if (!document.valueBuffer) {
        error = "out of memory reading " + path;
        return false;
    }
    if (!stream.open(&stream) || !document.ParseHighlightFile(path.c_str())) {
        stream.close(&stream);
        error = "cannot read " + path;
        return false;
    }
    summary.isHighlightFile = document.isHighlightFile != 0;
    summary.hasHead = document.head != nullptr;
    summary.hasBody = document.body != nullptr;
    Take(document.GetLinkHref(), summary.hasHref, summary.href);
    Take(document.GetLinkTitle(), summary.hasTitle, summary.title);
    Take(document.GetContentType(), summary.hasContentType, summary.contentType);
    summary.byteCount = document.GetByteCount();
    summary.startOffset = document.GetStartOffset();
    if (const TagElement* head = document.head) {
        // Counts down so that metas comes out in file order. The index must stay signed: an
        // itemCount of 0 starts it at -1 and the loop is skipped.
        for (int16_t position = int16_t(head->itemCount - 1); position >= 0; --position) {
            const TagNode* item = head->ItemAt(position);
            if (!item || !item->name || std::strcmp(item->name, "<META") != 0) {
                continue;
            }
            MetaSummary meta;
            // Passing position ties the lookup to this item, so that several META items each give
            // their own NAME and CONTENT.
            Take(head->FindAttribute("<META", "NAME", position), meta.hasName, meta.name);
            Take(head->FindAttribute("<META", "CONTENT", position), meta.hasContent, meta.content);
            summary.metas.push_back(meta);
        }
    }
    int16_t highlightCount = document.GetHighlightCount();
    for (int16_t h = 0; h < highlightCount; ++h) {
        std::vector<LocationSummary> locations;
        int16_t locationCount = document.GetLocationCount(h);
        for (int16_t l = 0; l < locationCount; ++l) {
            LocationSummary location;
            location.instance = document.GetLocationInstance(h, l);
            Take(document.GetLocationContent(h, l), location.hasContent, location.content);
            locations.push_back(location);
        }
        summary.highlights.push_back(locations);
    }
    stream.close(&stream);
    return true;
}
