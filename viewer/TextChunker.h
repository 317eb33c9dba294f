// Cuts the document text into the chunks handed to the engine, each ending where words are
// separated by the rules the engine splits them by, so that no word is split between two
// chunks: a word longer than the chunk size makes its chunk longer, and only a word longer
// than kLongestWord is cut.
#pragma once

#include "text/WordRules.h"

#include <cstddef>
#include <cstdint>
#include <memory>

enum class TextEncoding { Utf8, Windows1252 };

// Where a chunk may end: after a byte or a character that separates words by the rules of
// the engine; while they are not known yet, only after an ASCII byte that separates words
// by all of them.
enum class ChunkBoundaries { Bytes, Utf8, Windows1252, Ascii };

class ChunkReceiver {
  public:
    // false stops the display.
    virtual bool OnChunk(int64_t baseOffset, const char* text, size_t length) = 0;
    // Told before the first chunk.
    virtual void OnEncoding(TextEncoding) {}
    // Asked before each chunk is cut.
    virtual ChunkBoundaries Boundaries() const { return ChunkBoundaries::Bytes; }

  protected:
    ~ChunkReceiver() = default;
};

class TextChunker {
  public:
    static constexpr size_t kDefaultChunkSize = 4096;
    static constexpr size_t kLongestWord = 32767;

    // At least this much room is free at the end of the text whenever Space is asked.
    static constexpr size_t kReadRoom = 256 * 1024;

    TextChunker(size_t chunkSize, ChunkReceiver& receiver);

    bool Append(const char* text, size_t length);
    // Where the next text may be written in place, so that a reader fills the buffer the
    // chunks are cut from: *room (at least kReadRoom) bytes from the answer, up to the next
    // call to Space, Append, Commit or Finish. Commit then takes what was written.
    char* Space(size_t* room);
    bool Commit(size_t length);
    bool Finish();

    int64_t Emitted() const { return emitted; } // bytes handed over so far
    long ChunkCount() const { return chunkCount; }

  private:
    bool EmitReady(bool finishing);
    bool Emit(size_t length);
    // The length of the next chunk of the available text, or 0 when more text must come.
    size_t ByteCut(const unsigned char* text, size_t available, bool finishing) const;
    size_t CharacterCut(const unsigned char* text, size_t available, bool finishing,
                        ChunkBoundaries boundaries) const;

    size_t chunkSize;
    size_t longestChunk; // a chunk grows to this to keep a long word whole
    ChunkReceiver& receiver;
    // The text not yet handed over is buffer[pendingStart, pendingEnd). What is left after
    // the ready chunks, less than a chunk or one long word, moves to the front only when the
    // room behind it runs short: once per kReadRoom bytes at most, not after every piece.
    std::unique_ptr<char[]> buffer;
    size_t capacity;
    size_t pendingStart = 0;
    size_t pendingEnd = 0;
    int64_t emitted = 0;
    long chunkCount = 0;
};
