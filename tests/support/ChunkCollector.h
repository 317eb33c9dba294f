// A chunk receiver that keeps every chunk the viewer's chunker hands over, and can stop it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "viewer/TextChunker.h"

struct CollectedChunk {
    int64_t base;
    std::string text;
};

class Collector : public ChunkReceiver {
  public:
    bool OnChunk(int64_t baseOffset, const char* text, size_t length) override {
        chunks.push_back({baseOffset, std::string(text, length)});
        return stopAfter == 0 || chunks.size() < stopAfter;
    }
    ChunkBoundaries Boundaries() const override { return boundaries; }
    std::vector<CollectedChunk> chunks;
    size_t stopAfter = 0;
    ChunkBoundaries boundaries = ChunkBoundaries::Bytes;
};
