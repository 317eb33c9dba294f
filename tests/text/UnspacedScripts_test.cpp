// The scripts written without spaces against Scripts.txt and ScriptExtensions.txt read here.
#include "text/UnspacedScripts.h"
#include "reference/Scripts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Compares the script table with a reference database over the whole code space, then checks
// chosen code points by hand. The two tests ask different functions: this one
// IsUnspacedScriptCodePoint, which goes by script alone, and the other IsUnspacedCodePoint, which
// also requires a word character. The database's error text is asserted empty before its table is
// indexed. Up to ten differing code points are gathered into one string, so an empty string means
// full agreement.
TEST(UnspacedScriptTable, EveryCodePointFollowsItsScript) {
    const reference::UnspacedScripts& database = reference::SystemUnspacedScripts();
    ASSERT_TRUE(database.error.empty()) << database.error;
    std::string wrong;
    int count = 0;
    for (uint32_t cp = 0; cp < 0x110000; ++cp) {
        if (IsUnspacedScriptCodePoint(cp) != database.of[cp] && ++count <= 10) {
            char text[16];
            std::snprintf(text, sizeof text, " U+%04X", static_cast<unsigned>(cp));
            wrong += text;
        }
    }
    EXPECT_EQ(wrong, "") << "script differs from the database at";
}

// Anchors that hold whatever the database: the shared marks the extensions decide, the
// punctuation that separates, and scripts that use spaces.
TEST(UnspacedScriptTable, KnownCodePoints) {
    // The Common and Inherited rows show why the script property alone does not decide: U+30FC and
    // U+3099 count because they are used with kana alone, while U+0301 may follow a letter of any
    // script. U+3001 and U+30FB are false as punctuation, although they appear in such text.
    // Hangul is false because it is written with spaces.
    const struct {
        uint32_t cp;
        bool unspaced; // IsUnspacedCodePoint: a word character of these scripts
        const char* what;
    } cases[] = {
        {0x4E00, true, "CJK unified ideograph one (Han)"},
        {0x3042, true, "hiragana a"},
        {0x30A2, true, "katakana a"},
        {0x30FC, true, "prolonged sound mark (Common, used with kana alone)"},
        {0xFF70, true, "halfwidth prolonged sound mark (Common)"},
        {0x3005, true, "ideographic iteration mark (Han)"},
        {0x309D, true, "hiragana iteration mark"},
        {0x3099, true, "combining voiced sound mark (Inherited, used with kana alone)"},
        {0x3001, false, "ideographic comma (punctuation, also of Hangul and Yi)"},
        {0x3002, false, "ideographic full stop"},
        {0x30FB, false, "katakana middle dot (punctuation)"},
        {0x0E01, true, "Thai ko kai"},
        {0x0E2F, true, "Thai paiyannoi (a letter)"},
        {0x0E81, true, "Lao ko"},
        {0x1780, true, "Khmer ka"},
        {0x1000, true, "Myanmar ka"},
        {0x1040, true, "Myanmar digit zero"},
        {0x20000, true, "CJK extension B"},
        {0xAC00, false, "Hangul syllable (written with spaces)"},
        {0x0041, false, "Latin A"},
        {0xFF10, false, "fullwidth digit zero (Common)"},
        {0x3000, false, "ideographic space"},
        {0x0301, false, "combining acute accent (Inherited, any script)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsUnspacedCodePoint(c.cp), c.unspaced) << c.what;
    }
}

} // namespace
