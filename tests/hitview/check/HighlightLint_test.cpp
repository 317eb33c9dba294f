// The lint of highlight files: the raw traps with their lines and the terms that can never match.
#include <gtest/gtest.h>

#include "check/HighlightLint.h"
#include "check/HighlightSummary.h"
#include "hitview/HitviewRun.h"

#include <tqxmlview.h>

#include <string>
#include <vector>

namespace {

// A warning counts when its line and a fragment of its message both agree, so the right words on
// the wrong line still fail a case. Further warnings in the list are ignored, because one short
// text can set off several traps at once.
bool HasWarning(const std::vector<LintWarning>& warnings, int line, const std::string& phrase) {
    for (const LintWarning& warning : warnings) {
        if (warning.line == line && warning.message.find(phrase) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Lays the whole list out as failure output, one "3: message" line per warning, so a failed case
// shows what the lint did say. An empty list gives an empty string.
std::string Describe(const std::vector<LintWarning>& warnings) {
    std::string text;
    for (const LintWarning& warning : warnings) {
        text += std::to_string(warning.line) + ": " + warning.message + "\n";
    }
    return text;
}

} // namespace

TEST(HitviewLint, RawTrapsAreFoundWithTheirLines) {
    struct Case {
        const char* name;
        std::string text;
        int line;
        const char* phrase;
    };
    // The loop runs while i <= TQ_LIST_CAPACITY, so it writes one location more than the list
    // holds: 32768 for a capacity of 32767. The last case depends on that surplus of one, because
    // its phrase says "the other 1".
    std::string locations;
    for (int i = 0; i <= TQ_LIST_CAPACITY; ++i) {
        locations += "<LOCATION CONTENT=a>\n";
    }
    const Case cases[] = {
        {"lower-case tag", "<XML>\n<HEAD>\n<link HREF=x>\n", 3, "<link is not in upper case"},
        {"lower-case attribute", "<XML>\n<HEAD>\n<LINK href=x>\n", 3,
         "href of <LINK is not in upper"},
        {"item closed with />", "<XML><BODY><HIGHLIGHT>\n<LOCATION CONTENT=\"a\"/>\n", 2,
         "closed with \"/>\""},
        {"unquoted value before />", "<XML><BODY><HIGHLIGHT>\n<LOCATION CONTENT=a/>\n", 2,
         "ends in \"/\""},
        {"attribute without =", "<XML>\n<HEAD>\n<LINK NOWRAP HREF=x>\n", 3,
         "NOWRAP of <LINK has no"},
        {"single backslash", "<XML>\n<HEAD>\n<LINK HREF=\"c:\\docs\\a.txt\">\n", 3,
         "single backslash in the value of HREF"},
        {"text before <XML>", "\n\nreport <XML>\n", 3, "text before <XML>"},
        {"xml declaration first", "<?xml version=\"1.0\"?>\n<XML>\n", 1, "begins with \"<?\""},
        {"other first tag", "<HTML>\n<XML>\n", 1, "the first tag is <HTML"},
        {"location outside a highlight", "<XML><BODY>\n<LOCATION CONTENT=a>\n", 2,
         "outside a <HIGHLIGHT>"},
        {"item without a blank", "<XML>\n<HEAD>\n<LINK>\n", 3, "without a blank"},
        {"instance not a number", "<XML><BODY><HIGHLIGHT>\n<LOCATION CONTENT=a INSTANCE=\"two\">\n",
         2, "is not a whole number: the engine reads 0"},
        // Read as the engine reads them, not as they look.
        {"escaped quote ends a quoted value", "<XML>\n<HEAD>\n<LINK HREF=a TITLE=\"q\\\"t\">\n", 3,
         "attribute t of <LINK has no \"=\""},
        {"end tag with a blank leaves the head open",
         "<XML>\n<HEAD>\n</HEAD >\n<BODY>\n<HIGHLIGHT>\n<LOCATION CONTENT=a>\n", 6,
         "outside a <HIGHLIGHT>"},
        {"item not closed", "<XML>\n<HEAD>\n<LINK HREF=x\n<META NAME=a CONTENT=b>\n", 3,
         "<LINK is not closed with \">\""},
        {"no = before />", "<XML>\n<HEAD>\n<LINK NOWRAP/>\n", 3, "NOWRAP of <LINK has no"},
        {"/> after a name without =", "<XML>\n<HEAD>\n<LINK NOWRAP/>\n", 3, "closed with \"/>\""},
        {"linted on from a later <XML>", "report\n<XML>\n<HEAD>\n<link HREF=x>\n", 4,
         "<link is not in upper case"},
        {"more locations than the engine keeps",
         "<XML><BODY>\n<HIGHLIGHT>\n<LOCATION CONTENT=b>\n</HIGHLIGHT>\n<HIGHLIGHT>\n" + locations +
             "</HIGHLIGHT></BODY></XML>\n",
         5,
         "highlight 2 holds 32768 locations; the engine keeps the first 32767, so the other 1 "
         "are not read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LintWarning> warnings = LintHighlightBytes(c.text);
        EXPECT_TRUE(HasWarning(warnings, c.line, c.phrase)) << Describe(warnings);
    }
}

TEST(HitviewLint, WellFormedFilesGiveNoWarning) {
    const char* files[] = {"report.hl", "ferry.hl", "words.hl", "words-1252.hl"};
    for (const char* name : files) {
        SCOPED_TRACE(name);
        // The bundled files are linted as raw bytes, so an edit to an example that springs a trap
        // fails here.
        std::vector<LintWarning> warnings = LintHighlightBytes(ReadFile(Example(name)));
        EXPECT_TRUE(warnings.empty()) << Describe(warnings);
    }
    // Escapes done right, declarations anywhere, digits and blanks before <XML>.
    const char* clean =
        "  12 <!-- made by a search -->\n<XML>\n<HEAD>\n<LINK HREF=\"c:\\\\docs\\\\a.txt\">\n"
        "<META NAME=BYTES CONTENT=10>\n</HEAD>\n<BODY TYPE=x>\n<HIGHLIGHT WEIGHT=\"1\">\n"
        "<LOCATION CONTENT=\"a\" INSTANCE=\"-1\">\n</HIGHLIGHT>\n</BODY>\n</XML>\n";
    std::vector<LintWarning> warnings = LintHighlightBytes(clean);
    EXPECT_TRUE(warnings.empty()) << Describe(warnings);

    // What the engine reads as intended, though it looks wrong: a name longer than the reader
    // keeps still has its "=", and a tag that begins with <HIGHLIGHT opens a highlight.
    const char* read[] = {
        "<XML>\n<HEAD>\n<LINK HREF=a.txt "
        "NOWRAPNOWRAPNOWRAPNOWRAPNOWRAPNOWRAPNOWRAPNOWRAPNOWRAPNOWRAP=1>"
        "\n</HEAD>\n</XML>\n",
        "<XML>\n<BODY>\n<HIGHLIGHTS>\n<LOCATION CONTENT=a>\n</HIGHLIGHTS>\n</BODY>\n</XML>\n",
    };
    // The trace is the file's own text, since these cases have no name.
    for (const char* file : read) {
        SCOPED_TRACE(file);
        warnings = LintHighlightBytes(file);
        EXPECT_TRUE(warnings.empty()) << Describe(warnings);
    }
}

TEST(HitviewLint, TermsThatCanNeverMatchAreNamed) {
    HighlightFileSummary summary;
    summary.isHighlightFile = true;
    // A null content stands for a missing CONTENT attribute and "" for one that is present but
    // empty. The lint words the two differently, so hasContent must be set apart from content.
    auto location = [](const char* content, int32_t instance) {
        LocationSummary l;
        l.hasContent = content != nullptr;
        l.content = content ? content : "";
        l.instance = instance;
        return l;
    };
    // The summary is built by hand, so no text is parsed and the warnings place a location by its
    // highlight and position, both counted from 1. The first entry of the second highlight is
    // therefore "highlight 2, location 1".
    summary.highlights = {
        {location("x", 5), location("x", 2), location("e-mail", -1)},
        {location(nullptr, -1), location("", -1), location("y", InstanceMarksNothing)},
        {location("z", 3), location("z", -1), location("z", 1)}};
    std::vector<LintWarning> warnings = LintHighlightSummary(summary, WordRules::Utf8);
    std::string all = Describe(warnings);
    EXPECT_NE(all.find("\"e-mail\" holds \"-\" (U+002D), which separates words"), std::string::npos)
        << all;
    EXPECT_NE(all.find("highlight 2, location 1 has no CONTENT"), std::string::npos);
    EXPECT_NE(all.find("highlight 2, location 2 has an empty CONTENT"), std::string::npos);
    EXPECT_NE(all.find("the INSTANCE of \"y\" is outside 0 to 32767 and not -1, so this "
                       "location marks nothing"),
              std::string::npos)
        << all;
    // Instances in any order are all marked.
    EXPECT_EQ(all.find("of \"x\""), std::string::npos) << all;
    // The instances of "z" run 3, -1, 1 and those of "x" run 5, 2. A warning about an instance
    // would contain the words of "x" or of "z", as the one about "y" does, so their absence shows
    // that falling order and a -1 among numbers are accepted.
    EXPECT_EQ(all.find("of \"z\""), std::string::npos) << all;

    HighlightFileSummary empty;
    empty.isHighlightFile = true;
    EXPECT_TRUE(
        HasWarning(LintHighlightSummary(empty, WordRules::Bytes), 0, "nothing will be marked"));
}

// Whether a term can ever match depends on the rules the document's words are split by; the
// warning names the character at fault, as the document's encoding reads it.
TEST(HitviewLint, TermsThatCanNeverMatchNameTheCharacterByTheRulesInForce) {
    // The same bytes can pass under one rule and fail under another. The curly apostrophe E2 80 99
    // is U+2019 and separates under Utf8, but none of its three bytes separates under Bytes. The
    // Greek word is whole under Utf8, yet its second byte, 0x91, splits it under Bytes. A full
    // stop separates at the end of "end." but not before the digit in "v1.2".
    const struct {
        const char* term;
        WordRules rules;
        const char* holds; // null: no warning
    } cases[] = {
        {"e-mail", WordRules::Bytes, "\"-\" (U+002D)"},
        {"a\tb", WordRules::Utf8, "U+0009"},
        {"two words", WordRules::Utf8, "U+0020"}, // a blank would not show between quotes
        {"Rust\xE2\x80\x99s", WordRules::Utf8, "\"\xE2\x80\x99\" (U+2019)"},
        {"Rust\xE2\x80\x99s", WordRules::Bytes, nullptr},
        {"\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1", WordRules::Utf8, nullptr},
        {"\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1", WordRules::Bytes, "the byte 0x91"},
        {"a\xF0\x9F\x98\x80", WordRules::Utf8, "\"\xF0\x9F\x98\x80\" (U+01F600)"},
        {"budget\xA0plan", WordRules::Windows1252, "U+00A0"},
        {"\x93quoted", WordRules::Windows1252, "\"\xE2\x80\x9C\" (U+201C)"},
        {"\x93quoted", WordRules::Bytes, nullptr},
        {"caf\xE9", WordRules::Windows1252, nullptr},
        {"end.", WordRules::Utf8, "\".\" (U+002E)"},
        {"v1.2", WordRules::Utf8, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        // An empty answer means that nothing in the term keeps it from matching; otherwise the
        // answer is the complete warning text.
        const std::string never = TermNeverMatches(c.term, c.rules);
        if (!c.holds) {
            EXPECT_EQ(never, "");
            continue;
        }
        // The whole sentence is compared, not a fragment. The term appears in its own bytes while
        // the character at fault appears in UTF-8: for \x93 under Windows1252 the quoted term
        // keeps the byte 0x93, and the character is written as E2 80 9C with U+201C.
        EXPECT_EQ(never, std::string("the term \"") + c.term + "\" holds " + c.holds +
                             ", which separates words, so it never matches a word");
    }
}
