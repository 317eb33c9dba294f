// VEC_SET_MATCHING from the host's side: a window that never sets it compares byte for byte;
// with case and accents folded and prefix terms on, words of UTF-8 and Windows-1252 text match
// their terms whatever their case and accents, and instances count every word a term matches.
#include <windows.h>

#include <string>
#include <vector>

#include "support/OpenFixture.h"

namespace {

// Adds one open and display to the fixture. A HitRequest is a length and then an offset, both in
// bytes of the document: {6, 7} is the second word of "Budget budget".
struct MatchingOptions : OpenFixture {
    // The hits window answers the display of document with, opened on highlight file text.
    std::vector<HitRequest> HitsShown(HWND window, const std::string& text,
                                      const std::string& document, WPARAM codePage) {
        const std::string path = WriteTempFile("terms.hl", text);
        // The document and its code page must be set before the open, because the display that
        // follows it reads them.
        viewerScript.document = document;
        viewerScript.codePage = codePage;
        viewerLog.Clear();
        // EXPECT and not ASSERT, because an ASSERT cannot return from a function that has a
        // result.
        EXPECT_EQ(SendOpen(window, path.c_str()), 1);
        EXPECT_TRUE(WaitForDisplay());
        return Hits();
    }
};

// Answers 1 when the flags are taken and 0 when they are refused.
LRESULT SetMatching(HWND window, LPARAM flags) {
    return SendMessageA(window, VEM_CONTROL, VEC_SET_MATCHING, flags);
}

std::string Locations(const std::string& inside) {
    return HighlightFileText("doc.txt", "<HIGHLIGHT>" + inside + "</HIGHLIGHT>");
}

// "Budget" at 0 differs in case, so only the word at 7 is a hit. Without TQ_MATCH_PREFIXES the
// term renov* matches neither "renovation" nor the literal text "renov*" at the end.
TEST_F(MatchingOptions, AWindowThatSetsNoneComparesByteForByte) {
    const std::string path = WriteTempFile(
        "budget.hl", Locations("<LOCATION CONTENT=\"budget\"><LOCATION CONTENT=\"renov*\">"));
    viewerScript.document = "Budget budget renovation renov*";
    EXPECT_EQ(SendMessageA(engine, VEM_CONTROL, VEC_MATCHING, 0), 0);
    ASSERT_EQ(SendOpen(engine, path.c_str()), 1);
    ASSERT_TRUE(WaitForDisplay());
    EXPECT_EQ(Hits(), (std::vector<HitRequest>{{6, 7}}));
}

TEST_F(MatchingOptions, FoldedTermsCountEveryWordTheyMatch) {
    struct Case {
        const char* name;
        LPARAM flags;
        WPARAM codePage; // 0: VWN_TEXT
        std::string locations;
        std::string document;
        std::vector<HitRequest> hits;
    };
    // INSTANCE counts from 0 over every word the term matches, so instance 1 in "Budget BUDGET
    // budget" is the word at 7. Terms that fold to one key share that count, which gives 0 and 14
    // for instances 0 and 2. Lengths are those of the document's word, not the term's: "Straße"
    // takes 7 bytes in UTF-8, so "CAFÉ" starts at 8 and is 5 long, but 4 in Windows-1252. For
    // renovat*, instance 1 is "RENOVATED" at 11.
    const std::vector<Case> cases = {
        {"case, the second word of the term",
         TQ_MATCH_IGNORE_CASE,
         0,
         "<LOCATION CONTENT=\"budget\" INSTANCE=\"1\">",
         "Budget BUDGET budget",
         {{6, 7}}},
        {"two terms of one key are one",
         TQ_MATCH_IGNORE_CASE,
         TQ_CODE_PAGE_UTF8,
         "<LOCATION CONTENT=\"budget\" INSTANCE=\"0\"><LOCATION CONTENT=\"BUDGET\" INSTANCE=\"2\">",
         "Budget BUDGET budget",
         {{6, 0}, {6, 14}}},
        {"UTF-8, case and accents",
         TQ_MATCH_IGNORE_CASE | TQ_MATCH_IGNORE_ACCENTS,
         TQ_CODE_PAGE_UTF8,
         "<LOCATION CONTENT=\"strasse\"><LOCATION CONTENT=\"cafe\">",
         "Straße CAFÉ café Strase",
         {{7, 0}, {5, 8}, {5, 14}}},
        {"Greek and Cyrillic",
         TQ_MATCH_IGNORE_CASE,
         TQ_CODE_PAGE_UTF8,
         "<LOCATION CONTENT=\"οδος\"><LOCATION CONTENT=\"привет\">",
         "ΟΔΟΣ ПРИВЕТ",
         {{8, 0}, {12, 9}}},
        {"prefixes",
         TQ_MATCH_IGNORE_CASE | TQ_MATCH_PREFIXES,
         TQ_CODE_PAGE_UTF8,
         "<LOCATION CONTENT=\"renovat*\" INSTANCE=\"1\">",
         "Renovation RENOVATED renova",
         {{9, 11}}},
        {"Windows-1252 text",
         TQ_MATCH_IGNORE_CASE | TQ_MATCH_IGNORE_ACCENTS,
         TQ_CODE_PAGE_1252,
         "<LOCATION CONTENT=\"cafe\">",
         "CAF\xC9 caf\xE9",
         {{4, 0}, {4, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flags belong to the window, so a new one keeps a case from inheriting those of the
        // case before.
        HWND window = CreateEngineWindow(host, &record);
        ASSERT_EQ(SetMatching(window, c.flags), 1);
        EXPECT_EQ(SendMessageA(window, VEM_CONTROL, VEC_MATCHING, 0), c.flags);
        EXPECT_EQ(HitsShown(window, Locations(c.locations), c.document, c.codePage), c.hits);
        DestroyWindow(window);
    }
}

// A refused set leaves the flags as they were: 0 after the unknown 0x100, and case still ignored
// after the sets made from inside the hits.
TEST_F(MatchingOptions, UnknownFlagsAndSetsWhileHitsAreSentChangeNothing) {
    EXPECT_EQ(SetMatching(engine, 0x100), 0);
    EXPECT_EQ(SendMessageA(engine, VEM_CONTROL, VEC_MATCHING, 0), 0);
    ASSERT_EQ(SetMatching(engine, TQ_MATCH_IGNORE_CASE), 1);
    const std::string path = WriteTempFile("budget.hl", Locations("<LOCATION CONTENT=\"budget\">"));
    std::vector<LRESULT> answers;
    viewerScript.document = "Budget budget";
    // Runs while the engine is sending hits and tries to turn folding off in the middle of them.
    // Both tries answer 0, and the second hit still arrives.
    viewerScript.onHit = [&answers](HWND window, int) {
        answers.push_back(SetMatching(window, 0));
    };
    ASSERT_EQ(SendOpen(engine, path.c_str()), 1);
    ASSERT_TRUE(WaitForDisplay());
    EXPECT_EQ(Hits(), (std::vector<HitRequest>{{6, 0}, {6, 7}}));
    EXPECT_EQ(answers, (std::vector<LRESULT>{0, 0}));
    viewerScript.onHit = nullptr;
    // Back to byte for byte at the next display.
    EXPECT_EQ(SetMatching(engine, 0), 1);
    // Without this the two hits of the first display would be counted with the one expected now.
    viewerLog.Clear();
    ASSERT_EQ(SendOpen(engine, path.c_str()), 1);
    ASSERT_TRUE(WaitForDisplay());
    EXPECT_EQ(Hits(), (std::vector<HitRequest>{{6, 7}}));
}

// A highlight file that says its terms are UTF-8 has them match their words in text of
// either encoding, still byte for byte in case and accents; a file that says nothing, or
// names another encoding, keeps today's comparison.
TEST_F(MatchingOptions, TermsAHighlightFileSaysAreUtf8MatchInEveryEncoding) {
    const std::string utf8Meta = "<META NAME=\"TERMS-ENCODING\" CONTENT=\"utf-8\">";
    struct Case {
        const char* name;
        std::string meta;
        WPARAM codePage; // 0: VWN_TEXT
        std::string document;
        std::vector<HitRequest> hits;
    };
    // The term holds é as two bytes, C3 A9. In Windows-1252 text the matching word is 4 bytes long
    // and in UTF-8 text 5, both at offset 3. "Café" in the first row is no hit, since case still
    // counts.
    const std::vector<Case> cases = {
        {"Windows-1252 text by VWN_TEXT", utf8Meta, 0, "Le caf\xE9 Caf\xE9", {{4, 3}}},
        {"Windows-1252 text, encoded", utf8Meta, TQ_CODE_PAGE_1252, "Le caf\xE9", {{4, 3}}},
        {"UTF-8 text", utf8Meta, TQ_CODE_PAGE_UTF8, "Le caf\xC3\xA9", {{5, 3}}},
        {"no such meta", "", 0, "Le caf\xE9", {}},
        {"another encoding named",
         "<META NAME=\"TERMS-ENCODING\" CONTENT=\"windows-1252\">",
         0,
         "Le caf\xE9",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND window = CreateEngineWindow(host, &record);
        std::string text = Locations("<LOCATION CONTENT=\"caf\xC3\xA9\">");
        // The 6 is the length of "<HEAD>", which puts the meta directly after that tag. The text
        // must contain the tag for this to work.
        text.insert(text.find("<HEAD>") + 6, c.meta);
        EXPECT_EQ(HitsShown(window, text, c.document, c.codePage), c.hits);
        // The encoding named in the file does not show up in the window's matching flags, which
        // stay 0.
        EXPECT_EQ(SendMessageA(window, VEM_CONTROL, VEC_MATCHING, 0), 0);
        DestroyWindow(window);
    }
}

} // namespace
