// A parsed highlight file: the head and body elements, and the queries that read them.
#pragma once

#include "reader/TagNode.h"

#include <cstdint>

struct EngineInstance; // opaque here: the reader never looks inside it
struct FileStream;

// Lives on the stack or in the creator's memory; the creator opens the stream before
// parsing and tests valueBuffer first (null: its memory could not be had).
// GetLocationInstance's answer for an INSTANCE that names no occurrence: its location marks
// nothing.
const int32_t InstanceMarksNothing = INT32_MIN;

// An INSTANCE value as atoi reads it (white space, a sign, digits; none read as 0): -1, a
// number from 0 to TQ_INSTANCE_NUMBER_MAX, or InstanceMarksNothing for any other.
int32_t InstanceNumber(const char* text);

class HighlightDocument : public TagReader {
  public:
    TagElement* head;
    TagElement* body;
    int32_t isHighlightFile; // 1 once a file began with "<XML>"; never cleared
    TreeArena arena;         // every record of the tree

    // Each document is a parse of its own, with its own reading state.
    HighlightDocument(EngineInstance* owner, FileStream* stream);

    // 1 when the file exists and was read to the end of its data (the tree then holds what
    // was read); 0 when it cannot be opened, a read of the stream failed, or memory for the
    // path or the reader is missing. A later head or body replaces an earlier one; one that
    // cannot be had leaves the earlier in place.
    int32_t ParseHighlightFile(const char* path);

    // Highlights and locations are numbered in file order from 0; absence answers null,
    // 0, or -1 for an instance.
    const char* GetLinkHref() const;
    const char* GetLinkTitle() const;
    const char* GetMetaContent(const char* name) const;
    const char* GetContentType() const;
    int32_t GetByteCount() const;
    int32_t GetStartOffset() const;
    int16_t GetHighlightCount() const;
    int16_t GetLocationCount(int16_t h) const;
    int32_t GetLocationInstance(int16_t h, int16_t l) const;
    const char* GetLocationContent(int16_t h, int16_t l) const;

  private:
    ReadingState parseState;
    const TagElement* Highlight(int16_t h) const;
};
