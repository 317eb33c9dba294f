// Heap seam with fault injection; plain malloc underneath.
#include "base/Memory.h"

#include <cstdlib>
#include <cstring>

namespace {
// Blocks come from malloc through MemAlloc alone, which first asks the shared failure plan whether
// to refuse; a separate count follows the blocks still held.
FailureSeam allocations;
long liveBlocks = 0;
} // namespace

void* MemAlloc(size_t bytes) {
    if (allocations.Fails()) {
        return nullptr;
    }
    // malloc(0) may answer null, which callers would take for a failure.
    void* block = std::malloc(bytes ? bytes : 1);
    if (block) {
        ++liveBlocks;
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
    if (!block) {
        return;
    }
    --liveBlocks;
    std::free(block);
}

char* MemStrDup(const char* text) {
    // Counts the terminating zero, so "abc" takes 4 bytes.
    size_t length = std::strlen(text) + 1;
    char* copy = static_cast<char*>(MemAlloc(length));
    if (copy) {
        std::memcpy(copy, text, length);
    }
    return copy;
}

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

// Setting or resetting a plan leaves this count alone, so blocks taken earlier still balance when
// freed.
long MemLiveBlocks() {
    return liveBlocks;
}
