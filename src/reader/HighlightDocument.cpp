// Reading a highlight file into its head and body elements.
#include "reader/HighlightDocument.h"

#include "file/FileStream.h"
#include "file/FileUrl.h"
#include "file/WidePath.h"
#include "base/Memory.h"
#include "base/AsciiCase.h"

#include <cstdio>

HighlightDocument::HighlightDocument(EngineInstance* owner, FileStream* stream)
    : TagReader(owner, stream, &parseState), head(nullptr), body(nullptr), isHighlightFile(0) {}

int32_t HighlightDocument::ParseHighlightFile(const char* path) {
    EmptySlots();
    if (!path || !valueBuffer) {
        return 0;
    }
    char* copy = MemStrDup(path);
    if (!copy) {
        return 0;
    }
    FileUrlToPath(copy);
    // Shows that the file exists; nothing is read through it. The parse's own, as a handle
    // kept for the process would be taken by a parse on another thread and closed twice.
    FILE* existenceHandle = OpenForReading(copy, stream && stream->pathUtf8);
    if (!existenceHandle) {
        MemFree(copy);
        return 0;
    }

    char* token = NextToken();
    if (token && EqualNoCase(token, "<XML>")) {
        isHighlightFile = 1;
        while ((token = NextToken()) && !EqualNoCase(token, "</XML>")) {
            TagElement** slot = nullptr;
            if (EqualNoCase(token, "<HEAD>")) {
                slot = &head;
            } else if (BeginsWithNoCase(token, "<BODY")) {
                slot = &body;
            } else if (!token[0]) {
                GetChar(); // the double quote left unread, which would come back forever
            }
            if (slot) {
                // The one replaced stays in the arena until the document goes.
                TagElement* element = TagElement::ReadElement(*this, arena, token);
                if (element) {
                    *slot = element;
                }
            }
        }
    }

    fclose(existenceHandle);
    MemFree(copy);
    // What was read before a failed read is a cut file, whose terms and link are not its own.
    return stream && stream->readFailed ? 0 : 1;
}
