// Tests of the reference viewer: its portable core, and its window driven by a scripted engine
// window that answers every text chunk with the hits of one word.
#ifdef TQ_HAVE_VIEWER

#include <gtest/gtest.h>

#include "DocumentStreamer.h"
#include "HitStore.h"
#include "ReferenceViewer.h"
#include "TextChunker.h"
#include "TextExtractor.h"
#include "TextLayout.h"
#include "ViewerDocument.h"
#include "reference/Words.h"
#include "support/TempFiles.h"
#ifdef _WIN32
#include "win32/ViewerScreen.h"
#endif

#include <tqxmlview.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string Extract(const std::string& html, size_t piece) {
    TextExtractor extractor(DocumentFormat::Html);
    std::string out;
    for (size_t i = 0; i < html.size(); i += piece) {
        extractor.Feed(html.data() + i, std::min(piece, html.size() - i), out);
    }
    extractor.Finish(out);
    return out;
}

struct CollectedChunk {
    int64_t base;
    std::string text;
};

class Collector : public ChunkReceiver {
  public:
    bool OnChunk(int64_t baseOffset, const char* text, size_t length) override {
        chunks.push_back({baseOffset, std::string(text, length)});
        return stopAfter == 0 || chunks.size() < stopAfter;
    }
    ChunkBoundaries Boundaries() const override { return boundaries; }
    std::vector<CollectedChunk> chunks;
    size_t stopAfter = 0;
    ChunkBoundaries boundaries = ChunkBoundaries::Bytes;
};

} // namespace

TEST(ReferenceViewerText, HtmlBecomesTheTextBetweenItsTags) {
    struct Case {
        const char* name;
        const char* html;
        const char* text;
    };
    const Case cases[] = {
        {"tags dropped", "<b>bold</b> and <i class=\"x\">it</i>", "bold and it"},
        {"block tags end lines", "<div>one</div><div>two</div>", "one\ntwo\n"},
        {"paragraphs stand apart", "<h1>T</h1><p>one<p>two</p><ul><li>a<li>b</ul>",
         "T\n\none\n\ntwo\n\na\n\nb\n"},
        {"every br breaks", "a<br><br>b</br>c", "a\n\nb\nc"},
        {"white space collapses", "a  \n\t b", "a b"},
        {"pre keeps white space", "<pre>a  b\n c</pre>", "a  b\n c\n"},
        {"first line feed of pre", "x<pre>\n\na</pre>", "x\n\na\n"},
        {"entities decoded", "AT&amp;T &lt;x&gt; &quot;q&quot; &#65;&#x42;", "AT&T <x> \"q\" AB"},
        {"nbsp is a blank", "a&nbsp;b", "a b"},
        {"unknown entity kept", "&bogus; &amp", "&bogus; &"},
        {"curly quote to 1252", "&rsquo;&#8220;", "\x92\x93"},
        {"comment dropped", "a<!-- <p> -- > -->b", "ab"},
        {"comment ends as in a browser", "a<!-->b<!--->c<!-- x --!>d<!--!>e-->f", "abcdf"},
        {"one dash before > keeps a comment open", "a<!-- x -> y -->b", "ab"},
        {"declaration dropped", "<!DOCTYPE html><?xml x?>a</3 x>b</>c", "abc"},
        {"script and style dropped", "<script>if (a<b) x='</p>';</script>a<style>p{}</style>b",
         "ab"},
        {"raw text ends at its own end tag", "<script>x='</scripts>'</script >a", "a"},
        {"title dropped", "<head><title>Report</title></head><body>text</body>", "text\n"},
        {"noscript and template not shown",
         "a<noscript><p>b</p></noscript>c<template>d<p>e"
         "<template>f</template>g</template>h",
         "ach"},
        {"frames not shown", "a<iframe>b</iframe>c<noembed>d</noembed>", "ac"},
        {"textarea shown as written", "a<textarea>\n<b>x&amp;  y</b></textarea>b",
         "a <b>x&  y</b> b"},
        {"xmp and plaintext shown as written", "<xmp>a&amp;<b></xmp><plaintext>c</plaintext>",
         "a&amp;<b>\nc</plaintext>"},
        {"quoted > inside a tag", "<a title=\"a>b\">link</a>", "link"},
        {"quote opens a value only after =", "<p x=a\"b>t\"</p>", "t\"\n\n"},
        {"lone < is text", "a < b", "a < b"},
        {"cells separated", "<tr><td>a</td><td>b</td></tr>", "a b \n\n"},
        {"upper-case tags", "<P>x</P><BR>y", "x\n\n\ny"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Extract(c.html, std::strlen(c.html)), c.text);
        // Pieces may end anywhere: inside a tag, an entity, a comment or a script's end tag.
        EXPECT_EQ(Extract(c.html, 1), c.text);
        EXPECT_EQ(Extract(c.html, 3), c.text);
    }
}

TEST(ReferenceViewerText, EntitiesAreWrittenInTheDocumentsEncoding) {
    struct Case {
        const char* html;
        const char* windows1252;
        const char* utf8;
    };
    const Case cases[] = {
        {"&rsquo;", "\x92", "\xE2\x80\x99"},
        {"&eacute;&#233;&#xE9;", "\xE9\xE9\xE9", "\xC3\xA9\xC3\xA9\xC3\xA9"},
        {"&#150;", "\x96", "\xE2\x80\x93"}, // 128..159 name Windows-1252 characters
        {"&#x263A;", "?", "\xE2\x98\xBA"},
        {"&#160;&nbsp;x", "  x", "  x"}, // blanks that do not collapse, not bytes joining words
        {"&nbsp x", " x", " x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        for (bool utf8 : {false, true}) {
            TextExtractor extractor(DocumentFormat::Html, utf8);
            std::string out;
            extractor.Feed(c.html, std::strlen(c.html), out);
            extractor.Finish(out);
            EXPECT_EQ(out, utf8 ? c.utf8 : c.windows1252);
        }
    }
}

