// The one place the engine takes heap memory from, so that tests can fail the N-th block.
#pragma once

#include <cstddef>

#include "base/FailurePlan.h"

// A null answer means the block cannot be had; callers handle it, nothing throws.
void* MemAlloc(size_t bytes);
void* MemAllocZero(size_t bytes);
void MemFree(void* block);
char* MemStrDup(const char* text);

// Test seam. Allocations are numbered from 1 since the plan was set.
void MemFaultSet(FailurePlan plan);
void MemFaultReset();
long MemAllocCount();    // allocations asked for since the last reset
long MemFaultInjected(); // allocations refused since the last reset
long MemLiveBlocks();    // blocks taken and not yet released, over the process life
