// The road at and past each of its limits: tokens, values, lists, instance lists, chunks and a
// highlight file of 100 MB. Each keeps what fits, drops the rest whole, and reads on in step.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "reader/HighlightDocument.h"
#include "reference/HighlightReading.h"
#include "support/Fixtures.h"
#include "support/EngineInsides.h"
#include "support/OpenFixture.h"
#include "support/DictionaryModel.h"

namespace {

const size_t kTokenKept = TQ_TOKEN_SIZE - 2;
const size_t kValueKept = TQ_ATTRIBUTE_VALUE_SIZE - 1;

std::string Repeat(const std::string& text, size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (size_t i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

struct Limits : Inspecting<OpenFixture> {
    void SetUp() override {
        Inspecting<OpenFixture>::SetUp();
        Reset();
    }

    static void Reset() {
        ResetScripts();
        viewerScript.chunkSizes = {1u << 22}; // no word of these documents is cut
    }

    // Opens a highlight file holding text and waits for its display; answers the open's answer.
    LRESULT OpenFile(const std::string& name, const std::string& text) {
        const std::string path = WriteTempFile(name, text);
        LRESULT answer = SendOpen(engine, path.c_str());
        if (answer == 1 && Instance()->documentPath[0]) {
            EXPECT_TRUE(WaitForDisplay());
        }
        return answer;
    }

    std::string Document(const std::string& name, const std::string& text) {
        return HrefFor(WriteTempFile(name, text));
    }

    void SendChunk(const std::string& text, LONG baseOffset) {
        TextChunk chunk = {baseOffset, static_cast<DWORD>(text.size()), text.data()};
        EXPECT_EQ(Send(VWN_TEXT, 0, reinterpret_cast<LPARAM>(&chunk)), 0);
    }
};

// The model writes the limits out from the rules; the engine takes them from its header. A
// limit changed on one side only would leave the model checking the engine against the old.
TEST(LimitsOfTheModel, AreTheHeaders) {
    struct Case {
        const char* limit;
        int64_t model;
        int64_t header;
    };
    const Case cases[] = {
        {"token characters kept", int64_t(reference::kTokenCharacters), TQ_TOKEN_SIZE - 2},
        {"value characters kept", int64_t(reference::kValueCharacters),
         TQ_ATTRIBUTE_VALUE_SIZE - 1},
        {"list entries kept", int64_t(reference::kListEntries), TQ_LIST_CAPACITY},
        {"largest instance number", reference::kLargestInstance, TQ_INSTANCE_NUMBER_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.model, c.header) << c.limit;
    }
}

// Tokens: a reader of the file's text gives the first 67 characters of a longer token and
// the following token unharmed; through the open, a long attribute name is read and dropped
// and the attribute after it is still kept.
TEST_F(Limits, TokensOf67And68And10000Characters) {
    for (size_t length : {size_t{67}, size_t{68}, size_t{10000}}) {
        SCOPED_TRACE(::testing::Message() << "a token of " << length << " characters");
        const std::string token = "<" + std::string(length - 1, 'T');
        {
            ScratchFile file(token + " NEXT=");
            OpenedStream opened(file.Path());
            HighlightDocument reader(nullptr, &opened.stream);
            const char* first = reader.NextToken();
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(std::string(first), token.substr(0, std::min(length, kTokenKept)));
            EXPECT_STREQ(reader.NextToken(), "NEXT");
            EXPECT_EQ(reader.GetChar(), '=');
        }

        Reset();
        const std::string name(length, 'Q');
        const std::string href = Document("token-doc.txt", "a budget");
        ASSERT_EQ(OpenFile("token.xml",
                           HighlightFileText(href, "<HIGHLIGHT><LOCATION " + name +
                                                       "=1 CONTENT=\"budget\"></HIGHLIGHT>")),
                  1);
        std::vector<HitRequest> expected = {{6, 2}};
        EXPECT_EQ(Hits(), expected);
    }
}

// A body whose tag is longer than a token, with or without attributes, is closed by its own
// end tag, cut as the reader cuts it: the head after it is still read.
TEST_F(Limits, LongTagsKeepTheirClosingBracket) {
    for (size_t length : {size_t{66}, size_t{67}, size_t{68}, size_t{200}}) {
        for (const char* attributes : {"", " TYPE=x"}) {
            SCOPED_TRACE(::testing::Message()
                         << "a tag of " << length << " characters" << attributes);
            Reset();
            const std::string tag = "BODY" + std::string(length - 5, 'Y');
            const std::string href = Document("tag-doc.txt", "a budget");
            ASSERT_EQ(OpenFile("tag.xml", "<XML>\n<" + tag + attributes +
                                              ">\n<HIGHLIGHT><LOCATION CONTENT=budget >"
                                              "</HIGHLIGHT>\n</" +
                                              tag + ">\n<HEAD><LINK HREF=\"" + href +
                                              "\" ></HEAD>\n</XML>\n"),
                      1);
            std::vector<HitRequest> expected = {{6, 2}};
            EXPECT_EQ(Hits(), expected);
        }
    }
}

// Values: 16,383 characters are kept whole; longer ones are cut to that, the rest of the
// value is read and dropped, and the location after it is still read.
TEST_F(Limits, ValuesOf16383And16384AndAMillionCharacters) {
    for (size_t length : {size_t{16383}, size_t{16384}, size_t{1000000}}) {
        SCOPED_TRACE(::testing::Message() << "a value of " << length << " characters");
        Reset();
        HWND window = CreateEngineWindow(host, &record);
        std::swap(window, engine);
        const std::string kept(kValueKept, 'v');
        const std::string value(length, 'v');
        const std::string document = "x " + kept + " " + value + " tail";
        const std::string href = Document("value-doc.txt", document);
        ASSERT_EQ(OpenFile("value.xml",
                           HighlightFileText(href, "<HIGHLIGHT><LOCATION CONTENT=\"" + value +
                                                       "\"><LOCATION CONTENT=tail >"
                                                       "</HIGHLIGHT>")),
                  1);
        ASSERT_NE(Instance()->dictionary.FindTerm(kept.c_str()), nullptr);
        EXPECT_EQ(strlen(Instance()->dictionary.FindTerm(kept.c_str())->text), kValueKept);

        std::vector<HitRequest> expected = {{kValueKept, 2}};
        if (length == kValueKept) {
            expected.push_back({kValueKept, static_cast<LPARAM>(3 + kValueKept)});
        }
        expected.push_back({4, static_cast<LPARAM>(document.size() - 4)});
        EXPECT_EQ(Hits(), expected);
        DestroyWindow(engine);
        engine = window;
    }

    // A link of a million characters is cut to 16,383, which no document path holds.
    Reset();
    EXPECT_EQ(SendOpen(engine, WriteTempFile("long-link.xml",
                                             HighlightFileText(std::string(1000000, 'h'),
                                                               "<HIGHLIGHT><LOCATION CONTENT=a>"
                                                               "</HIGHLIGHT>"))
                                   .c_str()),
              0);
    EXPECT_EQ(ViewerOf(engine), nullptr);
    EXPECT_STREQ(Instance()->documentPath, "");
    EXPECT_NE(Instance()->dictionary.FindTerm("a"), nullptr) << "the terms before the link stay";
}

// Lists hold 32,767 entries; what comes after the first 32,767 is read and dropped.
TEST_F(Limits, ListsOf32767And32768Entries) {
    struct Case {
        const char* name;
        bool oneHighlight; // all locations in one highlight, or one highlight per location
        int entries;
    };
    const Case cases[] = {{"locations of one highlight", true, 32767},
                          {"locations of one highlight", true, 32768},
                          {"highlights", false, 32767},
                          {"highlights", false, 32768}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.entries << " " << c.name);
        Reset();
        HWND window = CreateEngineWindow(host, &record);
        std::swap(window, engine);
        std::string body = c.oneHighlight ? "<HIGHLIGHT>\n" : "";
        for (int i = 0; i < c.entries; ++i) {
            std::string location = "<LOCATION CONTENT=t" + std::to_string(i) + " >\n";
            body += c.oneHighlight ? location : "<HIGHLIGHT>" + location + "</HIGHLIGHT>\n";
        }
        body += c.oneHighlight ? "</HIGHLIGHT>\n" : "";
        const std::string href = Document("list-doc.txt", "t0 t32766 t32767 end");
        ASSERT_EQ(OpenFile("list.xml", HighlightFileText(href, body)), 1);
        EXPECT_EQ(TermCount(), 32767u);
        EXPECT_EQ(Instance()->dictionary.FindTerm("t32767"), nullptr);
        std::vector<HitRequest> expected = {{2, 0}, {6, 3}};
        EXPECT_EQ(Hits(), expected);
        DestroyWindow(engine);
        engine = window;
    }
}

// One term takes 32,767 instance numbers; the next one is refused and changes nothing.
TEST_F(Limits, ThirtyTwoThousandSevenHundredAndSixtyEightInstancesOfOneTerm) {
    std::string body;
    for (int half = 0; half < 2; ++half) { // a highlight holds at most 32,767 locations
        body += "<HIGHLIGHT>\n";
        for (int k = half * 16384; k < (half + 1) * 16384; ++k) {
            body += "<LOCATION CONTENT=w INSTANCE=" + std::to_string(k) + " >\n";
        }
        body += "</HIGHLIGHT>\n";
    }
    const std::string document = Repeat("w ", 32769);
    ASSERT_EQ(OpenFile("instances.xml", HighlightFileText(Document("w.txt", document), body)), 1);

    const TermEntry* entry = Instance()->dictionary.FindTerm("w");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->instanceCount, 32767);
    EXPECT_EQ(entry->instances[32766], 32767);
    const std::vector<HitRequest> hits = Hits();
    ASSERT_EQ(hits.size(), 32767u) << "occurrences 0 to 32766 and no more";
    EXPECT_EQ(hits.back().offset, 2 * 32766);

    EXPECT_EQ(Instance()->dictionary.AddTerm("w", 40000), 0);
    EXPECT_EQ(Instance()->dictionary.AddTerm("w", -1), 1) << "every occurrence still fits";
    viewerLog.Clear();
    SendChunk("w w", 0);
    EXPECT_EQ(Hits().size(), 2u);
}

// Chunks: hits keep their exact offsets at the start, across the 16-bit boundaries and at
// the very end of chunks of every size, however many hits a chunk holds.
TEST_F(Limits, ChunksOf0And32767And32768And16MegabytesBytes) {
    AttachViewer();
    TermDictionary& dictionary = Instance()->dictionary;
    dictionary.AddTerm("begin", -1);
    dictionary.AddTerm("mid", -1);
    dictionary.AddTerm("end", -1);
    const std::string longWord(40000, 'k');
    dictionary.AddTerm(longWord.c_str(), -1);
    dictionary.AddTerm("w", -1);

    struct Case {
        const char* name;
        std::string text;
        size_t hits;
    };
    // Words at the start, before, across and after the 16-bit boundary, and at the end.
    auto wordsAt = [](size_t length) {
        std::string text(length, ' ');
        text.replace(0, 5, "begin");
        text.replace(32760, 3, "mid");
        if (length > 32800) {
            text.replace(32766, 3, "mid");
            text.replace(32770, 3, "mid");
        }
        text.replace(length - 3, 3, "end");
        return text;
    };
    const std::vector<Case> cases = {
        {"0 bytes", "", 0},
        {"32,767 bytes", wordsAt(32767), 3},
        {"32,768 bytes", wordsAt(32768), 3},
        {"16 MB", wordsAt(16u << 20), 5},
        {"a word of 40,000 bytes at the end", std::string(10, ' ') + longWord, 1},
        {"32,768 hits", Repeat("w ", 32768), 32768},
    };
    const LONG base = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        viewerLog.Clear();
        reference::Terms model = SnapshotTerms(dictionary);
        std::vector<HitRequest> expected = AsViewerHits(model.Scan(c.text, base));
        ASSERT_EQ(expected.size(), c.hits);
        SendChunk(c.text, base);
        EXPECT_EQ(Hits(), expected);
        if (!c.text.empty() && c.text.back() != ' ') {
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(static_cast<size_t>(expected.back().offset - base) + expected.back().length,
                      c.text.size())
                << "the last word ends with the chunk";
        }
    }
}

