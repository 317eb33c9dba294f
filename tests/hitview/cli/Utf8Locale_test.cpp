// Whether the locale is UTF-8: the first of LC_ALL, LC_CTYPE and LANG that is set decides.
#include <gtest/gtest.h>

#include "cli/Utf8Locale.h"
#include "hitview/HitviewRun.h"

// Each row sets up its own environment and calls LocaleIsUtf8 again, so an answer kept from an
// earlier row would fail here.
TEST(Utf8Locale, TheFirstVariableSetDecides) {
    struct Case {
        const char* all;
        const char* ctype;
        const char* lang;
        bool utf8;
    };
    // An empty value counts as unset: with LC_ALL "" the UTF-8 LC_CTYPE decides, although LANG is
    // C.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false},         {nullptr, nullptr, "en_GB.UTF-8", true},
        {nullptr, nullptr, "de_DE.utf8", true},     {nullptr, nullptr, "C", false},
        {"C", "en_GB.UTF-8", "en_GB.UTF-8", false}, {"", "en_GB.UTF-8", "C", true},
        {nullptr, "POSIX", "en_GB.UTF-8", false},   {"fr_FR.ISO-8859-1", nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        // A null cannot go into a std::string, so "-" marks it, distinct from "".
        SCOPED_TRACE(std::string(c.all ? c.all : "-") + " " + (c.ctype ? c.ctype : "-") + " " +
                     (c.lang ? c.lang : "-"));
        ScopedEnvironment environment({{"LC_ALL", c.all}, {"LC_CTYPE", c.ctype}, {"LANG", c.lang}});
        EXPECT_EQ(LocaleIsUtf8(), c.utf8);
    }
}
