// Cuts the document text into the chunks handed to the engine, each ending at a byte that
// separates words by the engine's own word rule, so that no word is split between two
// chunks: a word longer than the chunk size makes its chunk longer, and only a word longer
// than kLongestWord is cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ChunkReceiver {
  public:
    // false stops the display.
    virtual bool OnChunk(int64_t baseOffset, const char* text, size_t length) = 0;

  protected:
    ~ChunkReceiver() = default;
};

class TextChunker {
  public:
    static constexpr size_t kDefaultChunkSize = 4096;
    static constexpr size_t kLongestWord = 32767;

    TextChunker(size_t chunkSize, ChunkReceiver& receiver);

    bool Append(const char* text, size_t length);
    bool Finish();

    int64_t Emitted() const { return emitted; } // bytes handed over so far
    long ChunkCount() const { return chunkCount; }

  private:
    bool EmitReady(bool finishing);
    bool Emit(size_t length);

    size_t chunkSize;
    size_t longestChunk; // a chunk grows to this to keep a long word whole
    size_t bufferLimit;
    ChunkReceiver& receiver;
    std::string pending;
    size_t pendingStart = 0;
    int64_t emitted = 0;
    long chunkCount = 0;
};
