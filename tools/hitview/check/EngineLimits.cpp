// The sizes are the engine's own buffers; a path that does not fit is refused, never cut.
#include "EngineLimits.h"

#include <tqxmlview.h>

// Compares path and link lengths with the engine's buffer sizes, less one for the terminating
// zero, and returns the first refusal as text. A length equal to the limit still passes.
const size_t kEngineHighlightPathLimit = TQ_HIGHLIGHT_PATH_SIZE - 1;
const size_t kEngineLinkLimit = TQ_DOCUMENT_PATH_SIZE - 1;

namespace {

std::string TooLong(const std::string& what, size_t length, size_t limit) {
    return what + " is " + std::to_string(length) + " characters long; the engine takes at most " +
           std::to_string(limit);
}

} // namespace

std::string PathRefusal(const std::string& highlightPath, const std::string& documentPath) {
    if (highlightPath.size() > kEngineHighlightPathLimit) {
        return TooLong("the highlight-file path", highlightPath.size(), kEngineHighlightPathLimit);
    }
    if (documentPath.size() > kEngineLinkLimit) {
        return TooLong("the document path " + documentPath, documentPath.size(), kEngineLinkLimit);
    }
    return std::string();
}

std::string EngineRefusal(const std::string& highlightPath, const std::string& href,
                          const std::string& documentPath) {
    // Tested here too, so that a long highlight-file path is reported ahead of a long link;
    // PathRefusal repeats the test and words the message.
    if (highlightPath.size() > kEngineHighlightPathLimit) {
        return PathRefusal(highlightPath, documentPath);
    }
    if (href.size() > kEngineLinkLimit) {
        return TooLong("its link (HREF)", href.size(), kEngineLinkLimit);
    }
    // The highlight-file path has passed by now, so only the document path can still be refused.
    return PathRefusal(highlightPath, documentPath);
}
