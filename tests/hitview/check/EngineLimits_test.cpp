// What hitview refuses before the engine would: the engine's own sizes.
#include <gtest/gtest.h>

#include "check/EngineLimits.h"

#include <string>

TEST(HitviewEngineLimits, RefusedAtTheEnginesOwnSizes) {
    // Both strings are exactly as long as allowed, so one more character tips each over: the
    // refusals name 264 and 260, which puts the limits at 263 and 259.
    std::string name(kEngineHighlightPathLimit, 'h');
    std::string link(kEngineLinkLimit, 'l');
    EXPECT_EQ(EngineRefusal(name, link, link), "");
    EXPECT_NE(EngineRefusal(name + "h", "a", "a").find("highlight-file path is 264 characters"),
              std::string::npos);
    EXPECT_NE(EngineRefusal("a.hl", link + "l", "a").find("link (HREF) is 260 characters"),
              std::string::npos);
    EXPECT_NE(EngineRefusal("a.hl", "a", link + "l").find("document path"), std::string::npos);
    // PathRefusal holds its two paths to the same lengths.
    EXPECT_EQ(PathRefusal(name, link), "");
    EXPECT_NE(PathRefusal("a.hl", link + "l"), "");
}
