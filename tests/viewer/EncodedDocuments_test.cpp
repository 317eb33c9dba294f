// Documents in the encodings of the web, made from UTF-8 sources by iconv when the test
// runs, stream the text of their source, in UTF-8, whether their encoding is declared,
// marked or only seen, and plain text tells where each of its characters lies in the file;
// a Windows-1252 page goes as UTF-8 once it refers to a character Windows-1252 lacks.
#ifdef TQ_HAVE_VIEWER

#include <gtest/gtest.h>

#include "viewer/DocumentStreamer.h"
#include "support/ChunkCollector.h"
#include "support/TempFiles.h"

#include <cstdlib>
#include <fstream>
#ifndef _WIN32
#include <iconv.h>
#endif
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Streamed {
    StreamResult result;
    std::string text;
};

Streamed Stream(const std::string& path) {
    Collector collector;
    Streamed streamed{StreamDocument(path.c_str(), 64, collector, nullptr), std::string()};
    for (const CollectedChunk& chunk : collector.chunks) {
        streamed.text += chunk.text;
    }
    return streamed;
}

// Takes each chunk as it comes, with the file offset of each character in it while the map
// still holds it.
class OffsetCollector : public Collector {
  public:
    explicit OffsetCollector(FileOffsets& offsets) : offsets(offsets) {}
    bool OnChunk(int64_t baseOffset, const char* text, size_t length) override {
        for (size_t i = 0; i <= length; ++i) {
            if (i == length || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
                starts.push_back(offsets.FileOffsetOf(baseOffset + int64_t(i)));
            }
        }
        return Collector::OnChunk(baseOffset, text, length);
    }
    FileOffsets& offsets;
    std::vector<int64_t> starts;
};

// Each place the collector was told once: a chunk's end is the next one's start.
std::vector<int64_t> Told(const OffsetCollector& collector) {
    std::vector<int64_t> told;
    for (int64_t start : collector.starts) {
        if (told.empty() || told.back() != start) {
            told.push_back(start);
        }
    }
    return told;
}

#ifndef _WIN32
// The bytes iconv makes of each start of utf8 that ends before a character, and of all of
// it: where each character lies in the converted file.
std::vector<int64_t> ConvertedStarts(const std::string& utf8, const char* encoding, int64_t mark) {
    std::vector<int64_t> starts;
    for (size_t i = 0; i <= utf8.size(); ++i) {
        if (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) {
            continue;
        }
        iconv_t cd = iconv_open(encoding, "UTF-8");
        std::string out(i * 4 + 16, '\0');
        char* in = const_cast<char*>(utf8.data());
        size_t left = i;
        char* target = &out[0];
        size_t room = out.size();
        iconv(cd, &in, &left, &target, &room);
        iconv(cd, nullptr, nullptr, &target, &room);
        iconv_close(cd);
        starts.push_back(mark + int64_t(out.size() - room));
    }
    return starts;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The source's bytes in encoding, by iconv; empty when iconv refuses.
std::string Converted(const std::string& source, const char* encoding, const std::string& name) {
    std::string target = TempPath(name);
    std::string command = std::string("iconv -f UTF-8 -t ") + encoding + " '" + source + "' > '" +
                          target + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) {
        return std::string();
    }
    return target;
}

// Words enough beyond ASCII for a detector to be sure, in the script of each encoding.
struct Language {
    const char* iconvName; // what iconv writes
    const char* label;     // what a page declares
    const char* reported;  // what the viewer says it read
    const char* words;
};

const char kRussian[] = "Модуль поиска находит слова в документе. Бюджет проверен, модуль одобрен.";
const char kMixed[] = "Příliš žluťoučký kůň. 模块 预算 Модуль";

