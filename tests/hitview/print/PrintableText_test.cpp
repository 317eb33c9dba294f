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

// What show writes of a document's text: its lines and tabs as they are, nothing a terminal
// would act on (an escape sequence, a bell, a C1 control, a return that overwrites a line).
TEST(HitviewPrintable, DocumentTextForATerminal) {
    struct Case {
        std::string bytes;
        const char* shown;
    };
    const Case cases[] = {
        {"two\tcolumns\nand lines\r\n", "two\tcolumns\nand lines\r\n"},
        {"\x1b]0;owned\x07title", "\\x1b]0;owned\\x07title"},
        {"\x1b[2Jclear", "\\x1b[2Jclear"},
        {"\x1b]52;c;b3duZWQ=\x07", "\\x1b]52;c;b3duZWQ=\\x07"},
        {"safe\rforged", "safe\\rforged"},
        {"end\r", "end\\r"},
        {std::string("nul\0", 4), "nul\\x00"},
        {"\xC2\x9B"
         "2J \xC2\xA0",
         "\\u009b2J \xC2\xA0"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"8-bit caf\xE9", "8-bit caf\xE9"},
        {"del\x7f", "del\\x7f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        std::string shown;
        AppendTerminalText(shown, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(shown, c.shown);
    }
}
