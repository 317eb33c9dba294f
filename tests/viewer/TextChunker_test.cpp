// The chunks the viewer hands the engine: they cover the text and end only where the
// engine's word rules split words, never inside a character.
#ifdef TQ_HAVE_VIEWER

#include <gtest/gtest.h>

#include "viewer/TextChunker.h"
#include "reference/Words.h"
#include "support/ChunkCollector.h"

#include <cstring>
#include <string>
#include <vector>

TEST(TextChunker, ChunksCoverTheTextAndSplitNoWord) {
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
TEST(TextChunker, ChunksEndOnlyWhereTheEngineSplitsWords) {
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
TEST(TextChunker, ChunksByCharacterSplitNoWordNorCharacter) {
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

TEST(TextChunker, OnlyAWordLongerThanTheLimitIsCut) {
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

TEST(TextChunker, ReceiverCanStopTheText) {
    Collector collector;
    collector.stopAfter = 2;
    TextChunker chunker(4, collector);
    EXPECT_FALSE(chunker.Append("aaa bbb ccc ddd ", 16));
    EXPECT_EQ(collector.chunks.size(), 2u);
}

#endif
