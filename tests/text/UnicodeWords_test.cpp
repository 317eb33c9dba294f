// Unicode word characters against the Unicode Character Database read here, Windows-1252
// against the system's charmap, and strict UTF-8 decoding.
#include "text/UnicodeWords.h"
#include "text/Utf8.h"
#include "reference/UnicodeData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using reference::Categories;
using reference::IsWordCategory;
using reference::kCodeSpace;

// Checks word classification, Windows-1252 decoding and strict UTF-8 decoding, each both
// exhaustively and with hand-picked cases. The word and Windows-1252 tests compare with reference
// tables, whose error text is asserted empty before they are indexed. The UTF-8 tests send their
// input through Decode, which makes an overread detectable. Encode and IsScalarValue supply the
// opposite direction: one test encodes each scalar value and decodes it, another decodes arbitrary
// bytes and encodes the result again.
const Categories& Database() {
    return reference::SystemCategories();
}

// Pads to four digits and grows beyond that: 0x41 gives U+0041, and the largest value, U+FFFFFFFF,
// takes ten characters and a terminator, within the 16.
std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(value));
    return text;
}

TEST(UnicodeWordTable, EveryCodePointFollowsItsGeneralCategory) {
    const Categories& database = Database();
    ASSERT_TRUE(database.error.empty()) << database.error;
    std::vector<std::string> wrong;
    for (uint32_t cp = 0; cp < kCodeSpace; ++cp) {
        // The size limit only bounds the report. The first ten differences are kept with their
        // category, and a single one is enough to fail the test.
        if (IsWordCodePoint(cp) != IsWordCategory(database.of[cp]) && wrong.size() < 10) {
            wrong.push_back(Hex(cp) + " (" + database.of[cp] + ")");
        }
    }
    std::string list;
    for (const std::string& each : wrong) {
        list += " " + each;
    }
    EXPECT_TRUE(wrong.empty()) << "word class differs from the general category at" << list;
}

// Anchors that do not depend on reading the database: the ends of its ranges, each category
// class, and code points that the byte rules of plain text treat otherwise.
TEST(UnicodeWordTable, KnownCodePoints) {
    // The last two rows lie past the code space, where the loop over the database does not go; the
    // function must answer false there and not index beyond its data.
    const struct {
        uint32_t cp;
        bool word;
        const char* what;
    } cases[] = {
        {0x41, true, "Latin capital A (Lu)"},
        {0x5F, false, "low line (Pc)"},
        {0xA0, false, "no-break space (Zs)"},
        {0xAD, false, "soft hyphen (Cf)"},
        {0xBD, true, "vulgar fraction one half (No)"},
        {0xE9, true, "e with acute (Ll)"},
        {0x301, true, "combining acute accent (Mn)"},
        {0x378, false, "unassigned in Greek"},
        {0x663, true, "Arabic-Indic digit three (Nd)"},
        {0x200D, false, "zero width joiner (Cf)"},
        {0x2019, false, "right single quotation mark (Pf)"},
        {0x20AC, false, "euro sign (Sc)"},
        {0x2160, true, "Roman numeral one (Nl)"},
        {0x3000, false, "ideographic space (Zs)"},
        {0x4E00, true, "first CJK unified ideograph (range start)"},
        {0x9FFF, true, "last CJK unified ideograph (range end)"},
        {0xAC00, true, "first Hangul syllable"},
        {0xD7A3, true, "last Hangul syllable"},
        {0xD800, false, "first high surrogate"},
        {0xDFFF, false, "last low surrogate"},
        {0xE000, false, "first private use"},
        {0xFFFF, false, "noncharacter"},
        {0x1F600, false, "grinning face (So)"},
        {0x20000, true, "CJK extension B start"},
        {0xE0100, true, "variation selector 17 (Mn)"},
        {0xE01EF, true, "variation selector 256 (Mn), the last word character"},
        {0xE01F0, false, "unassigned after the variation selectors"},
        {0xF0000, false, "plane 15 private use"},
        {0x10FFFD, false, "last private use"},
        {0x10FFFF, false, "last code point"},
        {0x110000, false, "past the code space"},
        {0xFFFFFFFF, false, "largest 32-bit value"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsWordCodePoint(c.cp), c.word) << Hex(c.cp) << " " << c.what;
    }
}

// Fails at compile time if the function stops being constexpr. Greek alpha is a letter, the em
// dash is punctuation.
static_assert(IsWordCodePoint(0x3B1) && !IsWordCodePoint(0x2014), "usable in constant expressions");

