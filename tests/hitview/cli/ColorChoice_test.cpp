// When show colours its marks: asked for, or on a terminal that is not dumb and without
// NO_COLOR.
#include <gtest/gtest.h>

#include "cli/ColorChoice.h"
#include "hitview/HitviewRun.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// The far side of a new pseudo-terminal, as a stream; null when none can be had.
std::FILE* OpenTerminal(int& controller) {
    controller = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (controller < 0 || ::grantpt(controller) != 0 || ::unlockpt(controller) != 0) {
        return nullptr;
    }
    return std::fopen(::ptsname(controller), "w");
}

} // namespace

TEST(ColorChoice, AskedForOrLeftToTheTerminal) {
    int controller = -1;
    std::FILE* terminal = OpenTerminal(controller);
    ASSERT_NE(terminal, nullptr) << "a pseudo-terminal";
    std::FILE* file = std::tmpfile();
    struct Case {
        const char* name;
        const char* mode;
        bool onTerminal;
        const char* term;
        const char* noColor;
        bool color;
    };
    const Case cases[] = {
        {"always, into a file", "always", false, nullptr, "1", true},
        {"never, on a terminal", "never", true, "xterm", nullptr, false},
        {"auto on a terminal", "auto", true, "xterm", nullptr, true},
        {"auto into a file", "auto", false, "xterm", nullptr, false},
        {"auto on a dumb terminal", "auto", true, "dumb", nullptr, false},
        {"auto without TERM", "auto", true, nullptr, nullptr, false},
        {"auto with NO_COLOR", "auto", true, "xterm", "1", false},
        {"auto with NO_COLOR empty", "auto", true, "xterm", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment environment({{"TERM", c.term}, {"NO_COLOR", c.noColor}});
        EXPECT_EQ(ColorWanted(c.mode, c.onTerminal ? terminal : file), c.color);
    }
    std::fclose(file);
    std::fclose(terminal);
    ::close(controller);
}
