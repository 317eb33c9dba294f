// A hit sink that observes: each hit reaches it and is kept for marking as well; a sink that
// does not observe still takes the hits instead, as it always did.
#ifdef TQ_HAVE_VIEWER

#include <gtest/gtest.h>

#include "viewer/ViewerDocument.h"

#include <vector>

namespace {

void CountHit(void* context, int64_t, uint32_t, const char*) {
    ++*static_cast<int*>(context);
}

TEST(HitSinkObserves, AnObservingSinkLeavesTheHitsKept) {
    for (bool observes : {false, true}) {
        SCOPED_TRACE(observes ? "observing" : "taking");
        int sunk = 0;
        ViewerDocument document{ViewerConfig()};
        document.SetHitSink(CountHit, &sunk);
        document.SetHitSinkObserves(observes);
        document.AddHit(4, 2);
        document.AddHit(10, 3);
        document.AddHit(-1, 3); // no hit: neither sunk nor kept
        EXPECT_EQ(sunk, 2);
        EXPECT_EQ(document.Hits().Count(), observes ? 2u : 0u);
    }
}

} // namespace

#endif
