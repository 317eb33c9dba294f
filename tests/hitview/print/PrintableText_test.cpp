// Bytes made safe to print on a terminal.
#include <gtest/gtest.h>

#include "print/PrintableText.h"

#include <string>

TEST(HitviewPrintable, NothingTheTerminalWouldActOn) {
    struct Case {
        std::string bytes;
        const char* shown;
    };
    const Case cases[] = {
        {"report.txt", "report.txt"},
        {"a\nb\r\tc", "a\\nb\\r\\tc"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"del\x7f", "del\\x7f"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"caf\xE9", "caf\\xe9"},
        {"\xC2\x9B"
         "2J",
         "\\u009b2J"},
        {"\xC2\xA0", "\xC2\xA0"},
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"}, // a surrogate is no UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(Printable(c.bytes), c.shown);
    }
}
