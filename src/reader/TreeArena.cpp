// Blocks of the tree's memory: small at first so that a short file takes little, then larger.
#include "reader/TreeArena.h"

#include "base/Memory.h"

#include <cstdint>

namespace {
const size_t Alignment = 8;
const size_t FirstBlockSize = 512;
const size_t LargestBlockSize = 64 * 1024;

bool sharing = true;

size_t Aligned(size_t bytes) {
    return (bytes + Alignment - 1) & ~(Alignment - 1);
}
} // namespace

// The records follow the header, which takes Aligned(sizeof(Block)) bytes.
struct TreeArena::Block {
    Block* next;
};

TreeArena::TreeArena() : blocks(nullptr), cursor(nullptr), left(0), nextSize(FirstBlockSize) {}

TreeArena::~TreeArena() {
    Release();
}

void TreeArena::Release() {
    while (blocks) {
        Block* next = blocks->next;
        MemFree(blocks);
        blocks = next;
    }
    cursor = nullptr;
    left = 0;
    nextSize = FirstBlockSize;
}

void TreeArena::ShareBlocks(bool share) {
    sharing = share;
}

void* TreeArena::Allocate(size_t bytes) {
    if (bytes > SIZE_MAX / 2) {
        return nullptr;
    }
    bytes = Aligned(bytes ? bytes : 1);
    if (bytes <= left) {
        void* answer = cursor;
        cursor += bytes;
        left -= bytes;
        return answer;
    }
    const size_t header = Aligned(sizeof(Block));
    // A request too large to share a block gets one of its own, and the shared block stays
    // in use for the requests after it.
    bool alone = !sharing || bytes > nextSize / 4;
    size_t size = header + (alone ? bytes : nextSize);
    Block* block = static_cast<Block*>(MemAlloc(size));
    if (!block) {
        return nullptr;
    }
    char* start = reinterpret_cast<char*>(block) + header;
    if (alone && blocks) {
        block->next = blocks->next;
        blocks->next = block;
        return start;
    }
    block->next = blocks;
    blocks = block;
    if (alone) {
        return start;
    }
    cursor = start + bytes;
    left = nextSize - bytes;
    if (nextSize < LargestBlockSize) {
        nextSize *= 2;
    }
    return start;
}