TEST(ReferenceViewerText, HtmlEncodingIsDeclaredOrSeen) {
    struct Case {
        const char* start;
        bool utf8;
    };
    const Case cases[] = {
        {"<meta charset=\"UTF-8\">", true},
        {"<meta http-equiv=content-type content='text/html; charset=utf8'>", true},
        {"<meta charset=\"windows-1252\">\xC3\xA9", false},
        {"<p>caf\xC3\xA9</p>", true},
        {"<p>caf\xE9</p>", false},
        {"<p>caf\xC3", true},           // the block ends inside a character
        {"<p>\xC0\xAF</p>", false},     // an overlong form is no UTF-8
        {"<p>\xED\xA0\x80</p>", false}, // nor is a surrogate
        {"<p>plain</p>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(GuessUtf8(c.start, std::strlen(c.start)), c.utf8);
    }
}

TEST(ReferenceViewerText, PlainTextPassesUnchanged) {
    TextExtractor extractor(DocumentFormat::PlainText);
    std::string out;
    std::string text("a <b>&amp;\r\n\0z", 14);
    extractor.Feed(text.data(), text.size(), out);
    extractor.Finish(out);
    EXPECT_EQ(out, text);
}

TEST(ReferenceViewerText, FormatComesFromTheNameOrTheFirstBytes) {
    struct Case {
        const char* path;
        const char* start;
        DocumentFormat format;
    };
    const Case cases[] = {
        {"report.htm", "plain words", DocumentFormat::Html},
        {"C:\\docs\\REPORT.HTML", "", DocumentFormat::Html},
        {"report.txt", "plain", DocumentFormat::PlainText},
        {"report", "  <!DOCTYPE html>", DocumentFormat::Html},
        {"report", "\xEF\xBB\xBF<html>", DocumentFormat::Html},
        {"report", "<p>not announced", DocumentFormat::PlainText},
        {"dir.htm/report", "x", DocumentFormat::PlainText},
        {nullptr, "<HTML>", DocumentFormat::Html},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "(null)");
        EXPECT_EQ(GuessDocumentFormat(c.path, c.start, std::strlen(c.start)), c.format);
    }
}

TEST(ReferenceViewerChunks, ChunksCoverTheTextAndSplitNoWord) {
    std::string text;
    for (int i = 0; i < 400; ++i) {
        text += "word" + std::to_string(i) + (i % 7 == 0 ? ".\n" : i % 5 == 0 ? ", 3.14 " : " ");
    }
    text += std::string(50, 'x'); // a word longer than the smaller chunks, at the very end
    for (size_t chunkSize : {size_t(1), size_t(7), size_t(16), size_t(100), size_t(4096)}) {
        // The text appended, or written in place into the chunker's own buffer.
        for (bool inPlace : {false, true}) {
            for (size_t piece : {size_t(1), size_t(13), text.size()}) {
                SCOPED_TRACE("chunk size " + std::to_string(chunkSize) + ", pieces of " +
                             std::to_string(piece) + (inPlace ? ", in place" : ""));
                Collector collector;
                TextChunker chunker(chunkSize, collector);
                for (size_t i = 0; i < text.size(); i += piece) {
                    size_t length = std::min(piece, text.size() - i);
                    if (inPlace) {
                        size_t room = 0;
                        char* space = chunker.Space(&room);
                        ASSERT_GE(room, length);
                        std::memcpy(space, text.data() + i, length);
                        ASSERT_TRUE(chunker.Commit(length));
                    } else {
                        ASSERT_TRUE(chunker.Append(text.data() + i, length));
                    }
                }
                ASSERT_TRUE(chunker.Finish());
                std::string joined;
                std::vector<std::string> words;
                for (const CollectedChunk& chunk : collector.chunks) {
                    EXPECT_EQ(chunk.base, int64_t(joined.size()));
                    EXPECT_FALSE(chunk.text.empty());
                    if (chunk.text.size() > chunkSize) {
                        // Longer only to keep one word whole.
                        EXPECT_EQ(reference::WordsOf(chunk.text).size(), 1u) << chunk.text;
                    }
                    joined += chunk.text;
                    for (const std::string& word : reference::WordsOf(chunk.text)) {
                        words.push_back(word);
                    }
                }
                EXPECT_EQ(joined, text);
                EXPECT_EQ(words, reference::WordsOf(text));
                EXPECT_EQ(chunker.Emitted(), int64_t(text.size()));
            }
        }
    }
}

// Between words stands each byte value in turn, where chunks of three bytes would end: the
// chunker must end a chunk there exactly when the engine's word rule splits words there
// whatever follows, and never split what the engine reads as one word.
TEST(ReferenceViewerChunks, ChunksEndOnlyWhereTheEngineSplitsWords) {
    for (unsigned value = 0; value < 256; ++value) {
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << value);
        const std::string piece = std::string("ab") + char(value);
        std::string text;
        for (int i = 0; i < 10; ++i) {
            text += piece;
        }
        text += "ab";
        const bool splits =
            reference::IsDelimiter(text, 2) && reference::IsDelimiter(piece, piece.size() - 1);

        Collector collector;
        TextChunker chunker(piece.size(), collector);
        ASSERT_TRUE(chunker.Append(text.data(), text.size()));
        ASSERT_TRUE(chunker.Finish());
        std::string joined;
        std::vector<std::string> words;
        for (const CollectedChunk& chunk : collector.chunks) {
            joined += chunk.text;
            for (const std::string& word : reference::WordsOf(chunk.text)) {
                words.push_back(word);
            }
        }
        EXPECT_EQ(joined, text);
        EXPECT_EQ(words, reference::WordsOf(text));
        if (splits) {
            ASSERT_EQ(collector.chunks.size(), 11u);
            for (size_t i = 0; i < 10; ++i) {
                EXPECT_EQ(collector.chunks[i].text, piece) << "chunk " << i;
            }
        } else {
            EXPECT_EQ(collector.chunks.size(), 1u) << "the text is one word";
        }
    }
}

