// Heap seam with fault injection; plain malloc underneath.
#include "base/Memory.h"

#include <cstdlib>
#include <cstring>

namespace {
MemFaultPlan plan = {0, false};
long allocCount = 0;
long injected = 0;
long liveBlocks = 0;

bool ShouldFail() {
    ++allocCount;
    if (plan.failAt <= 0)
        return false;
    bool fail = plan.persistent ? allocCount >= plan.failAt : allocCount == plan.failAt;
    if (fail)
        ++injected;
    return fail;
}
} // namespace

void* MemAlloc(size_t bytes) {
    if (ShouldFail())
        return nullptr;
    void* block = std::malloc(bytes ? bytes : 1);
    if (block)
        ++liveBlocks;
    return block;
}

void* MemAllocZero(size_t bytes) {
    void* block = MemAlloc(bytes);
    if (block)
        std::memset(block, 0, bytes);
    return block;
}

void MemFree(void* block) {
    if (!block)
        return;
    --liveBlocks;
    std::free(block);
}

char* MemStrDup(const char* text) {
    size_t length = std::strlen(text) + 1;
    char* copy = static_cast<char*>(MemAlloc(length));
    if (copy)
        std::memcpy(copy, text, length);
    return copy;
}

void MemFaultSet(MemFaultPlan newPlan) {
    plan = newPlan;
    allocCount = 0;
    injected = 0;
}

void MemFaultReset() { MemFaultSet({0, false}); }
long MemAllocCount() { return allocCount; }
long MemFaultInjected() { return injected; }
long MemLiveBlocks() { return liveBlocks; }
