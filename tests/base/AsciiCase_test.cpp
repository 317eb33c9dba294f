// ASCII letters and case: only A to Z and a to z fold, whatever the locale or the code page.
#include "base/AsciiCase.h"

#include <gtest/gtest.h>

namespace {

TEST(AsciiCase, OnlyTheAsciiLettersFold) {
    int letters = 0;
    // The counter is wider than a byte because an unsigned char would wrap from 255 to 0 and never
    // end the loop.
    for (unsigned value = 0; value < 256; ++value) {
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << value);
        const unsigned char c = static_cast<unsigned char>(value);
        const bool capital = c >= 'A' && c <= 'Z';
        const bool small = c >= 'a' && c <= 'z';
        letters += IsAsciiLetter(c);
        EXPECT_EQ(IsAsciiLetter(c), capital || small);
        // The two cases lie 32 apart: 'A' is 65 and 'a' is 97.
        EXPECT_EQ(AsciiLower(c), capital ? c + 32 : c);
        EXPECT_EQ(AsciiUpper(c), small ? c - 32 : c);
    }
    EXPECT_EQ(letters, 52);
}

TEST(AsciiCase, ComparisonsIgnoreOnlyAsciiCase) {
    EXPECT_TRUE(EqualNoCase("<xml>", "<XML>"));
    // These bytes also differ by exactly 32, so a fold that flips that bit without checking for a
    // letter would wrongly match them.
    EXPECT_FALSE(EqualNoCase("\xC1", "\xE1")) << "Latin-1 capital and small A acute";
    EXPECT_FALSE(EqualNoCase("ab", "abc"));
    EXPECT_FALSE(EqualNoCase("abc", "ab"));
    // The explicit length carries the comparison past the zero byte to the final letters.
    EXPECT_TRUE(EqualNoCase("A\0b", "a\0B", 3)) << "n bytes, zero bytes included";
    EXPECT_FALSE(EqualNoCase("A\0b", "a\0c", 3));
    EXPECT_TRUE(BeginsWithNoCase("FILE:///c:/x", "file:"));
    EXPECT_FALSE(BeginsWithNoCase("fil", "file:"));
    EXPECT_TRUE(BeginsWithNoCase("anything", ""));
}

} // namespace
