// hitview on documents in encodings other than its terminal's: terms typed in UTF-8 find
// their words, the output names the encoding read, and a decoded page can be shown.
#include <gtest/gtest.h>

#include "support/TempFiles.h"
#include "hitview/HitviewRun.h"

#include <string>

namespace {

// "모듈 예산" in EUC-KR, and its budget word in UTF-8.
const char kKoreanText[] = "\xB8\xF0\xB5\xE2 \xBF\xB9\xBB\xEA\n";
const char kBudget[] = "\xEC\x98\x88\xEC\x82\xB0";

TEST(HitviewEncodedDocuments, TermsTypedInUtf8FindTheirWords) {
    ScratchFolder scratch;
    const std::string korean =
        scratch.Write("korean.html", std::string("<html><head><meta charset=euc-kr></head>"
                                                 "<body><p>") +
                                         kKoreanText);
    const std::string french = scratch.Write("french.txt", "Le caf\xE9 est ouvert.\n");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string out;
    };
    const Case cases[] = {
        {"a Korean page, offsets in its UTF-8 text",
         {"hits", "-e", kBudget, korean},
         std::string("7 6 ") + kBudget + "\n"},
        {"the encoding in each JSON line of a decoded document",
         {"hits", "--json", "-e", kBudget, korean},
         std::string("{\"offset\":7,\"length\":6,\"word\":\"") + kBudget +
             "\",\"encoding\":\"EUC-KR\"}\n"},
        {"a Windows-1252 document, a term typed in UTF-8",
         {"hits", "-e", "caf\xC3\xA9", french},
         "3 4 caf\xC3\xA9\n"},
        {"its JSON lines as before",
         {"hits", "--json", "-e", "caf\xC3\xA9", french},
         "{\"offset\":3,\"length\":4,\"word\":\"caf\xC3\xA9\"}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome run = Hitview(c.arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }

    Outcome check =
        Hitview({"check", scratch.Write("korean.hl",
                                        HighlightFile("korean.html", "<LOCATION CONTENT=x>\n"))});
    EXPECT_NE(check.out.find("\nencoding   EUC-KR (declared), sent as UTF-8\n"), std::string::npos)
        << check.out;

    // Its source map counts its UTF-8, not the file's bytes: the page shows it as its text.
    const std::string page = (scratch.path / "page.html").string();
    Outcome shown = Hitview({"show", "--html", page, "-e", kBudget, korean});
    EXPECT_EQ(shown.status, 0) << shown.err;
    const std::string written = ReadFile(page);
    EXPECT_NE(written.find(kBudget), std::string::npos);
}

} // namespace
