// The generated folds against the model's reading of CaseFolding.txt and UnicodeData.txt, over
// every code point and every Windows-1252 byte, in each of the three folds.
#include "text/Folding.h"
#include "reference/Folding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Holds FoldText to a reference model and to hand-written words. The exhaustive tests walk kFolds,
// where each row pairs the flags given to FoldText with the matching options for the model, so
// both sides fold the same way. Folded carries text through FoldText, while FoldDataError is
// asserted empty first because the expected values come from the model's data. The last test calls
// FoldText directly, since it needs an output buffer that is too small.
struct Fold {
    unsigned flags;
    reference::FoldOptions options;
    const char* name;
};

const Fold kFolds[] = {
    {kFoldCase, {true, false, false}, "case"},
    {kFoldAccents, {false, true, false}, "accents"},
    {kFoldCase | kFoldAccents, {true, true, false}, "both"},
};

std::string Folded(const std::string& text, FoldReading reading, unsigned flags) {
    // Sized by the promised worst growth, so the check of whole below also tests kFoldGrowth: a
    // form that grows more than that fails here.
    std::string out(text.size() * kFoldGrowth, '\0');
    bool whole = false;
    const size_t length =
        FoldText(reinterpret_cast<const unsigned char*>(text.data()), text.size(), reading, flags,
                 reinterpret_cast<unsigned char*>(&out[0]), out.size(), &whole);
    EXPECT_TRUE(whole);
    out.resize(length);
    return out;
}

TEST(Folding, EveryCodePointFoldsAsTheUnicodeFilesSay) {
    ASSERT_EQ(reference::FoldDataError(), "");
    for (const Fold& fold : kFolds) {
        int mismatches = 0;
        for (char32_t cp = 0; cp < 0x110000; ++cp) {
            // Surrogates are no scalar values and have no well-formed UTF-8 to fold.
            if (cp >= 0xD800 && cp <= 0xDFFF) {
                continue;
            }
            const std::string text = reference::ToUtf8(std::u32string(1, cp));
            const std::string expected =
                reference::ToUtf8(reference::FoldCodePoints(std::u32string(1, cp), fold.options));
            const std::string got = Folded(text, FoldReading::Utf8, fold.flags);
            // The count rises on each mismatch but only the first five are printed: with 7 wrong,
            // five code points are named and the check after the loop reports 7.
            if (got != expected && ++mismatches <= 5) {
                ADD_FAILURE() << fold.name << " fold of U+" << std::hex
                              << static_cast<uint32_t>(cp);
            }
        }
        EXPECT_EQ(mismatches, 0) << fold.name;
    }
}

TEST(Folding, EveryWindows1252ByteFoldsAsItsCharacter) {
    ASSERT_EQ(reference::FoldDataError(), "");
    for (const Fold& fold : kFolds) {
        for (unsigned byte = 0x01; byte < 0x100; ++byte) {
            const std::string text(1, static_cast<char>(byte));
            const std::string expected =
                reference::FoldedKey(text, reference::Reading::Windows1252, fold.options);
            EXPECT_EQ(Folded(text, FoldReading::Windows1252, fold.flags), expected)
                << fold.name << " byte " << byte;
            // In UTF-8 a byte that begins no sequence reads the same.
            if (byte >= 0x80) {
                EXPECT_EQ(Folded(text, FoldReading::Utf8, fold.flags), expected) << byte;
            }
        }
    }
}

TEST(Folding, WordsOfSeveralScriptsFold) {
    struct Case {
        const char* text;
        unsigned flags;
        const char* folded;
    };
    // Final sigma folds to the ordinary one, and İ becomes i plus a combining dot, which the
    // accent fold then drops. The last row ends in a lone 0xE9, which is read as Windows-1252 and
    // comes out as UTF-8.
    const Case cases[] = {
        {"Straße", kFoldCase, "strasse"},
        {"STRASSE", kFoldCase, "strasse"},
        {"ΣΊΣΥΦΟΣ", kFoldCase, "σίσυφοσ"},
        {"σίσυφος", kFoldCase, "σίσυφοσ"},
        {"σίσυφος", kFoldCase | kFoldAccents, "σισυφοσ"},
        {"Ångström", kFoldCase | kFoldAccents, "angstrom"},
        {"Ångström", kFoldAccents, "Angstrom"},
        {"café", kFoldAccents, "cafe"},
        {"cafe\xCC\x81", kFoldAccents, "cafe"},
        {"ПРИВЕТ", kFoldCase, "привет"},
        {"ЁЛКА", kFoldCase | kFoldAccents, "елка"},
        {"İstanbul", kFoldCase, "i\xCC\x87stanbul"},
        {"İstanbul", kFoldCase | kFoldAccents, "istanbul"},
        {"ılık", kFoldCase, "ılık"},
        {"caf\xE9", kFoldCase, "café"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Folded(c.text, FoldReading::Utf8, c.flags), c.folded) << c.text;
    }
}

TEST(Folding, AFormThatDoesNotFitIsLeftOutWhole) {
    const std::string text = "aß";
    unsigned char out[8] = {};
    bool whole = true;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
    // The text folds to "ass". With room for 2, the a takes one byte and "ss" needs two, so the
    // length is 1 and not a half-written 2; room for 3 fits exactly.
    EXPECT_EQ(FoldText(bytes, text.size(), FoldReading::Utf8, kFoldCase, out, 2, &whole), 1u);
    EXPECT_FALSE(whole);
    EXPECT_EQ(FoldText(bytes, text.size(), FoldReading::Utf8, kFoldCase, out, 3, &whole), 3u);
    EXPECT_TRUE(whole);
}

} // namespace
