// hitview on a message as a mail program sends it: the hits of its text are the hits of the
// text it was written from, and its headers are searched as a reader sees them.
#include <gtest/gtest.h>

#include "support/TempFiles.h"
#include "hitview/HitviewRun.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ComposedFrom(const std::string& source) {
    const std::string path = TempPath("report-mail.eml");
    const std::string command = "python3 '" TQ_TEST_SOURCES "/support/compose_mail.py' '" + path +
                                "' body '" + source + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
}

// The words of hits lines ("OFFSET LENGTH WORD"), sorted: where they stand differs.
std::vector<std::string> Words(const std::string& lines) {
    std::vector<std::string> words;
    std::istringstream in(lines);
    std::string offset, length, word;
    while (in >> offset >> length >> word) {
        words.push_back(word);
    }
    std::sort(words.begin(), words.end());
    return words;
}

} // namespace

TEST(HitviewMail, AMessageHasTheHitsOfTheTextItWasWrittenFrom) {
    const std::string report = Example("report.txt");
    const std::string mail = ComposedFrom(report);
    const std::vector<std::string> terms = {"hits", "-e",         "budget", "-e",        "forecast",
                                            "-e",   "contractor", "-e",     "volunteers"};
    std::vector<std::string> onText = terms, onMail = terms;
    onText.push_back(report);
    onMail.push_back(mail);
    Outcome text = Hitview(onText);
    Outcome message = Hitview(onMail);
    ASSERT_EQ(text.status, 0) << text.err;
    ASSERT_EQ(message.status, 0) << message.err;
    std::vector<std::string> words = Words(text.out);
    // The subject, "Quarterly budget — draft", holds one more.
    words.push_back("budget");
    std::sort(words.begin(), words.end());
    EXPECT_EQ(Words(message.out), words);
    EXPECT_GE(words.size(), 9u);
}

TEST(HitviewMail, TheHeadersAreSearchedAsAReaderSeesThem) {
    const std::string mail = ComposedFrom(Example("report.txt"));
    Outcome sender = Hitview({"hits", "-e", "M\xC3\xBCller", mail});
    ASSERT_EQ(sender.status, 0) << sender.err;
    EXPECT_EQ(sender.out, "10 7 M\xC3\xBCller\n");
    Outcome shown = Hitview({"show", "--color=never", "-e", "draft", mail});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("Subject: Quarterly budget \xE2\x80\x94 [[draft]]\n"),
              std::string::npos)
        << shown.out.substr(0, 300);
}

// Where each hit stands is told by the part of the message it lies in, and the page shows
// the message's text, never its markup.
TEST(HitviewMail, HitsNameTheirPartAndThePageShowsTheText) {
    const std::string mail = TempPath("alternative.eml");
    const std::string command =
        "python3 '" TQ_TEST_SOURCES "/support/compose_mail.py' '" + mail + "' alternative";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Outcome json = Hitview({"hits", "--json", "-e", "budget", mail});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out,
              "{\"offset\":85,\"length\":6,\"word\":\"budget\",\"part\":\"headers\","
              "\"paragraph\":2}\n"
              "{\"offset\":145,\"length\":6,\"word\":\"budget\",\"part\":\"part 1 (text/html)\","
              "\"paragraph\":0}\n");
    const std::string page = TempPath("alternative.html");
    Outcome shown = Hitview({"show", "--html", page, "-e", "budget", mail});
    ASSERT_EQ(shown.status, 0) << shown.err;
    const std::string html = ReadFile(page);
    EXPECT_NE(html.find("The <h-m>budget</h-m> &amp; forecast are attached."), std::string::npos);
    EXPECT_EQ(html.find("hidden='script'"), std::string::npos);
    EXPECT_EQ(html.find("<b>"), std::string::npos);
}
