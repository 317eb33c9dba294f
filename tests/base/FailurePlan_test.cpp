// The failure plan every seam shares: which calls fail, and what is counted.
#include "base/FailurePlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// One plan and the calls it should refuse. The length of pattern also sets how many calls are
// made.
struct PlanCase {
    const char* name;
    FailurePlan plan;
    const char* pattern; // one letter per call: x fails, . passes
};

TEST(FailurePlan, FailsTheCallsItNames) {
    const PlanCase cases[] = {
        {"no plan", {0, false}, "......"},
        {"a negative call number is no plan", {-3, true}, "......"},
        {"only the third", {3, false}, "..x..."},
        {"the third and every later one", {3, true}, "..xxxx"},
        {"the first and every later one", {1, true}, "xxxxxx"},
        {"a call never reached", {9, false}, "......"},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new seam for each case keeps the counts of the previous one out.
        FailureSeam seam;
        seam.Set(c.plan);
        std::string seen;
        for (size_t i = 0; c.pattern[i]; ++i) {
            // Fails both counts the call and answers for it. Plan {3, true} over six calls gives
            // "..xxxx", so Calls is 6 and Injected is 4.
            seen += seam.Fails() ? 'x' : '.';
        }
        EXPECT_EQ(seen, c.pattern);
        EXPECT_EQ(seam.Calls(), static_cast<long>(seen.size()));
        EXPECT_EQ(seam.Injected(), static_cast<long>(std::count(seen.begin(), seen.end(), 'x')));
    }
}

TEST(FailurePlan, ANewPlanCountsFromOneAgain) {
    FailureSeam seam;
    seam.Set({2, false});
    EXPECT_FALSE(seam.Fails());
    EXPECT_TRUE(seam.Fails());
    // Setting the same plan again restarts the numbering. If it ran on, the next calls would be
    // the third and fourth, and neither would fail.
    seam.Set({2, false});
    EXPECT_EQ(seam.Calls(), 0);
    EXPECT_EQ(seam.Injected(), 0);
    EXPECT_FALSE(seam.Fails());
    EXPECT_TRUE(seam.Fails());
    seam.Reset();
    EXPECT_FALSE(seam.Fails());
    EXPECT_FALSE(seam.Fails());
    EXPECT_EQ(seam.Injected(), 0);
}

} // namespace