TEST(UnicodeWindows1252, EveryByteDecodesAsTheCharmapHasIt) {
    const reference::Charmap& read = reference::SystemWindows1252();
    ASSERT_TRUE(read.error.empty()) << read.error;
    const std::vector<long>& charmap = read.codePoints;
    const Categories& database = Database();
    ASSERT_TRUE(database.error.empty()) << database.error;

    std::vector<unsigned> undefined;
    for (unsigned byte = 0; byte < 256; ++byte) {
        auto b = static_cast<unsigned char>(byte);
        // A negative entry marks a byte the charmap leaves undefined. Such a byte is expected to
        // decode to its own value, so 0x81 becomes U+0081.
        uint32_t expected = charmap[byte] < 0 ? byte : static_cast<uint32_t>(charmap[byte]);
        if (charmap[byte] < 0) {
            undefined.push_back(byte);
        }
        EXPECT_EQ(Windows1252ToCodePoint(b), expected) << "byte " << byte;
        EXPECT_EQ(IsWindows1252WordByte(b), IsWordCategory(database.of[expected]))
            << "byte " << byte << " decodes to " << Hex(expected) << " (" << database.of[expected]
            << ")";
        // Ties the byte test to the code point test directly, so the two cannot drift apart for a
        // byte even if the reference table changes.
        EXPECT_EQ(IsWindows1252WordByte(b), IsWordCodePoint(Windows1252ToCodePoint(b)))
            << "byte " << byte;
    }
    // Pins the bytes that took the fallback above. Without this, a charmap with more gaps would
    // quietly lower the test to comparing bytes with themselves.
    EXPECT_EQ(undefined, (std::vector<unsigned>{0x81, 0x8D, 0x8F, 0x90, 0x9D}))
        << "the charmap leaves other bytes undefined than Windows-1252 does";
}

TEST(UnicodeWindows1252, QuotesAndDashesSeparateLettersJoin) {
    // Bytes 0x80 to 0x9F mostly map far from their own value, as 0x80 does to U+20AC, while those
    // from 0xA0 up keep it. 0x8D is one of the undefined bytes and stays U+008D, a control and no
    // word character.
    const struct {
        unsigned char byte;
        uint32_t cp;
        bool word;
    } cases[] = {
        {0x80, 0x20AC, false}, {0x8A, 0x160, true},   {0x8D, 0x8D, false}, {0x91, 0x2018, false},
        {0x93, 0x201C, false}, {0x96, 0x2013, false}, {0x9F, 0x178, true}, {0xAA, 0xAA, true},
        {0xB2, 0xB2, true},    {0xB5, 0xB5, true},    {0xD7, 0xD7, false}, {0xFF, 0xFF, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Windows1252ToCodePoint(c.byte), c.cp) << "byte " << unsigned(c.byte);
        EXPECT_EQ(IsWindows1252WordByte(c.byte), c.word) << "byte " << unsigned(c.byte);
    }
}

// Decodes exactly `available` bytes placed at the end of a heap block, so that reading
// further is caught by the address sanitizer.
int Decode(const unsigned char* bytes, size_t available, uint32_t* cp) {
    constexpr size_t kHeld = 8;
    // One block serves all calls, which matters for the loops over the whole code space. Bytes
    // left by an earlier call can only lie before start, outside what the decoder is given.
    static const std::unique_ptr<unsigned char[]> block(new unsigned char[kHeld]);
    // A longer case would make the subtraction below wrap and put start outside the block. The -1
    // matches no expected length, so the caller's check fails too.
    if (available > kHeld) {
        ADD_FAILURE() << "case longer than " << kHeld << " bytes";
        return -1;
    }
    // The last byte given is the last of the block: 3 bytes start at offset 5 and fill 5 to 7, and
    // a fourth read would leave the block. With 0 available, start is the block's end and even one
    // read is out of bounds.
    unsigned char* start = block.get() + kHeld - available;
    std::copy(bytes, bytes + available, start);
    return DecodeUtf8(start, available, cp);
}

