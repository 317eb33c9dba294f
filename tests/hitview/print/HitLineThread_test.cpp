// The hit lines written on their own thread: the same lines in the same order as written at
// once, whatever the words' lengths (and the hits' in the file), however many blocks go
// round, and a failed write told.
#include <gtest/gtest.h>

#include "print/HitLineThread.h"
#include "print/HitLines.h"
#include "print/OutputWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string ReadAll(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[1 << 16];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, got);
    }
    return text;
}

// Each word in an allocation of its own exact size, so that a read past its end is caught.
std::vector<std::unique_ptr<char[]>> WordsOfEveryLength(size_t longest) {
    std::vector<std::unique_ptr<char[]>> words;
    for (size_t length = 0; length <= longest; ++length) {
        words.emplace_back(new char[length ? length : 1]);
        for (size_t i = 0; i < length; ++i) {
            words.back()[i] = char('a' + (length + i) % 26);
        }
    }
    return words;
}

TEST(HitLineThread, LinesInOrderThroughEveryBlock) {
    const size_t longest = 40;
    auto words = WordsOfEveryLength(longest);
    std::string expected;
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        HitLineThread lines(file, HitFormat::Text, false);
        // Enough records to go round the blocks several times, so the engine's side waits
        // for the writing side and blocks are filled again.
        int64_t offset = 0;
        for (uint32_t i = 0; i < 400000; ++i) {
            uint32_t length = i % (longest + 1);
            offset += 1 + i % 97;
            const char* word = i % 1000 == 999 ? nullptr : words[length].get();
            // Some hits are told in bytes of a file that holds the word otherwise (UTF-16,
            // Shift_JIS): their length is not the word's.
            if (word && i % 7 == 3) {
                const uint32_t inFile = 2 * length + 2;
                lines.Add(offset, inFile, word, false, length);
                expected += std::to_string(offset) + " " + std::to_string(inFile) + " " +
                            std::string(word, length) + "\n";
                continue;
            }
            lines.Add(offset, length, word);
            expected += std::to_string(offset) + " " + std::to_string(length) + " " +
                        (word ? std::string(word, length) : "-") + "\n";
        }
        EXPECT_TRUE(lines.Finish());
        // After Finish a hit is written at once.
        lines.Add(7, 3, "abc");
        expected += "7 3 abc\n";
        EXPECT_TRUE(lines.Finish());
    }
    std::string written = ReadAll(file);
    std::fclose(file);
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);
}

TEST(HitLineThread, HitsNoRecordHoldsKeepTheirPlace) {
    const std::string huge(10000, 'h'); // longer than a stage of records
    struct Hit {
        int64_t offset;
        std::string word;
    };
    const std::vector<Hit> hits = {
        {1, "first"},        {2, huge},      {3, "after"},        {int64_t(1) << 33, "far"},
        {4, "near"},         {-5, "before"}, {99999999, "eight"}, {100000000, "nine"},
        {4294967295, "top"}, {6, "last"},
    };
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        HitLineThread lines(file, HitFormat::Text, false);
        for (const Hit& hit : hits) {
            lines.Add(hit.offset, uint32_t(hit.word.size()), hit.word.c_str());
        }
    }
    std::FILE* reference = std::tmpfile();
    ASSERT_NE(reference, nullptr);
    {
        OutputWriter out(reference);
        for (const Hit& hit : hits) {
            WriteHitLine(out, HitFormat::Text, hit.offset, uint32_t(hit.word.size()),
                         hit.word.c_str());
        }
    }
    EXPECT_EQ(ReadAll(file), ReadAll(reference));
    std::fclose(file);
    std::fclose(reference);
}

TEST(HitLineThread, JsonAndWindows1252AsWrittenAtOnce) {
    for (HitFormat format : {HitFormat::Text, HitFormat::Json}) {
        for (bool windows1252 : {false, true}) {
            SCOPED_TRACE(std::string(format == HitFormat::Json ? "json" : "text") +
                         (windows1252 ? ", Windows-1252" : ", UTF-8"));
            const char* words[] = {"caf\xE9", "na\xC3\xAFve", "quote\"d", "tab\tbed"};
            std::FILE* threaded = std::tmpfile();
            std::FILE* direct = std::tmpfile();
            ASSERT_TRUE(threaded && direct);
            {
                HitLineThread lines(threaded, format, windows1252);
                OutputWriter out(direct);
                int64_t offset = 10;
                for (const char* word : words) {
                    uint32_t length = uint32_t(std::string(word).size());
                    lines.Add(offset, length, word);
                    WriteHitLine(out, format, offset, length, word, windows1252);
                    offset += 100;
                }
            }
            EXPECT_EQ(ReadAll(threaded), ReadAll(direct));
            std::fclose(threaded);
            std::fclose(direct);
        }
    }
}

TEST(HitLineThread, AFailedWriteIsTold) {
    std::FILE* full = std::fopen("/dev/full", "w");
    if (!full) {
        GTEST_SKIP() << "no /dev/full here";
    }
    HitLineThread lines(full, HitFormat::Text, false);
    for (int i = 0; i < 100000; ++i) {
        lines.Add(i, 4, "word");
    }
    // The writes failed on the writing thread, whose errno is its own: the reason reaches
    // the thread that reports it.
    errno = 0;
    EXPECT_FALSE(lines.Finish());
    EXPECT_EQ(errno, ENOSPC) << std::strerror(errno);
    std::fclose(full);
}

} // namespace
