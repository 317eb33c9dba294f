// Real text in the encodings of the web, made by iconv when the test runs from the translated
// manual pages Debian ships (man-db's man(1) in Japanese, Korean, Chinese, Russian and
// Polish, passwd's useradd(8) in Chinese as Taiwan writes it): hitview finds in each the hits it
// finds in the same text in UTF-8, the same words as often, plain text told in bytes of its own
// file (where grep -b finds them) and HTML in bytes of the text it shows.
#include <gtest/gtest.h>

#include "hitview/HitviewRun.h"
#include "support/TestFolder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iconv.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs a shell command on files of the test's own folder, whose names hold no quote.
bool Shell(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

// The bytes iconv makes of utf8 in encoding, in one piece.
std::string Converted(const std::string& utf8, const char* encoding) {
    iconv_t cd = iconv_open(encoding, "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << encoding;
    std::string out(utf8.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t left = utf8.size();
    char* target = &out[0];
    size_t room = out.size();
    EXPECT_NE(iconv(cd, &in, &left, &target, &room), size_t(-1)) << encoding;
    iconv(cd, nullptr, nullptr, &target, &room);
    iconv_close(cd);
    out.resize(out.size() - room);
    return out;
}

// The lines of hitview hits, and each line's offset and word.
std::vector<std::string> Hits(const std::string& terms, const std::string& document) {
    Outcome run = Hitview({"hits", "-f", terms, document});
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

void Split(const std::string& line, int64_t* offset, std::string* word) {
    std::istringstream in(line);
    uint32_t length = 0;
    in >> *offset >> length >> *word;
}

// Words of the text for terms: what lies between ASCII blanks and punctuation, two bytes or
// more with a letter beyond ASCII, and a few ASCII ones, each once.
std::string TermsOf(const std::string& text) {
    std::set<std::string> seen;
    std::string terms;
    std::string word;
    size_t beyond = 0;
    size_t ascii = 0;
    for (size_t i = 0; i <= text.size() && beyond < 60; ++i) {
        const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
        if (c >= 0x80 || std::isalnum(c)) {
            word += char(c);
            continue;
        }
        const bool high =
            std::any_of(word.begin(), word.end(), [](char b) { return (b & 0x80) != 0; });
        if (word.size() >= 2 && seen.insert(word).second && (high || ascii < 5)) {
            terms += word + "\n";
            ++(high ? beyond : ascii);
        }
        word.clear();
    }
    return terms;
}

struct Encoded {
    const char* language; // of the manual page
    const char* page;     // under /usr/share/man/LANGUAGE/
    const char* iconvName;
    const char* label; // what a page declares
    const char* mark;  // the byte order mark the file starts with
};

const Encoded kEncodings[] = {
    {"ko", "man1/man.1.gz", "CP949", "euc-kr", ""},
    {"ja", "man1/man.1.gz", "CP932", "shift_jis", ""},
    {"zh_CN", "man1/man.1.gz", "GB18030", "gb18030", ""},
    {"zh_TW", "man8/useradd.8.gz", "BIG5", "big5", ""},
    {"ru", "man1/man.1.gz", "KOI8-R", "koi8-r", ""},
    {"ru", "man1/man.1.gz", "CP1251", "windows-1251", ""},
    {"pl", "man1/man.1.gz", "ISO-8859-2", "iso-8859-2", ""},
    {"ja", "man1/man.1.gz", "UTF-16LE", "", "\xFF\xFE"},
    {"ru", "man1/man.1.gz", "UTF-16BE", "", "\xFE\xFF"},
};

std::string HtmlOf(const std::string& text, const std::string& label) {
    std::string page = "<html><head>" +
                       (label.empty() ? std::string() : "<meta charset=\"" + label + "\">") +
                       "</head><body><pre>";
    for (char c : text) {
        page += c == '&'   ? std::string("&amp;")
                : c == '<' ? std::string("&lt;")
                           : std::string(1, c);
    }
    return page + "</pre></body></html>\n";
}

TEST(EncodedHits, RealTextInEveryEncodingHasTheHitsOfItsUtf8) {
    for (const Encoded& encoded : kEncodings) {
        SCOPED_TRACE(std::string(encoded.language) + " in " + encoded.iconvName);
        const std::string name = std::string(encoded.language) + "-" + encoded.iconvName;
        const std::string page =
            "/usr/share/man/" + std::string(encoded.language) + "/" + encoded.page;
        const std::string source = TestFolderPath(name + ".source");
        ASSERT_TRUE(Shell("gzip -dc '" + page + "' > '" + source + "'"))
            << page << " is missing: scripts/setup installs man-db and passwd, which ship it";
        // What the encoding holds of the page, by iconv both ways, is the text both files
        // hold: characters the encoding lacks are left out of both.
        const std::string converted = TestFolderPath(name + ".converted");
        const std::string reference = TestFolderPath(name + ".txt");
        ASSERT_TRUE(Shell(std::string("iconv -c -f UTF-8 -t ") + encoded.iconvName + " '" + source +
                          "' > '" + converted + "'; iconv -f " + encoded.iconvName + " -t UTF-8 '" +
                          converted + "' > '" + reference + "'"));
        const std::string text = ReadFile(reference);
        const std::string document = TestFolderPath(name + ".encoded.txt");
        WriteFile(document, encoded.mark + Converted(text, encoded.iconvName));
        const std::string terms = TestFolderPath(name + ".terms");
        WriteFile(terms, TermsOf(text));

        // Plain text: the UTF-8's offsets, moved to where iconv puts each word in the file.
        const std::vector<std::string> utf8 = Hits(terms, reference);
        ASSERT_GT(utf8.size(), 10u);
        std::vector<std::string> expected;
        const size_t mark = std::string(encoded.mark).size();
        for (const std::string& line : utf8) {
            int64_t offset;
            std::string word;
            Split(line, &offset, &word);
            const std::string bytes = Converted(word, encoded.iconvName);
            const size_t before =
                Converted(text.substr(0, size_t(offset)), encoded.iconvName).size();
            expected.push_back(std::to_string(mark + before) + " " + std::to_string(bytes.size()) +
                               " " + word);
        }
        const std::vector<std::string> got = Hits(terms, document);
        EXPECT_EQ(got, expected);

        // Each hit's range of the file holds the word's bytes, as iconv writes them. (grep -o
        // cannot tell: terms found inside runs of Japanese may overlap, and grep gives only
        // one of two matches that do.)
        const std::string bytes = ReadFile(document);
        for (const std::string& line : got) {
            std::istringstream fields(line);
            int64_t offset = -1;
            size_t length = 0;
            std::string word;
            fields >> offset >> length >> word;
            ASSERT_GE(offset, 0) << line;
            EXPECT_EQ(bytes.substr(size_t(offset), length), Converted(word, encoded.iconvName))
                << "the file's bytes at " << line;
        }

        // HTML: the same text shown, so the same hits at the same offsets of it.
        const std::string utf8Page = TestFolderPath(name + ".utf8.html");
        const std::string encodedPage = TestFolderPath(name + ".encoded.html");
        WriteFile(utf8Page, HtmlOf(text, "utf-8"));
        WriteFile(encodedPage,
                  encoded.mark + Converted(HtmlOf(text, encoded.label), encoded.iconvName));
        const std::vector<std::string> shown = Hits(terms, utf8Page);
        EXPECT_GT(shown.size(), 10u);
        EXPECT_EQ(Hits(terms, encodedPage), shown);
    }
}

} // namespace