// Under the character rules, and while they are not known (ASCII separators only), chunks
// still cover the text and split none of its words; UTF-8 text is never cut inside a
// character, not even where a word is longer than the longest chunk.
TEST(ReferenceViewerChunks, ChunksByCharacterSplitNoWordNorCharacter) {
    const std::string pieces[] = {"\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1",
                                  "budget",
                                  "\xE2\x80\x94",
                                  "\xC2\xA0",
                                  "\xE3\x80\x80",
                                  "\xE6\x9D\xB1\xE4\xBA\xAC",
                                  ".",
                                  " ",
                                  "3.14",
                                  "\x93",
                                  "\x85",
                                  "Rust\xE2\x80\x99s"};
    std::string text;
    for (int i = 0; i < 900; ++i) {
        text += pieces[(i * 7 + i / 13) % (sizeof pieces / sizeof pieces[0])];
    }
    text += std::string(40, 'x') + "\xE6\x9D\xB1"; // a long last word
    ASSERT_EQ(reference::CharacterRulesError(), "");
    using reference::Rules;
    const struct {
        ChunkBoundaries boundaries;
        Rules rules; // whose words no chunk may split
    } cases[] = {{ChunkBoundaries::Utf8, Rules::Utf8},
                 {ChunkBoundaries::Windows1252, Rules::Windows1252},
                 {ChunkBoundaries::Ascii, Rules::Utf8},
                 {ChunkBoundaries::Ascii, Rules::Windows1252},
                 {ChunkBoundaries::Ascii, Rules::Bytes}};
    for (const auto& c : cases) {
        for (size_t chunkSize : {size_t(1), size_t(5), size_t(16), size_t(100), size_t(4096)}) {
            SCOPED_TRACE(::testing::Message() << "boundaries " << int(c.boundaries) << ", rules "
                                              << int(c.rules) << ", chunks of " << chunkSize);
            Collector collector;
            collector.boundaries = c.boundaries;
            TextChunker chunker(chunkSize, collector);
            for (size_t i = 0; i < text.size(); i += 9) {
                ASSERT_TRUE(chunker.Append(text.data() + i, std::min<size_t>(9, text.size() - i)));
            }
            ASSERT_TRUE(chunker.Finish());
            std::string joined;
            std::vector<std::string> words;
            for (const CollectedChunk& chunk : collector.chunks) {
                EXPECT_EQ(chunk.base, int64_t(joined.size()));
                joined += chunk.text;
                const std::vector<std::string> inChunk = reference::WordsOf(chunk.text, c.rules);
                words.insert(words.end(), inChunk.begin(), inChunk.end());
            }
            ASSERT_EQ(joined, text);
            EXPECT_EQ(words, reference::WordsOf(text, c.rules));
        }
    }

    // A word longer than the longest chunk is cut between two characters.
    std::string greek;
    while (greek.size() < TextChunker::kLongestWord + 100) {
        greek += "\xE6\x9D\xB1";
    }
    Collector collector;
    collector.boundaries = ChunkBoundaries::Utf8;
    TextChunker chunker(16, collector);
    ASSERT_TRUE(chunker.Append(greek.data(), greek.size()));
    ASSERT_TRUE(chunker.Finish());
    ASSERT_EQ(collector.chunks.size(), 2u);
    EXPECT_EQ(collector.chunks[0].text.size() % 3, 0u);
    EXPECT_LE(collector.chunks[0].text.size(), TextChunker::kLongestWord);
}

TEST(ReferenceViewerChunks, OnlyAWordLongerThanTheLimitIsCut) {
    std::string text = "a " + std::string(TextChunker::kLongestWord + 10, 'w') + " b";
    Collector collector;
    TextChunker chunker(16, collector);
    ASSERT_TRUE(chunker.Append(text.data(), text.size()));
    ASSERT_TRUE(chunker.Finish());
    ASSERT_EQ(collector.chunks.size(), 3u);
    EXPECT_EQ(collector.chunks[0].text, "a ");
    EXPECT_EQ(collector.chunks[1].text.size(), TextChunker::kLongestWord);
    EXPECT_EQ(collector.chunks[2].text, std::string(10, 'w') + " b");
}

TEST(ReferenceViewerChunks, ReceiverCanStopTheText) {
    Collector collector;
    collector.stopAfter = 2;
    TextChunker chunker(4, collector);
    EXPECT_FALSE(chunker.Append("aaa bbb ccc ddd ", 16));
    EXPECT_EQ(collector.chunks.size(), 2u);
}

TEST(ReferenceViewerHits, MarkedHitsAreSortedAndMerged) {
    HitStore store;
    EXPECT_TRUE(store.Add(10, 3));
    EXPECT_TRUE(store.Add(0, 2));
    EXPECT_TRUE(store.Add(11, 4)); // overlaps 10..13
    EXPECT_TRUE(store.Add(15, 1)); // touches 11..15
    EXPECT_TRUE(store.Add(20, 2));
    EXPECT_FALSE(store.Add(-1, 2));
    EXPECT_FALSE(store.Add(5, 0));
    EXPECT_EQ(store.Count(), 5u);
    std::vector<ViewerHit> marked = store.Marked();
    ASSERT_EQ(marked.size(), 3u);
    EXPECT_EQ(marked[0].offset, 0);
    EXPECT_EQ(marked[0].length, 2u);
    EXPECT_EQ(marked[1].offset, 10);
    EXPECT_EQ(marked[1].length, 6u);
    EXPECT_EQ(marked[2].offset, 20);
}

TEST(ReferenceViewerLayout, LinesWrapAtBlanksAndFindOffsets) {
    TextLayout layout;
    std::string text = "alpha beta gamma\r\n\nverylongwordhere end now\n";
    layout.Build(text, 10);
    std::vector<std::string> shown;
    for (size_t i = 0; i < layout.LineCount(); ++i) {
        shown.push_back(text.substr(layout.Line(i).start, layout.Line(i).length));
    }
    std::vector<std::string> expected = {"alpha beta", "gamma",      "",
                                         "verylongwo", "rdhere end", "now"};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(layout.LineOfOffset(0), 0u);
    EXPECT_EQ(layout.LineOfOffset(text.find("gamma")), 1u);
    EXPECT_EQ(layout.LineOfOffset(text.find("end")), 4u);
    EXPECT_EQ(layout.LineOfOffset(text.find("now")), 5u);
    EXPECT_EQ(layout.LineOfOffset(1000), 5u);

    layout.Build("", 10);
    EXPECT_EQ(layout.LineCount(), 1u);
}