TEST(UnicodeDecodeUtf8, Cases) {
    // Lies outside the code space, so no correct decode can produce it. Finding it afterwards
    // shows that a rejected sequence left the output alone.
    constexpr uint32_t kUntouched = 0xDEADBEEF;
    // A length of 0 means rejected, and cp is then ignored. Some accepted rows carry extra bytes,
    // which must not change the length: C3 A9 41 is 2 bytes long.
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
        int length;
        uint32_t cp;
    } cases[] = {
        {"NUL", {0x00}, 1, 0x00},
        {"ASCII letter", {0x41, 0x80}, 1, 0x41},
        {"DEL", {0x7F}, 1, 0x7F},
        {"lowest two-byte", {0xC2, 0x80}, 2, 0x80},
        {"e acute, then more", {0xC3, 0xA9, 0x41}, 2, 0xE9},
        {"highest two-byte", {0xDF, 0xBF}, 2, 0x7FF},
        {"lowest three-byte", {0xE0, 0xA0, 0x80}, 3, 0x800},
        {"euro sign", {0xE2, 0x82, 0xAC}, 3, 0x20AC},
        {"last before the surrogates", {0xED, 0x9F, 0xBF}, 3, 0xD7FF},
        {"first after the surrogates", {0xEE, 0x80, 0x80}, 3, 0xE000},
        {"highest three-byte", {0xEF, 0xBF, 0xBF}, 3, 0xFFFF},
        {"lowest four-byte", {0xF0, 0x90, 0x80, 0x80}, 4, 0x10000},
        {"grinning face", {0xF0, 0x9F, 0x98, 0x80}, 4, 0x1F600},
        {"highest code point", {0xF4, 0x8F, 0xBF, 0xBF}, 4, 0x10FFFF},

        {"overlong NUL", {0xC0, 0x80}, 0, 0},
        {"overlong two-byte DEL", {0xC1, 0xBF}, 0, 0},
        {"overlong three-byte", {0xE0, 0x80, 0x80}, 0, 0},
        {"overlong three-byte, highest", {0xE0, 0x9F, 0xBF}, 0, 0},
        {"overlong four-byte", {0xF0, 0x80, 0x80, 0x80}, 0, 0},
        {"overlong four-byte, highest", {0xF0, 0x8F, 0xBF, 0xBF}, 0, 0},
        {"first high surrogate", {0xED, 0xA0, 0x80}, 0, 0},
        {"last low surrogate", {0xED, 0xBF, 0xBF}, 0, 0},
        {"just past U+10FFFF", {0xF4, 0x90, 0x80, 0x80}, 0, 0},
        {"F5 lead", {0xF5, 0x80, 0x80, 0x80}, 0, 0},
        {"F7 lead, largest 21-bit value", {0xF7, 0xBF, 0xBF, 0xBF}, 0, 0},
        {"five-byte form", {0xF8, 0x88, 0x80, 0x80, 0x80}, 0, 0},
        {"FF", {0xFF, 0x80, 0x80, 0x80}, 0, 0},

        {"empty", {}, 0, 0},
        {"two-byte cut after its lead", {0xC3}, 0, 0},
        {"three-byte cut after two", {0xE2, 0x82}, 0, 0},
        {"four-byte cut after three", {0xF0, 0x9F, 0x98}, 0, 0},
        {"four-byte cut after its lead", {0xF0}, 0, 0},

        {"stray continuation 80", {0x80, 0x41}, 0, 0},
        {"stray continuation BF", {0xBF}, 0, 0},
        {"two-byte lead before ASCII", {0xC3, 0x41}, 0, 0},
        {"two-byte lead before a lead", {0xC3, 0xC3, 0xA9}, 0, 0},
        {"three-byte, second byte ASCII", {0xE2, 0x28, 0xA1}, 0, 0},
        {"three-byte, third byte ASCII", {0xE2, 0x82, 0x28}, 0, 0},
        {"four-byte, last byte ASCII", {0xF0, 0x9F, 0x98, 0x41}, 0, 0},
        {"four-byte, last byte a lead", {0xF0, 0x9F, 0x98, 0xF0}, 0, 0},
    };
    for (const auto& c : cases) {
        uint32_t cp = kUntouched;
        EXPECT_EQ(Decode(c.bytes.data(), c.bytes.size(), &cp), c.length) << c.what;
        // On rejection the output must still hold the marker; on success, the decoded value.
        EXPECT_EQ(cp, c.length ? c.cp : kUntouched) << c.what;
    }
}

TEST(UnicodeDecodeUtf8, LeadBytesThatBeginNothing) {
    // C0 and C1 could only begin overlong forms, F5 and above would exceed U+10FFFF or belong to
    // no form, and 80 to BF are continuation bytes.
    std::vector<unsigned> leads = {0xC0, 0xC1};
    for (unsigned lead = 0xF5; lead <= 0xFF; ++lead) {
        leads.push_back(lead);
    }
    for (unsigned lead = 0x80; lead <= 0xBF; ++lead) {
        leads.push_back(lead);
    }
    for (unsigned lead : leads) {
        // These are the bottom, a middle value and the top of the continuation range. All bytes
        // after the lead are therefore continuations, so the lead alone must cause the rejection.
        for (unsigned next : {0x80u, 0x8Fu, 0xBFu}) {
            uint32_t cp = 0;
            const unsigned char bytes[4] = {static_cast<unsigned char>(lead),
                                            static_cast<unsigned char>(next), 0x80, 0x80};
            EXPECT_EQ(Decode(bytes, sizeof bytes, &cp), 0) << "lead " << lead << " next " << next;
        }
    }
}

