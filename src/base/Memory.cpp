// Heap seam with fault injection; plain malloc underneath.
#include "base/Memory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {
FailureSeam allocations;
// Kept exact whatever thread allocates or frees: the tests' leak checks rest on it.
std::atomic<long> liveBlocks{0};
} // namespace

void* MemAlloc(size_t bytes) {
    // A refused call still uses up a number but never reaches liveBlocks.
    if (allocations.Fails()) {
        return nullptr;
    }
    // malloc(0) may return null, which callers would take for a failed allocation.
    void* block = std::malloc(bytes ? bytes : 1);
    if (block) {
        liveBlocks.fetch_add(1, std::memory_order_relaxed);
    }
    return block;
}

void* MemAllocZero(size_t bytes) {
    void* block = MemAlloc(bytes);
    if (block) {
        std::memset(block, 0, bytes);
    }
    return block;
}

void MemFree(void* block) {
    // Null must leave before the subtraction, or liveBlocks would drop for a block never counted.
    if (!block) {
        return;
    }
    liveBlocks.fetch_sub(1, std::memory_order_relaxed);
    std::free(block);
}

char* MemStrDup(const char* text) {
    // The terminator is included, so "abc" takes 4 bytes; text must not be null.
    size_t length = std::strlen(text) + 1;
    char* copy = static_cast<char*>(MemAlloc(length));
    if (copy) {
        std::memcpy(copy, text, length);
    }
    return copy;
}

// Numbering restarts here, so failAt 3 refuses the third MemAlloc after this call; liveBlocks
// keeps its value.
void MemFaultSet(FailurePlan plan) {
    allocations.Set(plan);
}

void MemFaultReset() {
    allocations.Reset();
}

long MemAllocCount() {
    return allocations.Calls();
}

long MemFaultInjected() {
    return allocations.Injected();
}

long MemLiveBlocks() {
    return liveBlocks.load(std::memory_order_relaxed);
}
