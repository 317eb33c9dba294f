// The hits the viewer marks: kept sorted, overlapping and touching ones merged.
#ifdef TQ_HAVE_VIEWER

#include <gtest/gtest.h>

#include "viewer/HitStore.h"

#include <vector>

// Adds hits out of order and reads them back in two ways. Count gives the five accepted, while
// Marked sorts and joins them: 10..13, 11..15 and 15..16 become offset 10, length 6. A negative
// offset or a zero length is refused.
TEST(HitStore, MarkedHitsAreSortedAndMerged) {
    HitStore store;
    EXPECT_TRUE(store.Add(10, 3));
    EXPECT_TRUE(store.Add(0, 2));
    EXPECT_TRUE(store.Add(11, 4)); // overlaps 10..13
    EXPECT_TRUE(store.Add(15, 1)); // touches 11..15
    EXPECT_TRUE(store.Add(20, 2));
    EXPECT_FALSE(store.Add(-1, 2));
    EXPECT_FALSE(store.Add(5, 0));
    EXPECT_EQ(store.Count(), 5u);
    std::vector<ViewerHit> marked = store.Marked();
    ASSERT_EQ(marked.size(), 3u);
    EXPECT_EQ(marked[0].offset, 0);
    EXPECT_EQ(marked[0].length, 2u);
    EXPECT_EQ(marked[1].offset, 10);
    EXPECT_EQ(marked[1].length, 6u);
    EXPECT_EQ(marked[2].offset, 20);
}

#endif
