// Windows-1252 both ways, against the charmap of the system: each byte as it is kept and as
// it is shown, and each character back to its byte.
#include "text/Windows1252.h"

#include "reference/UnicodeData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace {

// The readings part only on the bytes the charmap leaves unassigned, each as its use needs:
// kept as the C1 control of the same number, so hitview's words in UTF-8 lose no byte of the
// document; shown as U+FFFD, so the viewer never draws a control as if it were text.
TEST(Windows1252, EveryByteReadsAsTheCharmapHasIt) {
    const reference::Charmap& read = reference::SystemWindows1252();
    ASSERT_TRUE(read.error.empty()) << read.error;
    std::vector<unsigned> unassigned;
    for (unsigned byte = 0; byte < 256; ++byte) {
        const long mapped = read.codePoints[byte];
        if (mapped < 0) {
            unassigned.push_back(byte);
        }
        const auto b = (unsigned char)byte;
        EXPECT_EQ(Windows1252ToUnicode(b), mapped < 0 ? 0xFFFD : uint32_t(mapped))
            << "shown, byte " << byte;
        EXPECT_EQ(Windows1252ToCodePoint(b), mapped < 0 ? byte : uint32_t(mapped))
            << "kept, byte " << byte;
    }
    EXPECT_EQ(unassigned, (std::vector<unsigned>{0x81, 0x8D, 0x8F, 0x90, 0x9D}))
        << "the charmap leaves other bytes unassigned than the table was written for";
}

// Each character of the page goes back to its byte; every other code point, the replacement
// character the unassigned bytes read as among them, has none.
TEST(Windows1252, EachCharacterOfThePageAndNoOtherHasAByte) {
    const reference::Charmap& read = reference::SystemWindows1252();
    ASSERT_TRUE(read.error.empty()) << read.error;
    std::map<uint32_t, int> byteOf;
    for (int byte = 0; byte < 256; ++byte) {
        if (read.codePoints[byte] >= 0) {
            byteOf[uint32_t(read.codePoints[byte])] = byte;
        }
    }
    ASSERT_EQ(byteOf.size(), 251u) << "the charmap leaves other bytes unassigned";
    auto expected = [&](uint32_t code) {
        auto found = byteOf.find(code);
        return found == byteOf.end() ? -1 : found->second;
    };
    for (uint32_t code = 0; code <= 0xFFFF; ++code) {
        ASSERT_EQ(UnicodeToWindows1252(code), expected(code)) << std::hex << "U+" << code;
    }
    // Past the Basic Multilingual Plane, also where the low bits are those of a character
    // of the page.
    for (uint32_t code : {0x10000u, 0x120ACu, 0x100E9u, 0x10FFFFu, 0x110000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(UnicodeToWindows1252(code), -1) << std::hex << "U+" << code;
    }
}

} // namespace
