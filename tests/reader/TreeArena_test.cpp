// The tree's arena: a refused block costs one request, large requests stand alone, release frees
// all.
#include "base/Memory.h"
#include "reader/TreeArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Drives an arena through refused, mixed and unshared requests while memory counters watch the
// blocks it takes. Each test sets a fault or restarts the count, makes its requests, then reads
// the result, so the order of those calls matters. The fault setting, the counts and the sharing
// switch outlive a single arena, which is why the tests put them back.
TEST(TreeArena, ARefusedBlockCostsOnlyTheRequestThatAskedForIt) {
    const long live = MemLiveBlocks();
    {
        TreeArena arena;
        MemFaultSet({1, false});
        EXPECT_EQ(arena.Allocate(40), nullptr);
        EXPECT_EQ(MemFaultInjected(), 1);
        void* first = arena.Allocate(40);
        ASSERT_NE(first, nullptr) << "the next request takes a block again";
        MemFaultReset();

        // Many requests of mixed sizes, each holding its own bytes until the release.
        std::vector<std::pair<unsigned char*, size_t>> answers;
        for (size_t i = 0; i < 3000; ++i) {
            // Requests 0, 97, 194 and so on ask for 20000 bytes. The others ask for 1 to 61:
            // request 60 for 61 bytes, request 61 for 1.
            size_t size = i % 97 == 0 ? 20000 : 1 + i % 61;
            auto* bytes = static_cast<unsigned char*>(arena.Allocate(size));
            ASSERT_NE(bytes, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes) % 8, 0u) << "request " << i;
            std::memset(bytes, static_cast<int>(i & 0xFF), size);
            answers.emplace_back(bytes, size);
        }
        // Runs after the last request, so a later answer that overlaps an earlier one shows up as
        // wrong bytes.
        for (size_t i = 0; i < answers.size(); ++i) {
            for (size_t k = 0; k < answers[i].second; ++k) {
                ASSERT_EQ(answers[i].first[k], i & 0xFF) << "request " << i << " overwritten";
            }
        }
        EXPECT_GT(MemLiveBlocks(), live);
    }
    EXPECT_EQ(MemLiveBlocks(), live) << "the arena released every block";
}

TEST(TreeArena, ARefusedLargeRequestLeavesTheSharedBlockInUse) {
    TreeArena arena;
    ASSERT_NE(arena.Allocate(16), nullptr);
    MemFaultReset();
    MemFaultSet({1, true});
    EXPECT_EQ(arena.Allocate(30000), nullptr);
    EXPECT_NE(arena.Allocate(16), nullptr) << "room was left in the first block";
    MemFaultReset();
    EXPECT_NE(arena.Allocate(30000), nullptr);
    EXPECT_NE(arena.Allocate(16), nullptr);
}

TEST(TreeArena, WithoutSharingEachRequestTakesABlock) {
    TreeArena::ShareBlocks(false);
    TreeArena arena;
    MemFaultReset();
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(arena.Allocate(8), nullptr);
    }
    EXPECT_EQ(MemAllocCount(), 5);
    // The switch is static and also takes effect on an arena made while it was off: five requests
    // now cost one block.
    TreeArena::ShareBlocks(true);
    MemFaultReset();
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(arena.Allocate(8), nullptr);
    }
    EXPECT_EQ(MemAllocCount(), 1);
}

} // namespace
