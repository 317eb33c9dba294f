// The painted screen draws each document's text from its own encoding, never the system's
// code page.
#ifdef TQ_HAVE_VIEWER
#ifdef _WIN32

#include <gtest/gtest.h>

#include "viewer/win32/ViewerScreen.h"

#include <string>

// Passes WideText a table of byte strings, each with the flag that tells UTF-8 from Windows-1252,
// and compares the UTF-16 text it returns.
TEST(ViewerScreen, TextIsDrawnFromItsOwnEncoding) {
    struct Case {
        const char* name;
        std::string bytes;
        bool utf8;
        std::wstring expected;
    };
    // The four-byte UTF-8 character becomes the surrogate pair D83D DE00, while in Windows-1252
    // the single bytes 80 and 9C give U+20AC and U+0153.
    const Case cases[] = {
        {"UTF-8", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true,
         L"caf\u00E9 \u20AC \xD83D\xDE00"},
        {"Windows-1252", "caf\xE9 \x80 \x9C", false, L"caf\u00E9 \u20AC \u0153"},
        {"Windows-1252 is not the system's code page", "\xA4\x8A", false, L"\u00A4\u0160"},
        {"a byte that is no UTF-8",
         "a\xFF"
         "b",
         true,
         L"a\uFFFD"
         L"b"},
        {"nothing", "", true, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WideText(c.bytes, c.utf8), c.expected);
    }
}

#endif
#endif
