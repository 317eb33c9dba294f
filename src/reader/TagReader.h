// Character and token reader of the highlight file, the base of the document and its nodes.
#pragma once

#include <cstdint>

// The highlight file's limits alone: the reader never sees a window.
#define TQXMLVIEW_LIMITS_ONLY
#include <tqxmlview.h>
#undef TQXMLVIEW_LIMITS_ONLY

struct EngineInstance;
struct FileStream;

// The character state behind a reader's operations. One parse shares one set among its
// document and every node: a character one object leaves in a slot is the next one's to read.
// It belongs to the parse, not to the process: engine windows on several threads open their
// files at the same moment, and one set for all of them handed each the others' characters.
struct ReadingState {
    unsigned char currentChar; // the byte most recently taken from the stream
    unsigned char pushBackSlot;
    unsigned char lookAheadSlot; // read after a "<" to see whether a declaration starts
    char tokenBuffer[TQ_TOKEN_SIZE];
};

// Each reader object reads through the stream it was given, one byte per read call: the
// document takes its creator's stream (the engine instance's own), every node its
// parent's. The owner is kept for the tree but never looked into here, so the stream is
// held beside it instead of being found through it.
class TagReader {
  public:
    char* valueBuffer; // TQ_ATTRIBUTE_VALUE_SIZE bytes, or null when they could not be had
    EngineInstance* owner;
    FileStream* stream;

    // A reader that begins a parse of its own in reading, which outlives it; the slots start
    // empty.
    TagReader(EngineInstance* owner, FileStream* stream, ReadingState* reading);
    ~TagReader();
    TagReader(const TagReader&) = delete;
    TagReader& operator=(const TagReader&) = delete;

    // 0 at the end of input, which a zero byte also reads as.
    int32_t GetChar();
    void SkipDeclaration();
    void SkipWhiteSpace();
    // The parse's token buffer, valid until the next call; null at the end of input.
    // Characters past TQ_TOKEN_SIZE - 2 are consumed and dropped; a ">" still ends the token.
    char* NextToken();
    // NextToken, and where its first character began in the stream (for an empty token, where
    // the double quote that ended it stands), as Consumed counts. Only the lint asks.
    char* NextToken(uint32_t* start);
    // valueBuffer, valid until the next call on this object; null at the end of input, and
    // at once, without reading, when this object has no valueBuffer.
    char* ReadAttributeValue();
    // A new string from MemAlloc for the caller to MemFree; null at the end of input. When
    // memory runs short the run is still consumed to its end, and what fitted is answered
    // (null when nothing could be had).
    char* ReadTextRun();
    // Consumes exactly what ReadTextRun would, keeping nothing.
    void SkipTextRun();

    // Where reading stands in the stream: the bytes it has delivered, less those held for the
    // next read. For a stream whose tell answers the bytes delivered, which only the lint's
    // does; the engine never asks, so its reading counts nothing.
    uint32_t Consumed() const;

    // A parse begins with both slots empty, so a character left by one file can never
    // reach the next.
    void EmptySlots();

  protected:
    // Reads on in the parse of another reader: borrows its valueBuffer, which the caller sets
    // back to null before destruction, and its reading state.
    TagReader(const TagReader& parent, char* valueBuffer);

    ReadingState* reading;

  private:
    struct TextRun;
    bool ScanTextRun(TextRun* run); // false when the input ended
    template <bool WithStart> char* ReadToken(uint32_t* start);
    bool ReadByte(unsigned char* target);
};
