// UTF-8 validity: the forms that are not UTF-8, and a text cut inside its last character;
// the encoder, read back by the strict decoder.
#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(Utf8, StrictFormsAndCutEnds) {
    struct Case {
        const char* name;
        std::string text;
        bool valid;
        bool validAsStart; // the beginning of a longer text
    };
    const Case cases[] = {
        {"empty", "", true, true},
        {"ASCII with a zero byte", std::string("a\0b", 3), true, true},
        {"two bytes", "caf\xC3\xA9", true, true},
        {"lowest two-byte form", "\xC2\x80", true, true},
        {"overlong two bytes", "\xC1\xBF", false, false},
        {"overlong three bytes", "\xE0\x9F\xBF", false, false},
        {"lowest three-byte form", "\xE0\xA0\x80", true, true},
        {"surrogate", "\xED\xA0\x80", false, false},
        {"last below the surrogates", "\xED\x9F\xBF", true, true},
        {"highest code point", "\xF4\x8F\xBF\xBF", true, true},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false, false},
        {"lead byte 0xF5", "\xF5\x80\x80\x80", false, false},
        {"lone continuation byte", "a\x80", false, false},
        {"continuation missing before ASCII",
         "\xC3"
         "A",
         false, false},
        {"cut after two of three bytes", "ab\xE2\x82", false, true},
        {"cut after the lead of four", "\xF0", false, true},
        {"cut, and its second byte out of range", "\xE0\x80", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidUtf8(c.text.data(), c.text.size()), c.valid);
        EXPECT_EQ(IsValidUtf8(c.text.data(), c.text.size(), true), c.validAsStart);
    }
}

TEST(Utf8, SequenceLengthCountsOnlyWholeSequences) {
    const unsigned char euro[] = {0xE2, 0x82, 0xAC, 'x'};
    EXPECT_EQ(Utf8SequenceLength(euro, 4), 3u);
    EXPECT_EQ(Utf8SequenceLength(euro, 2), 0u) << "cut by the length";
    EXPECT_EQ(Utf8SequenceLength(euro + 3, 1), 0u) << "ASCII is no sequence";
    EXPECT_EQ(Utf8SequenceLength(euro + 1, 3), 0u) << "a continuation byte begins none";
}

// Every scalar value is written in the one form the strict decoder reads back, at the length
// of its range; what no text may hold is written as the replacement character.
TEST(Utf8, EncoderWritesWhatTheDecoderReadsBack) {
    int wrong = 0;
    for (uint32_t cp = 0; cp <= 0x10FFFF && wrong < 10; ++cp) {
        const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
        std::string out;
        AppendUtf8(out, cp);
        const uint32_t expected = surrogate ? 0xFFFD : cp;
        const size_t length = expected < 0x80      ? 1
                              : expected < 0x800   ? 2
                              : expected < 0x10000 ? 3
                                                   : 4;
        uint32_t decoded = 0;
        const int read =
            DecodeUtf8(reinterpret_cast<const unsigned char*>(out.data()), out.size(), &decoded);
        if (out.size() != length || read != int(length) || decoded != expected) {
            ++wrong;
            ADD_FAILURE() << std::hex << "U+" << cp << " written in " << out.size()
                          << " bytes, read back as U+" << decoded;
        }
    }
    for (uint32_t past : {0x110000u, 0xFFFFFFFFu}) {
        std::string out;
        AppendUtf8(out, past);
        EXPECT_EQ(out, "\xEF\xBF\xBD") << std::hex << past;
    }
}

} // namespace