TEST(ReferenceViewerLayout, RunsMarkHitsAndExpandTabs) {
    std::string text = "a\tbudget x budget";
    TextLayout layout;
    layout.Build(text, 80);
    std::vector<ViewerHit> marks = {{2, 6}, {11, 3}};
    std::vector<DisplayRun> runs = LineRuns(text, layout.Line(0), marks);
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "a       ");
    EXPECT_FALSE(runs[0].marked);
    EXPECT_EQ(runs[1].text, "budget");
    EXPECT_TRUE(runs[1].marked);
    EXPECT_EQ(runs[2].text, " x ");
    EXPECT_EQ(runs[3].text, "bud");
    EXPECT_TRUE(runs[3].marked);
    EXPECT_EQ(runs[4].text, "get");
    EXPECT_FALSE(runs[4].marked);
    // Each run knows the bytes it shows, tabs and all.
    std::vector<std::pair<size_t, size_t>> spans;
    for (const DisplayRun& run : runs) {
        spans.push_back({run.start, run.end});
    }
    EXPECT_EQ(spans, (std::vector<std::pair<size_t, size_t>>{
                         {0, 2}, {2, 8}, {8, 11}, {11, 14}, {14, 17}}));
}

// "é" is two bytes of UTF-8 and one column; as Windows-1252 each byte is a column.
TEST(ReferenceViewerLayout, Utf8CharactersTakeOneColumnAndStayWhole) {
    struct Case {
        const char* name;
        std::string text;
        int columns;
        bool utf8;
        std::vector<std::string> expected;
    };
    const std::string e = "\xC3\xA9";
    const Case cases[] = {
        {"UTF-8 wraps by characters",
         e + e + e + " " + e + e + e,
         4,
         true,
         {e + e + e + " ", e + e + e}},
        {"Windows-1252 wraps by bytes",
         e + e + e + " " + e + e + e,
         4,
         false,
         {e + e, e + " ", e + e, e}},
        {"a long UTF-8 word is cut between characters",
         e + e + e + e + e,
         2,
         true,
         {e + e, e + e, e}},
        {"three- and four-byte characters",
         "\xE2\x82\xAC\xF0\x9F\x98\x80"
         "ab",
         2,
         true,
         {"\xE2\x82\xAC\xF0\x9F\x98\x80", "ab"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayout layout;
        layout.Build(c.text, c.columns, c.utf8);
        std::vector<std::string> shown;
        for (size_t i = 0; i < layout.LineCount(); ++i) {
            shown.push_back(c.text.substr(layout.Line(i).start, layout.Line(i).length));
        }
        EXPECT_EQ(shown, c.expected);
    }
    // A tab after a two-byte character fills up to column 8 from column 1.
    std::string tabbed = e + "\tx";
    TextLayout layout;
    layout.Build(tabbed, 80, true);
    std::vector<DisplayRun> runs = LineRuns(tabbed, layout.Line(0), {}, true);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, e + std::string(7, ' ') + "x");
}

TEST(ReferenceViewerStream, TheEncodingIsToldWithTheText) {
    struct Case {
        const char* name;
        const char* file;
        std::string contents;
        bool utf8;
    };
    const Case cases[] = {
        {"UTF-8 seen in plain text", "encoding.txt", "caf\xC3\xA9 budget", true},
        {"Windows-1252 plain text", "encoding.txt", "caf\xE9 budget", false},
        {"ASCII", "encoding.txt", "cafe budget", false},
        {"declared in HTML", "encoding.html", "<html><meta charset=\"utf-8\"><p>cafe</p></html>",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = WriteTempFile(c.file, c.contents);
        Collector collector;
        StreamResult result = StreamDocument(path.c_str(), 64, collector, nullptr);
        EXPECT_EQ(result.outcome, StreamOutcome::Displayed);
        EXPECT_EQ(result.utf8, c.utf8);
        std::remove(path.c_str());
    }
}

TEST(ReferenceViewerStream, FilesThatCannotBeReadAreNotDisplayed) {
    Collector collector;
    EXPECT_EQ(StreamDocument(TempPath("absent.txt").c_str(), 64, collector, nullptr).outcome,
              StreamOutcome::CannotOpen);
    EXPECT_EQ(StreamDocument(nullptr, 64, collector, nullptr).outcome, StreamOutcome::CannotOpen);
    EXPECT_EQ(StreamDocument("", 64, collector, nullptr).outcome, StreamOutcome::CannotOpen);
    const std::string& folder = TestFolder();
    EXPECT_NE(StreamDocument(folder.c_str(), 64, collector, nullptr).outcome,
              StreamOutcome::Displayed);
    EXPECT_TRUE(collector.chunks.empty());
}

// Plain text is read into the chunker's buffer, whose unfinished rest moves to its front
// many times over a file this long, a word longer than the longest chunk among it.
TEST(ReferenceViewerStream, PlainFileIsStreamedWholeFromTheChunkersBuffer) {
    std::string text;
    for (int i = 0; text.size() < 3 * TextChunker::kReadRoom; ++i) {
        text += "word" + std::to_string(i) + (i % 9 == 0 ? ".\n" : " ");
        if (i == 20000) {
            text += std::string(TextChunker::kLongestWord + 5, 'w') + " ";
        }
    }
    std::string path = WriteTempFile("stream.txt", text);
    for (size_t chunkSize : {size_t(100), size_t(4096), size_t(100000)}) {
        SCOPED_TRACE("chunk size " + std::to_string(chunkSize));
        Collector collector;
        std::string kept;
        StreamResult result = StreamDocument(path.c_str(), chunkSize, collector, &kept);
        EXPECT_EQ(result.outcome, StreamOutcome::Displayed);
        EXPECT_EQ(result.format, DocumentFormat::PlainText);
        EXPECT_EQ(kept, text);
        std::string joined;
        size_t cut = 0; // chunks that end inside the long word, when it outgrows a chunk
        for (const CollectedChunk& chunk : collector.chunks) {
            EXPECT_EQ(chunk.base, int64_t(joined.size()));
            cut += chunk.text.size() == std::max(chunkSize, TextChunker::kLongestWord) &&
                   chunk.text.back() == 'w';
            joined += chunk.text;
        }
        EXPECT_EQ(joined, text);
        EXPECT_EQ(cut, chunkSize < TextChunker::kLongestWord + 5 ? 1u : 0u);
        EXPECT_EQ(result.chunkCount, long(collector.chunks.size()));
    }
    std::remove(path.c_str());
}

TEST(ReferenceViewerStream, HtmlFileIsStreamedAsItsText) {
    std::string body;
    for (int i = 0; i < 3000; ++i) {
        body += "<p>entry &amp; " + std::to_string(i) + "</p>\n";
    }
    std::string path = WriteTempFile("stream.html", "<html><body>" + body + "</body></html>");
    Collector collector;
    std::string kept;
    StreamResult result = StreamDocument(path.c_str(), 512, collector, &kept);
    EXPECT_EQ(result.outcome, StreamOutcome::Displayed);
    EXPECT_EQ(result.format, DocumentFormat::Html);
    std::string joined;
    for (const CollectedChunk& chunk : collector.chunks) {
        joined += chunk.text;
    }
    EXPECT_EQ(joined, kept);
    EXPECT_EQ(result.textLength, int64_t(kept.size()));
    EXPECT_EQ(kept.substr(0, 20), "entry & 0\n\nentry & 1");
    EXPECT_EQ(result.chunkCount, long(collector.chunks.size()));
    std::remove(path.c_str());
}

// ---- The window ------------------------------------------------------------------------

namespace {

const char kViewerClass[] = "tqVAPI.reference-test";
const char kEngineClass[] = "tqVAPI.scripted-engine";

// The scripted engine: records each chunk and answers it with the hits of one word.
struct ScriptedEngine {
    HWND viewer = nullptr;
    std::string word = "budget";
    std::vector<CollectedChunk> chunks;
    bool destroyViewerOnChunk = false;
    bool postGoto = false;
    GotoRecord gotoRecord{};
    int currentHitNotices = 0;
    // VWN_TEXT_ENCODED is answered with this, and its chunk handled only when it is 1.
    LRESULT encodedAnswer = 0;
    std::vector<std::pair<UINT, WPARAM>> textMessages; // message and code page, in order
};
ScriptedEngine* engine = nullptr;

LRESULT CALLBACK ScriptedEngineProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && engine &&
        reinterpret_cast<const NMHDR*>(lParam)->code == RVN_CURRENT_HIT) {
        ++engine->currentHitNotices;
        return 0;
    }
    if ((message == VWN_TEXT || message == VWN_TEXT_ENCODED) && engine) {
        engine->textMessages.push_back({message, wParam});
    }
    if (message == VWN_TEXT_ENCODED && engine && engine->encodedAnswer != 1) {
        return engine->encodedAnswer;
    }
    if ((message == VWN_TEXT || message == VWN_TEXT_ENCODED) && engine) {
        const TextChunk* chunk = reinterpret_cast<const TextChunk*>(lParam);
        engine->chunks.push_back({chunk->baseOffset, std::string(chunk->text, chunk->length)});
        if (engine->destroyViewerOnChunk) {
            DestroyWindow(engine->viewer);
            return 0;
        }
        const std::string& text = engine->chunks.back().text;
        for (size_t at = text.find(engine->word); at != std::string::npos;
             at = text.find(engine->word, at + 1)) {
            LPARAM offset = LPARAM(chunk->baseOffset + LONG(at));
            SendMessageA(engine->viewer, VWM_ADD_HIT, engine->word.size(), offset);
            if (engine->postGoto && engine->gotoRecord.offset == 0) {
                engine->gotoRecord.offset = LONG(offset);
                PostMessageA(engine->viewer, VWM_GOTO, 0,
                             reinterpret_cast<LPARAM>(&engine->gotoRecord));
            }
        }
        return message == VWN_TEXT_ENCODED ? 1 : 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

struct SinkRecord {
    std::vector<std::pair<LONG, std::string>> hits;
    std::vector<LRESULT> displays;
};

void CALLBACK RecordHit(void* context, LONG offset, DWORD length, const char* text) {
    static_cast<SinkRecord*>(context)->hits.push_back(
        {offset, text ? std::string(text, length) : std::string("(none)")});
}

void CALLBACK RecordDisplay(void* context, HWND, LRESULT answer) {
    static_cast<SinkRecord*>(context)->displays.push_back(answer);
}

void PumpMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&msg);
    }
}

class ReferenceViewerWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        ASSERT_TRUE(RegisterReferenceViewerClass(instance, kViewerClass));
        WNDCLASSA engineClass;
        std::memset(&engineClass, 0, sizeof engineClass);
        engineClass.lpfnWndProc = ScriptedEngineProc;
        engineClass.hInstance = instance;
        engineClass.lpszClassName = kEngineClass;
        WNDCLASSA existing;
        if (!GetClassInfoA(instance, kEngineClass, &existing)) {
            ASSERT_TRUE(RegisterClassA(&engineClass));
        }
        engineWindow = CreateWindowExA(0, kEngineClass, "", 0, 0, 0, 400, 300, nullptr, nullptr,
                                       instance, nullptr);
        ASSERT_NE(engineWindow, nullptr);
        engine = &scripted;
        std::memset(&settings, 0, sizeof settings);
        settings.magic = RV_SETTINGS_MAGIC;
        settings.displayNotify = RecordDisplay;
        settings.context = &record;
        document = "A budget note.\nThe budget grew; budgets fell. Budget ends: budget";
        documentPath = WriteTempFile("window.txt", document);
    }

    void TearDown() override {
        PumpMessages();
        if (engineWindow) {
            DestroyWindow(engineWindow);
        }
        engine = nullptr;
        std::remove(documentPath.c_str());
    }

    HWND CreateViewer(bool withRecord = true) {
        ViewerCreateRecord create;
        std::memset(&create, 0, sizeof create);
        create.kind = 1;
        create.viewerData = reinterpret_cast<BYTE*>(&settings);
        HWND viewer =
            CreateWindowExA(0, kViewerClass, "", WS_CHILD, 0, 0, 400, 300, engineWindow, nullptr,
                            GetModuleHandleA(nullptr), withRecord ? &create : nullptr);
        scripted.viewer = viewer;
        return viewer;
    }

    LRESULT Display(HWND viewer, const char* path) {
        DisplayRequest request;
        std::memset(&request, 0, sizeof request);
        request.recordSize = sizeof request;
        request.documentPath = const_cast<char*>(path);
        return SendMessageA(viewer, VWM_QUERY, VWQ_DISPLAY, reinterpret_cast<LPARAM>(&request));
    }

    HWND engineWindow = nullptr;
    ScriptedEngine scripted;
    ReferenceViewerSettings settings;
    SinkRecord record;
    std::string document;
    std::string documentPath;
};

} // namespace