// A highlight file of 100 MB: one value of nearly that size, read and dropped, between two
// locations that are both kept.
TEST_F(Limits, AHighlightFileOf100Megabytes) {
    const size_t total = 100u << 20;
    const std::string href = Document("big-doc.txt", "before after");
    const std::string head = "<XML>\n<HEAD>\n<LINK HREF=\"" + href +
                             "\">\n</HEAD>\n<BODY>\n<HIGHLIGHT>\n<LOCATION CONTENT=before >\n"
                             "<LOCATION POSITION=\"";
    const std::string tail = "\">\n<LOCATION CONTENT=after >\n</HIGHLIGHT>\n</BODY>\n</XML>\n";
    const std::string path = TempPath("big.xml");
    {
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(head.data(), 1, head.size(), file);
        const std::string block(1u << 20, 'x');
        size_t left = total - head.size() - tail.size();
        for (; left >= block.size(); left -= block.size()) {
            fwrite(block.data(), 1, block.size(), file);
        }
        fwrite(block.data(), 1, left, file);
        fwrite(tail.data(), 1, tail.size(), file);
        ASSERT_EQ(ftell(file), static_cast<long>(total));
        fclose(file);
    }
    ASSERT_EQ(SendOpen(engine, path.c_str()), 1);
    std::remove(path.c_str());
    EXPECT_EQ(TermCount(), 2u);
    ASSERT_TRUE(WaitForDisplay());
    std::vector<HitRequest> expected = {{6, 0}, {5, 7}};
    EXPECT_EQ(Hits(), expected);
}

} // namespace
