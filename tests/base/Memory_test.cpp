/*
 * Checks that a failure plan makes the allocator return null for the chosen blocks and counts the
 * refusals.
 */
#include "base/Memory.h"

#include <gtest/gtest.h>

namespace {

struct MemoryFaults : ::testing::Test {
    // The plan outlives a test, so it is removed here even after a failed expectation.
    void TearDown() override { MemFaultReset(); }
};

TEST_F(MemoryFaults, TransientFailureRefusesOnlyTheNthBlock) {
    MemFaultSet({2, false});
    void* first = MemAlloc(8);
    void* second = MemAlloc(8);
    void* third = MemAlloc(8);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(third, nullptr);
    EXPECT_EQ(MemFaultInjected(), 1);
    MemFree(first);
    MemFree(third);
}

TEST_F(MemoryFaults, PersistentFailureRefusesEveryLaterBlock) {
    MemFaultSet({1, true});
    EXPECT_EQ(MemAlloc(1), nullptr);
    // MemStrDup takes its block under the same plan, so it is the second refusal.
    EXPECT_EQ(MemStrDup("x"), nullptr);
    EXPECT_EQ(MemFaultInjected(), 2);
}

} // namespace
