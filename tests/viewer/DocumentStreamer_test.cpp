// A document file streamed as chunks: its encoding told with the text, unreadable files
// never displayed, long plain files through the chunker's own buffer, HTML as its text.
#ifdef TQ_HAVE_VIEWER

#include <gtest/gtest.h>

#include "viewer/DocumentStreamer.h"
#include "viewer/TextChunker.h"
#include "support/ChunkCollector.h"
#include "support/TempFiles.h"

#include <cstdio>
#include <string>
#include <vector>

// Streams small files through StreamDocument and checks the utf8 flag that comes back with the
// outcome, by which a caller knows how to read the chunks' bytes. The flag follows the encoding
// chosen, not the bytes alone: cafe in plain ASCII leaves it false, while the same word in a page
// that declares utf-8 sets it.
TEST(DocumentStreamer, TheEncodingIsToldWithTheText) {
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
        // The plain text cases share one file name, so each is streamed and removed before the
        // next is written.
        std::string path = WriteTempFile(c.file, c.contents);
        Collector collector;
        // 64 is the chunk size; the null stands where a caller may ask for a copy of the whole
        // text.
        StreamResult result = StreamDocument(path.c_str(), 64, collector, nullptr);
        EXPECT_EQ(result.outcome, StreamOutcome::Displayed);
        EXPECT_EQ(result.utf8, c.utf8);
        std::remove(path.c_str());
    }
}

TEST(DocumentStreamer, FilesThatCannotBeReadAreNotDisplayed) {
    // One collector serves all the calls, so the check at the end covers every failure at once.
    Collector collector;
    EXPECT_EQ(StreamDocument(TempPath("absent.txt").c_str(), 64, collector, nullptr).outcome,
              StreamOutcome::CannotOpen);
    EXPECT_EQ(StreamDocument(nullptr, 64, collector, nullptr).outcome, StreamOutcome::CannotOpen);
    EXPECT_EQ(StreamDocument("", 64, collector, nullptr).outcome, StreamOutcome::CannotOpen);
    const std::string& folder = TestFolder();
    // Only not Displayed is asked of a folder, because systems differ: some open a folder and fail
    // at the first read, others refuse to open it.
    EXPECT_NE(StreamDocument(folder.c_str(), 64, collector, nullptr).outcome,
              StreamOutcome::Displayed);
    EXPECT_TRUE(collector.chunks.empty());
}

// Plain text is read into the chunker's buffer, whose unfinished rest moves to its front
// many times over a file this long, a word longer than the longest chunk among it.
TEST(DocumentStreamer, PlainFileIsStreamedWholeFromTheChunkersBuffer) {
    std::string text;
    for (int i = 0; text.size() < 3 * TextChunker::kReadRoom; ++i) {
        text += "word" + std::to_string(i) + (i % 9 == 0 ? ".\n" : " ");
        // The 20,000 words before this one come to 191,113 bytes, so the loop gets here only if
        // kReadRoom is at least 63,705. With a smaller one the long word would be left out and the
        // count of cuts below would fail.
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
            // Checked before the chunk is joined on: its base must be the length of all the text
            // before it, so a gap or an overlap shows at the chunk where it begins.
            EXPECT_EQ(chunk.base, int64_t(joined.size()));
            // The other words end in a digit, so a full-sized chunk ending in w was cut inside the
            // long word. The size is compared first, which also keeps back() from an empty chunk.
            cut += chunk.text.size() == std::max(chunkSize, TextChunker::kLongestWord) &&
                   chunk.text.back() == 'w';
            joined += chunk.text;
        }
        EXPECT_EQ(joined, text);
        // The long word has kLongestWord + 5 letters. A chunk size below that cuts it once, after
        // the larger of the chunk size and kLongestWord, and the few letters left fit in the next
        // chunk; a larger size holds it whole.
        EXPECT_EQ(cut, chunkSize < TextChunker::kLongestWord + 5 ? 1u : 0u);
        EXPECT_EQ(result.chunkCount, long(collector.chunks.size()));
    }
    std::remove(path.c_str());
}

// The text is no longer the file's bytes, so the chunks are compared with the kept copy, and the
// start of that copy with a known text.
TEST(DocumentStreamer, HtmlFileIsStreamedAsItsText) {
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
    // The length is that of the extracted text, without tags and with each &amp; as one character.
    EXPECT_EQ(result.textLength, int64_t(kept.size()));
    // Two entries of 9 characters and the two newlines between them make 20. The newline after
    // each closing tag in the source adds no third.
    EXPECT_EQ(kept.substr(0, 20), "entry & 0\n\nentry & 1");
    EXPECT_EQ(result.chunkCount, long(collector.chunks.size()));
    std::remove(path.c_str());
}

#endif
