// Character and token reader of the highlight file, the base of the document and its nodes.
#pragma once

#include <cstdint>

// The highlight file's limits alone: the reader never sees a window.
#define TQXMLVIEW_LIMITS_ONLY
#include <tqxmlview.h>
#undef TQXMLVIEW_LIMITS_ONLY

struct EngineInstance;
struct FileStream;

// Each reader object reads through the stream it was given, one byte per read call: the
// document takes its creator's stream (the engine instance's own), every node its
// parent's. The owner is kept for the tree but never looked into here, so the stream is
// held beside it instead of being found through it.
//
// The character state behind these operations (the current byte, the token buffer, the
// push-back and look-ahead slots) is one set for the whole process, shared by every reader
// object: only one highlight file is read at a time.
class TagReader {
  public:
    char* valueBuffer; // TQ_ATTRIBUTE_VALUE_SIZE bytes, or null when they could not be had
    EngineInstance* owner;
    FileStream* stream;

    TagReader(EngineInstance* owner, FileStream* stream);
    ~TagReader();
    TagReader(const TagReader&) = delete;
    TagReader& operator=(const TagReader&) = delete;

    // 0 at the end of input, which a zero byte also reads as.
    int32_t GetChar();
    void SkipDeclaration();
    void SkipWhiteSpace();
    // The shared token buffer, valid until the next call; null at the end of input.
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
    static void EmptySlots();

  protected:
    // Borrows valueBuffer, which the caller sets back to null before destruction.
    TagReader(EngineInstance* owner, FileStream* stream, char* valueBuffer);

  private:
    struct TextRun;
    bool ScanTextRun(TextRun* run); // false when the input ended
    template <bool WithStart> char* ReadToken(uint32_t* start);
    bool ReadByte(unsigned char* target);
};