// The bytes of a code point below U+110000 in UTF-8's form, surrogates too; their count.
size_t Encode(uint32_t cp, unsigned char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<unsigned char>(cp);
        return 1;
    }
    size_t length = cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    // Indexed by sequence length; entries 0 and 1 are placeholders, as one-byte forms have already
    // returned.
    static const unsigned char kLeadMark[5] = {0, 0, 0xC0, 0xE0, 0xF0};
    // Fills from the last byte back, taking six bits each time, and leaves the top bits for the
    // lead. U+20AC has length 3: AC is written, then 82, and the remaining 2 joins E0 to give E2.
    for (size_t i = length - 1; i > 0; --i, cp >>= 6) {
        out[i] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    }
    out[0] = static_cast<unsigned char>(kLeadMark[length] | cp);
    return length;
}

// Encode gives surrogates a three-byte form without complaint, so callers that need well-formed
// UTF-8 must ask here first.
bool IsScalarValue(uint32_t cp) {
    return cp < kCodeSpace && (cp < 0xD800 || cp > 0xDFFF);
}

// Every scalar value decodes from its encoding, whatever follows, and not from any cut of it.
TEST(UnicodeDecodeUtf8, EveryScalarValueRoundTrips) {
    int wrong = 0;
    for (uint32_t cp = 0; cp < kCodeSpace && wrong < 10; ++cp) {
        if (!IsScalarValue(cp)) {
            continue;
        }
        // Room for the longest form, four bytes, and the one that follows it.
        unsigned char bytes[5];
        size_t length = Encode(cp, bytes);
        // A continuation byte is the hardest follower: a decoder that judged length by counting
        // continuations instead of by the lead would take it in.
        bytes[length] = 0x80;
        uint32_t decoded = 0;
        int got = Decode(bytes, length + 1, &decoded);
        bool ok = got == static_cast<int>(length) && decoded == cp;
        // Covers each shorter prefix, the empty one included. For a three-byte form the cuts are
        // 0, 1 and 2 bytes, and each must be rejected.
        for (size_t cut = 0; cut < length; ++cut) {
            ok = ok && Decode(bytes, cut, &decoded) == 0;
        }
        if (!ok) {
            ++wrong;
            ADD_FAILURE() << Hex(cp) << " decoded to length " << got << ", " << Hex(decoded);
        }
    }
}

// Whatever the first two bytes, an accepted sequence is the one encoding of a scalar value:
// with the round trip above, the decoder accepts exactly the well-formed sequences.
TEST(UnicodeDecodeUtf8, AcceptsOnlyTheEncodingOfAScalarValue) {
    // The tails try both ends of the continuation range and the values just outside it, 7F and C0,
    // with the bad byte in third or fourth place. With all pairs of first and second bytes that
    // makes 256 × 256 × 5 = 327,680 inputs.
    const unsigned char tails[][2] = {
        {0x80, 0x80}, {0xBF, 0xBF}, {0x80, 0xC0}, {0x41, 0x80}, {0xA0, 0x7F}};
    int wrong = 0;
    for (unsigned first = 0; first < 256 && wrong < 10; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
            for (const auto& tail : tails) {
                const unsigned char bytes[4] = {static_cast<unsigned char>(first),
                                                static_cast<unsigned char>(second), tail[0],
                                                tail[1]};
                uint32_t cp = 0;
                int length = Decode(bytes, sizeof bytes, &cp);
                // Rejection is fine here whatever the bytes; that valid sequences are accepted is
                // the round trip's concern.
                if (length == 0) {
                    continue;
                }
                // The lengths are compared before the bytes, which keeps std::equal within the
                // four encoded ones. If C1 BF were accepted as U+007F with length 2, Encode would
                // return 1 and expose the overlong form.
                unsigned char encoded[4] = {};
                bool canonical = IsScalarValue(cp) &&
                                 Encode(cp, encoded) == static_cast<size_t>(length) &&
                                 std::equal(encoded, encoded + length, bytes);
                if (!canonical) {
                    ++wrong;
                    ADD_FAILURE() << "accepted " << length << " bytes from " << first << " "
                                  << second << " " << unsigned(tail[0]) << " " << unsigned(tail[1])
                                  << " as " << Hex(cp);
                }
            }
        }
    }
}

} // namespace