const Language kLanguages[] = {
    {"EUC-KR", "euc-kr", "EUC-KR",
     "모듈은 문서에서 단어를 찾습니다. 예산 계획은 검토되었고 모듈 예산은 승인되었습니다."},
    {"SHIFT_JIS", "shift_jis", "Shift_JIS",
     "モジュールは文書の中の単語を探します。予算の計画は審査され、予算は承認されました。"},
    {"GB18030", "gb18030", "gb18030", "模块在文档中查找单词。预算计划已经审查，模块预算已经批准。"},
    {"BIG5", "big5", "Big5", "模組在文件中尋找單詞。預算計畫已經審查，模組預算已經批准。"},
    {"KOI8-R", "koi8-r", "KOI8-R", kRussian},
    {"CP1251", "windows-1251", "windows-1251", kRussian},
    {"ISO-8859-2", "iso-8859-2", "ISO-8859-2",
     "Příliš žluťoučký kůň úpěl ďábelské ódy. Zażółć gęślą jaźń, łódź płynie dziś."},
    {"UTF-16LE", "utf-16le", "UTF-16LE", kMixed},
    {"UTF-16BE", "utf-16be", "UTF-16BE", kMixed},
};

TEST(EncodedDocuments, GiveTheTextOfTheirUtf8Source) {
    for (const Language& language : kLanguages) {
        const bool utf16 = std::string(language.iconvName).rfind("UTF-16", 0) == 0;
        for (bool html : {false, true}) {
            SCOPED_TRACE(std::string(language.iconvName) + (html ? " HTML" : " plain text"));
            // UTF-16 is known by its mark; the others are declared in HTML, seen in text.
            const std::string body = std::string(language.words) + "\n" + language.words + "\n";
            auto page = [&](const std::string& label) {
                return html ? "<html><head>" +
                                  (label.empty() ? std::string()
                                                 : "<meta charset=\"" + label + "\">") +
                                  "</head><body><p>" + body
                            : body;
            };
            const std::string extension = html ? ".html" : ".txt";
            const std::string name = language.label + extension;
            std::string source = WriteTempFile("utf8-" + name, page(html ? "utf-8" : ""));
            std::string target =
                Converted(WriteTempFile("source-" + name, page(utf16 ? "" : language.label)),
                          language.iconvName, "doc-" + name);
            ASSERT_FALSE(target.empty());
            if (utf16) {
                // iconv writes no mark for a named byte order.
                const bool little = std::string(language.iconvName) == "UTF-16LE";
                WriteTempFile("doc-" + name, (little ? "\xFF\xFE" : "\xFE\xFF") + ReadFile(target));
            }
            Streamed expected = Stream(source);
            Streamed got = Stream(target);
            EXPECT_EQ(got.result.outcome, StreamOutcome::Displayed);
            EXPECT_STREQ(InfoOf(got.result.encoding).name, language.reported);
            EXPECT_TRUE(got.result.utf8);
            EXPECT_EQ(got.text, expected.text);
            if (!html) {
                FileOffsets offsets;
                OffsetCollector collector(offsets);
                StreamDocument(target.c_str(), 16, collector, nullptr, nullptr, PathEncoding::Ansi,
                               nullptr, nullptr, &offsets);
                std::vector<int64_t> starts =
                    ConvertedStarts(body, language.iconvName, utf16 ? 2 : 0);
                EXPECT_EQ(Told(collector), starts);
            }
        }
    }
}
#endif

