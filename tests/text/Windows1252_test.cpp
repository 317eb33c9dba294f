// The viewer's Windows-1252 in both directions, against the charmap of the system.
#ifdef TQ_HAVE_VIEWER

#include <gtest/gtest.h>

#include "text/Windows1252.h"
#include "reference/UnicodeData.h"

#include <cstdint>
#include <map>

namespace {

TEST(Windows1252, EveryByteReadsAsTheCharmapHasIt) {
    const reference::Charmap& read = reference::SystemWindows1252();
    ASSERT_TRUE(read.error.empty()) << read.error;
    for (unsigned byte = 0; byte < 256; ++byte) {
        const long mapped = read.codePoints[byte];
        const uint32_t expected = mapped < 0 ? 0xFFFD : uint32_t(mapped);
        EXPECT_EQ(Windows1252ToUnicode((unsigned char)byte), expected) << "byte " << byte;
    }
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

#endif