TEST_F(ReferenceViewerWindow, DisplaysTheDocumentInChunksAndKeepsItsHits) {
    settings.chunkSize = 16;
    HWND viewer = CreateViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(Display(viewer, documentPath.c_str()), 1);

    std::string joined;
    for (const CollectedChunk& chunk : scripted.chunks) {
        EXPECT_EQ(chunk.base, int64_t(joined.size()));
        EXPECT_LE(chunk.text.size(), 16u);
        joined += chunk.text;
    }
    EXPECT_EQ(joined, document);
    EXPECT_GT(scripted.chunks.size(), 3u);

    const ViewerDocument* state = GetViewerDocument(viewer);
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->Displayed());
    EXPECT_EQ(state->Text(), document);
    std::vector<int64_t> offsets;
    for (const ViewerHit& hit : state->Hits().InArrivalOrder()) {
        EXPECT_EQ(document.substr(size_t(hit.offset), hit.length), "budget");
        offsets.push_back(hit.offset);
    }
    EXPECT_EQ(offsets.size(), 4u); // "budgets" holds one, "Budget" does not
    EXPECT_EQ(record.displays, std::vector<LRESULT>{1});
    EXPECT_EQ(GetViewerDocument(engineWindow), nullptr);
}

TEST_F(ReferenceViewerWindow, KeepsTheSourceMapOnlyWhenAsked) {
    std::string html = WriteTempFile("window.html", "<p>a <b>budget</b> note</p>");
    for (DWORD flags : {DWORD(0), DWORD(RVF_SOURCES), DWORD(RVF_SOURCES | RVF_STREAM)}) {
        SCOPED_TRACE(flags);
        settings.flags = flags;
        HWND viewer = CreateViewer();
        EXPECT_EQ(Display(viewer, html.c_str()), 1);
        const ViewerDocument* state = GetViewerDocument(viewer);
        ASSERT_NE(state, nullptr);
        bool kept = flags == RVF_SOURCES;
        EXPECT_EQ(state->Sources().Markup().size(), kept ? 4u : 0u);
        EXPECT_EQ(state->Sources().SourceLength(), kept ? 27 : 0);
        DestroyWindow(viewer);
    }
    std::remove(html.c_str());
}