// Documents of many read blocks, a pattern of characters of known sizes repeated: every
// character's place in the file is told, across the blocks and the chunks, with the system's
// converters on Windows too (where plain text is known by its mark alone).
TEST(EncodedDocuments, PlainTextTellsWhereEachCharacterLiesInItsFile) {
    struct Case {
        const char* name;
        std::string pattern; // in the file
        std::string utf8;
        const char* sizes; // each character's bytes in the file
        bool marked;       // read by its mark, so on Windows too
    };
    const Case cases[] = {
        {"UTF-16LE", std::string("\xA8\xBA\xC8\xB4\x20\x00\x3D\xD8\x00\xDE\x61\x00\x0A\x00", 14),
         "\xEB\xAA\xA8\xEB\x93\x88\x20\xF0\x9F\x98\x80\x61\x0A", "222422", true},
        {"UTF-16BE", std::string("\xBA\xA8\xB4\xC8\x00\x20\x00\x61\x00\x0A", 10),
         "\xEB\xAA\xA8\xEB\x93\x88\x20\x61\x0A", "22222", true},
        {"EUC-KR", "\xB8\xF0\xB5\xE2\x20\x61\x0A", "\xEB\xAA\xA8\xEB\x93\x88\x20\x61\x0A", "22111",
         false},
        {"Shift_JIS", "\x83\x82\x83\x57\x83\x85\x20\x78\x0A",
         "\xE3\x83\xA2\xE3\x82\xB8\xE3\x83\xA5\x20\x78\x0A", "222111", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
#ifdef _WIN32
        if (!c.marked) {
            continue; // no detector on Windows: such text is read as Windows-1252
        }
#endif
        const bool little = std::string(c.name) == "UTF-16LE";
        const std::string mark = !c.marked ? "" : little ? "\xFF\xFE" : "\xFE\xFF";
        const size_t kRepeats = 200 * 1024 / c.pattern.size(); // past three read blocks
        std::string bytes = mark;
        std::string text;
        std::vector<int64_t> expected{int64_t(mark.size())};
        for (size_t i = 0; i < kRepeats; ++i) {
            bytes += c.pattern;
            text += c.utf8;
            for (const char* size = c.sizes; *size; ++size) {
                expected.push_back(expected.back() + (*size - '0'));
            }
        }
        const std::string path = WriteTempFile(std::string("map-") + c.name + ".txt", bytes);
        FileOffsets offsets;
        OffsetCollector collector(offsets);
        const StreamResult result = StreamDocument(path.c_str(), 4096, collector, nullptr, nullptr,
                                                   PathEncoding::Ansi, nullptr, nullptr, &offsets);
        EXPECT_EQ(result.outcome, StreamOutcome::Displayed);
        EXPECT_STREQ(InfoOf(result.encoding).name, c.name);
        std::string streamed;
        for (const CollectedChunk& chunk : collector.chunks) {
            streamed += chunk.text;
        }
        EXPECT_EQ(streamed, text);
        EXPECT_EQ(Told(collector), expected);
    }
}

TEST(EncodedDocuments, PagesThatBrowsersReadOtherwiseThanBefore) {
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        const char* encoding;
        bool utf8;
        std::string tail; // how the text ends
    };
    const Case cases[] = {
        {"a UTF-8 mark beats a meta windows-1252", "bom.html",
         "\xEF\xBB\xBF<meta charset=windows-1252><p>caf\xC3\xA9</p>", "UTF-8", true,
         "caf\xC3\xA9\n\n"},
        {"charset=utf-8 in the body leaves a Windows-1252 page as it is", "body.html",
         "<html><p>Say charset=utf-8 here. Caf\xE9</p>", "windows-1252", false,
         "Say charset=utf-8 here. Caf\xE9\n\n"},
        {"a reference beyond Windows-1252 sends the page as UTF-8", "schwa.html",
         "<html><p>caf\xE9 sch&#601;wa</p>", "windows-1252", true, "caf\xC3\xA9 sch\xC9\x99wa\n\n"},
        {"a reference Windows-1252 holds keeps its road", "euro.html",
         "<html><p>caf\xE9 &#8364;5</p>", "windows-1252", false,
         "caf\xE9 \x80"
         "5\n\n"},
        {"UTF-16LE text with its mark", "wide.txt",
         std::string("\xFF\xFE"
                     "a\0 \0\xE9\0",
                     8),
         "UTF-16LE", true, "a \xC3\xA9"},
        {"UTF-16BE page with its mark", "wide.html", std::string("\xFE\xFF\0<\0p\0>\0h\0i", 12),
         "UTF-16BE", true, "hi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Streamed got = Stream(WriteTempFile(c.file, c.bytes));
        EXPECT_EQ(got.result.outcome, StreamOutcome::Displayed);
        EXPECT_STREQ(InfoOf(got.result.encoding).name, c.encoding);
        EXPECT_EQ(got.result.utf8, c.utf8);
        ASSERT_GE(got.text.size(), c.tail.size());
        EXPECT_EQ(got.text.substr(got.text.size() - c.tail.size()), c.tail);
    }
}

} // namespace

#endif