// Chunks go with the text's code page; an engine that answers the first with 0 gets that
// chunk and every later one as plain text, and so does every engine when the host asks.
TEST_F(ReferenceViewerWindow, ChunksGoWithTheirCodePageOrAsPlainText) {
    const std::string utf8 = WriteTempFile("utf8.txt", "budget\xE2\x80\x94plan budget\xC2\xA0x");
    const std::string cp1252 = WriteTempFile("1252.txt", "\x93"
                                                         "budget\x94 and a budget\x85");
    const UINT encoded = VWN_TEXT_ENCODED;
    struct Case {
        const char* name;
        const std::string& path;
        LRESULT answer;
        DWORD flags;
        std::vector<std::pair<UINT, WPARAM>> messages;
    } cases[] = {
        {"UTF-8 seen", utf8, 1, 0, {{encoded, TQ_CODE_PAGE_UTF8}, {encoded, TQ_CODE_PAGE_UTF8}}},
        {"Windows-1252 otherwise",
         cp1252,
         1,
         0,
         {{encoded, TQ_CODE_PAGE_1252}, {encoded, TQ_CODE_PAGE_1252}}},
        {"an engine without the extension",
         utf8,
         0,
         0,
         {{encoded, TQ_CODE_PAGE_UTF8}, {VWN_TEXT, 0}, {VWN_TEXT, 0}}},
        {"plain text asked for", utf8, 1, RVF_PLAIN_TEXT, {{VWN_TEXT, 0}, {VWN_TEXT, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scripted.textMessages.clear();
        scripted.chunks.clear();
        scripted.encodedAnswer = c.answer;
        settings.chunkSize = 16;
        settings.flags = c.flags;
        HWND viewer = CreateViewer();
        EXPECT_EQ(Display(viewer, c.path.c_str()), 1);
        EXPECT_EQ(scripted.textMessages, c.messages);
        std::string joined;
        for (const CollectedChunk& chunk : scripted.chunks) {
            joined += chunk.text;
        }
        EXPECT_EQ(joined, GetViewerDocument(viewer)->Text()) << "each chunk handled once";
        EXPECT_EQ(GetViewerDocument(viewer)->Hits().Count(), 2u);
        DestroyWindow(viewer);
    }
}

TEST_F(ReferenceViewerWindow, StreamingHandsHitsWithTheirWordsToTheSink) {
    settings.chunkSize = 20;
    settings.flags = RVF_STREAM;
    settings.hitSink = RecordHit;
    HWND viewer = CreateViewer();
    EXPECT_EQ(Display(viewer, documentPath.c_str()), 1);
    ASSERT_EQ(record.hits.size(), 4u);
    for (const auto& hit : record.hits) {
        EXPECT_EQ(hit.second, "budget");
        EXPECT_EQ(document.compare(size_t(hit.first), 6, "budget"), 0);
    }
    const ViewerDocument* state = GetViewerDocument(viewer);
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->Text().empty());
    EXPECT_EQ(state->Hits().Count(), 0u);

    // A hit outside the chunk being answered has no bytes to give.
    SendMessageA(viewer, VWM_ADD_HIT, 6, 2);
    ASSERT_EQ(record.hits.size(), 5u);
    EXPECT_EQ(record.hits.back().second, "(none)");
}

TEST_F(ReferenceViewerWindow, DocumentThatCannotBeReadAnswersZero) {
    HWND viewer = CreateViewer();
    EXPECT_EQ(Display(viewer, TempPath("missing.txt").c_str()), 0);
    EXPECT_TRUE(scripted.chunks.empty());
    EXPECT_EQ(record.displays, std::vector<LRESULT>{0});
    EXPECT_FALSE(GetViewerDocument(viewer)->Displayed());
}

TEST_F(ReferenceViewerWindow, MalformedRequestsAnswerZero) {
    HWND viewer = CreateViewer();
    EXPECT_EQ(SendMessageA(viewer, VWM_QUERY, VWQ_DISPLAY, 0), 0);
    EXPECT_EQ(Display(viewer, nullptr), 0);
    DisplayRequest request;
    std::memset(&request, 0, sizeof request);
    request.recordSize = 4; // too small to hold the document path
    request.documentPath = const_cast<char*>(documentPath.c_str());
    EXPECT_EQ(SendMessageA(viewer, VWM_QUERY, VWQ_DISPLAY, reinterpret_cast<LPARAM>(&request)), 0);
    EXPECT_EQ(SendMessageA(viewer, VWM_QUERY, 99, 0), 0);
    EXPECT_EQ(SendMessageA(viewer, VWM_QUERY, VWQ_FOCUS_WINDOW, 0), 0);
    EXPECT_EQ(SendMessageA(viewer, VWM_SET_HIGHLIGHT_STYLE, 0, 0), 0);
    EXPECT_EQ(SendMessageA(viewer, VWM_GOTO, 0, 0), 0);
    SendMessageA(viewer, VWM_ADD_HIT, 0, 5);  // empty
    SendMessageA(viewer, VWM_ADD_HIT, 3, -2); // before the text
    EXPECT_EQ(GetViewerDocument(viewer)->Hits().Count(), 0u);
    EXPECT_TRUE(scripted.chunks.empty());
    EXPECT_TRUE(record.displays.empty());
}

TEST_F(ReferenceViewerWindow, AnswersFocusStyleOptionsAndGoto) {
    HWND viewer = CreateViewer();
    HWND focus = nullptr;
    EXPECT_NE(SendMessageA(viewer, VWM_QUERY, VWQ_FOCUS_WINDOW, reinterpret_cast<LPARAM>(&focus)),
              0);
    EXPECT_EQ(focus, viewer);

    HighlightStyle style;
    std::memset(&style, 0, sizeof style);
    style.textColor = RGB(1, 2, 3);
    style.backgroundColor = RGB(250, 240, 0);
    EXPECT_EQ(SendMessageA(viewer, VWM_SET_HIGHLIGHT_STYLE, 0, reinterpret_cast<LPARAM>(&style)),
              1);
    EXPECT_NE(SendMessageA(viewer, VWM_OPTION, 8, 2), 0);

    scripted.postGoto = true;
    EXPECT_EQ(Display(viewer, documentPath.c_str()), 1);
    const ViewerDocument* state = GetViewerDocument(viewer);
    EXPECT_EQ(state->GotoOffset(), -1); // posted, not yet delivered
    PumpMessages();
    EXPECT_EQ(state->GotoOffset(), int64_t(document.find("budget")));
    ASSERT_TRUE(state->HasColors());
    EXPECT_EQ(state->Colors().text, RGB(1, 2, 3));
    EXPECT_EQ(state->Colors().background, RGB(250, 240, 0));
}

TEST_F(ReferenceViewerWindow, SettingsWithoutTheMagicWordLeaveTheDefaults) {
    settings.magic = 0;
    settings.flags = RVF_STREAM;
    settings.chunkSize = 3;
    HWND viewer = CreateViewer();
    EXPECT_EQ(Display(viewer, documentPath.c_str()), 1);
    ASSERT_EQ(scripted.chunks.size(), 1u);
    EXPECT_EQ(GetViewerDocument(viewer)->Text(), document);
    EXPECT_TRUE(record.displays.empty());

    HWND bare = CreateViewer(false);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(Display(bare, documentPath.c_str()), 1);
    EXPECT_EQ(GetViewerDocument(bare)->Text(), document);
}

TEST_F(ReferenceViewerWindow, ViewerDestroyedWhileDisplayingStopsCleanly) {
    settings.chunkSize = 8;
    HWND viewer = CreateViewer();
    scripted.destroyViewerOnChunk = true;
    EXPECT_EQ(Display(viewer, documentPath.c_str()), 0);
    EXPECT_EQ(scripted.chunks.size(), 1u);
    EXPECT_FALSE(IsWindow(viewer));
    EXPECT_EQ(GetViewerDocument(viewer), nullptr);
    EXPECT_TRUE(record.displays.empty());
}

TEST_F(ReferenceViewerWindow, SecondDisplayForgetsTheFirst) {
    HWND viewer = CreateViewer();
    EXPECT_EQ(Display(viewer, documentPath.c_str()), 1);
    std::string other = WriteTempFile("other.txt", "no hits here");
    EXPECT_EQ(Display(viewer, other.c_str()), 1);
    const ViewerDocument* state = GetViewerDocument(viewer);
    EXPECT_EQ(state->Text(), "no hits here");
    EXPECT_EQ(state->Hits().Count(), 0u);
    std::remove(other.c_str());
}

#ifdef _WIN32
TEST_F(ReferenceViewerWindow, PaintsAndScrollsToWhereItIsSent) {
    std::string lines;
    for (int i = 0; i < 300; ++i) {
        lines += "line " + std::to_string(i) + (i == 250 ? " budget\n" : "\n");
    }
    std::string path = WriteTempFile("long.txt", lines);
    ShowWindow(engineWindow, SW_SHOW);
    HWND viewer = CreateViewer();
    ASSERT_EQ(Display(viewer, path.c_str()), 1);
    EXPECT_TRUE(IsWindowVisible(viewer)); // the viewer shows itself once displayed
    UpdateWindow(viewer);

    GotoRecord record{0, 0, LONG(lines.find("budget"))};
    SendMessageA(viewer, VWM_GOTO, 0, reinterpret_cast<LPARAM>(&record));
    SCROLLINFO info;
    info.cbSize = sizeof info;
    info.fMask = SIF_POS | SIF_RANGE;
    ASSERT_TRUE(GetScrollInfo(viewer, SB_VERT, &info));
    EXPECT_EQ(info.nMax, 299);
    EXPECT_GT(info.nPos, 200);
    EXPECT_LE(info.nPos, 250); // the hit is in view, below the top line
    UpdateWindow(viewer);

    SendMessageA(viewer, WM_KEYDOWN, VK_HOME, 0);
    ASSERT_TRUE(GetScrollInfo(viewer, SB_VERT, &info));
    EXPECT_EQ(info.nPos, 0);
    SendMessageA(viewer, WM_VSCROLL, SB_PAGEDOWN, 0);
    ASSERT_TRUE(GetScrollInfo(viewer, SB_VERT, &info));
    EXPECT_GT(info.nPos, 0);
    std::remove(path.c_str());
}

TEST(ReferenceViewerScreen, TextIsDrawnFromItsOwnEncoding) {
    struct Case {
        const char* name;
        std::string bytes;
        bool utf8;
        std::wstring expected;
    };
    const Case cases[] = {
        {"UTF-8", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true,
         L"caf\u00E9 \u20AC \xD83D\xDE00"},
        {"Windows-1252", "caf\xE9 \x80 \x9C", false, L"caf\u00E9 \u20AC \u0153"},
        {"Windows-1252 is not the system's code page", "\xA4\x8A", false, L"\u00A4\u0160"},
        {"a byte that is no UTF-8",
         "a\xFF"
         "b",
         true,
         L"a\uFFFD"
         L"b"},
        {"nothing", "", true, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WideText(c.bytes, c.utf8), c.expected);
    }
}

// F3, Shift+F3, n, p and the host's commands move the current hit along the marked hits and
// keep it in view; each change is told to the parent.
TEST_F(ReferenceViewerWindow, KeysMoveBetweenHitsAndScrollThemIntoView) {
    const int hitLines[] = {20, 120, 250};
    std::string lines;
    for (int i = 0; i < 300; ++i) {
        bool hit = std::find(std::begin(hitLines), std::end(hitLines), i) != std::end(hitLines);
        lines += "line " + std::to_string(i) + (hit ? " budget\n" : "\n");
    }
    std::string path = WriteTempFile("hits.txt", lines);
    ShowWindow(engineWindow, SW_SHOW);
    HWND viewer = CreateViewer();
    ASSERT_EQ(Display(viewer, path.c_str()), 1);
    auto ask = [&](WPARAM code) { return SendMessageA(viewer, VWM_CMD_4203, code, 0); };
    EXPECT_EQ(ask(RVC_HIT_COUNT), 3);
    EXPECT_EQ(ask(RVC_CURRENT_HIT), 0);

    BYTE keys[256];
    ASSERT_TRUE(GetKeyboardState(keys));
    auto press = [&](WPARAM key, bool shift) {
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
        SendMessageA(viewer, WM_KEYDOWN, key, 0);
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
    };
    struct Step {
        const char* name;
        std::function<void()> act;
        LRESULT current;
    };
    const Step steps[] = {
        {"F3 from none goes to the first", [&] { press(VK_F3, false); }, 1},
        {"F3", [&] { press(VK_F3, false); }, 2},
        {"n", [&] { SendMessageA(viewer, WM_CHAR, 'n', 0); }, 3},
        {"F3 at the last stays", [&] { press(VK_F3, false); }, 3},
        {"Shift+F3", [&] { press(VK_F3, true); }, 2},
        {"p", [&] { SendMessageA(viewer, WM_CHAR, 'p', 0); }, 1},
        {"p at the first stays", [&] { SendMessageA(viewer, WM_CHAR, 'p', 0); }, 1},
        {"the host's next", [&] { EXPECT_EQ(ask(RVC_NEXT_HIT), 2); }, 2},
        {"the host's previous", [&] { EXPECT_EQ(ask(RVC_PREVIOUS_HIT), 1); }, 1},
    };
    int notices = scripted.currentHitNotices;
    LRESULT before = ask(RVC_CURRENT_HIT);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(ask(RVC_CURRENT_HIT), step.current);
        SCROLLINFO info;
        info.cbSize = sizeof info;
        info.fMask = SIF_POS | SIF_PAGE;
        ASSERT_TRUE(GetScrollInfo(viewer, SB_VERT, &info));
        int line = hitLines[step.current - 1];
        EXPECT_LE(info.nPos, line);
        EXPECT_LT(line, info.nPos + int(info.nPage)) << "the current hit is in view";
        if (step.current != before) {
            ++notices;
        }
        EXPECT_EQ(scripted.currentHitNotices, notices);
        before = step.current;
    }

    // The engine's goto makes the hit it names the current one.
    GotoRecord record{0, 0, LONG(lines.find("budget", lines.find("line 250")))};
    SendMessageA(viewer, VWM_GOTO, 0, reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ(ask(RVC_CURRENT_HIT), 3);
    // A new document has no current hit yet.
    ASSERT_EQ(Display(viewer, path.c_str()), 1);
    EXPECT_EQ(ask(RVC_CURRENT_HIT), 0);
    std::remove(path.c_str());
}
#endif

#endif
