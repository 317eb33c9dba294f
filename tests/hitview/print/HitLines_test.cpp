// The hit lines for people and for scripts, their words in UTF-8 whatever the document's encoding.
#include <gtest/gtest.h>

#include "check/TextEncoding.h"
#include "print/HitLines.h"
#include "print/OutputWriter.h"
#include "hitview/HitviewRun.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

// Writes single hit lines to temporary files and compares them byte for byte with the expected
// text or JSON. The first test varies format, word and buffer size with the encoding left at its
// default; the second passes the Windows-1252 flag and checks how that changes the word. Its last
// part checks the function that tells from a document's first bytes whether they show
// Windows-1252. In each case the writer goes out of scope before the file is read back.
TEST(HitviewOutput, HitLinesForPeopleAndScripts) {
    struct Case {
        const char* name;
        HitFormat format;
        const char* word;
        uint32_t length;
        const char* line;
    };
    // A null word gives "-" in text and an unquoted null in JSON, with the length still printed.
    // The length counts the document's bytes, not the written ones: "caf\xE9" stays 4 although its
    // last letter takes two bytes in UTF-8.
    const Case cases[] = {
        {"text", HitFormat::Text, "budget", 6, "155 6 budget\n"},
        {"text without bytes", HitFormat::Text, nullptr, 6, "155 6 -\n"},
        {"json", HitFormat::Json, "budget", 6,
         "{\"offset\":155,\"length\":6,\"word\":\"budget\"}\n"},
        {"json null", HitFormat::Json, nullptr, 6, "{\"offset\":155,\"length\":6,\"word\":null}\n"},
        {"json escapes", HitFormat::Json, "a\"b\\c\x01", 6,
         "{\"offset\":155,\"length\":6,\"word\":\"a\\\"b\\\\c\\u0001\"}\n"},
        {"json keeps UTF-8", HitFormat::Json, "caf\xC3\xA9", 5,
         "{\"offset\":155,\"length\":5,\"word\":\"caf\xC3\xA9\"}\n"},
        {"json of 8-bit text", HitFormat::Json, "caf\xE9", 4,
         "{\"offset\":155,\"length\":4,\"word\":\"caf\xC3\xA9\"}\n"},
    };
    // A buffer smaller than a line drains mid-line; a large one takes the line in one piece.
    for (size_t capacity : {size_t(8), size_t(1) << 16}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", buffer of " + std::to_string(capacity));
            std::FILE* file = std::tmpfile();
            {
                // With capacity 8, "155 6 budget" and its newline make 13 bytes and so cannot fit
                // at once, while "155 6 -" and its newline fill the buffer exactly.
                OutputWriter out(file, capacity);
                WriteHitLine(out, c.format, 155, c.length, c.word);
            }
            EXPECT_EQ(ReadAll(file), c.line);
            std::fclose(file);
        }
    }
}

TEST(HitviewOutput, WordsInUtf8WhateverTheEncoding) {
    struct Case {
        const char* name;
        HitFormat format;
        std::string word;
        bool windows1252;
        const char* line;
    };
    const Case cases[] = {
        {"euro in 1252", HitFormat::Json,
         "\x80"
         "5",
         true,
         "{\"offset\":1,\"length\":2,\"word\":\"\xE2\x82\xAC"
         "5\"}\n"},
        {"euro in 1252, text", HitFormat::Text,
         "\x80"
         "5",
         true,
         "1 2 \xE2\x82\xAC"
         "5\n"},
        {"UTF-8 kept", HitFormat::Text, "caf\xC3\xA9", false, "1 5 caf\xC3\xA9\n"},
        {"UTF-8 bytes of a 1252 text", HitFormat::Text, "\xC3\xA9", true, "1 2 \xC3\x83\xC2\xA9\n"},
        {"not UTF-8 in a UTF-8 text", HitFormat::Text, "caf\xE9", false, "1 4 caf\xC3\xA9\n"},
        {"unassigned 1252 byte, json", HitFormat::Json,
         "a\x81"
         "b",
         true, "{\"offset\":1,\"length\":3,\"word\":\"a\\u0081b\"}\n"},
        {"unassigned 1252 byte, text", HitFormat::Text,
         "a\x81"
         "b",
         true, "1 3 a\\u0081b\n"},
        {"delete", HitFormat::Text, "a\x7f", false, "1 2 a\\x7f\n"},
        // JSON escapes DEL and every C1 control, and nothing from the no-break space on.
        {"delete, json", HitFormat::Json, "a\x7f", false,
         "{\"offset\":1,\"length\":2,\"word\":\"a\\u007f\"}\n"},
        {"delete in 1252, json", HitFormat::Json, "a\x7f", true,
         "{\"offset\":1,\"length\":2,\"word\":\"a\\u007f\"}\n"},
        {"first C1 control, json", HitFormat::Json,
         "a\xC2\x80"
         "b",
         false, "{\"offset\":1,\"length\":4,\"word\":\"a\\u0080b\"}\n"},
        {"next line, json", HitFormat::Json, "\xC2\x85", false,
         "{\"offset\":1,\"length\":2,\"word\":\"\\u0085\"}\n"},
        {"last C1 control, json", HitFormat::Json, "\xC2\x9F", false,
         "{\"offset\":1,\"length\":2,\"word\":\"\\u009f\"}\n"},
        {"no-break space, json", HitFormat::Json, "a\xC2\xA0", false,
         "{\"offset\":1,\"length\":3,\"word\":\"a\xC2\xA0\"}\n"},
        {"C1 controls of the unassigned 1252 bytes, json", HitFormat::Json, "\x8D\x8F\x90\x9D",
         true, "{\"offset\":1,\"length\":4,\"word\":\"\\u008d\\u008f\\u0090\\u009d\"}\n"},
        {"1252 bytes of C1 numbers that are letters, json", HitFormat::Json, "\x80\x85\x9F", true,
         "{\"offset\":1,\"length\":3,\"word\":\"\xE2\x82\xAC\xE2\x80\xA6\xC5\xB8\"}\n"},
        {"no-break space in 1252, json", HitFormat::Json, "a\xA0", true,
         "{\"offset\":1,\"length\":2,\"word\":\"a\xC2\xA0\"}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::FILE* file = std::tmpfile();
        {
            OutputWriter out(file);
            // The length is taken from the undecoded word, so the euro sign followed by 5 is
            // reported as 2 bytes though four are written.
            WriteHitLine(out, c.format, 1, uint32_t(c.word.size()), c.word.c_str(), c.windows1252);
        }
        EXPECT_EQ(ReadAll(file), c.line);
        std::fclose(file);
    }

    struct Start {
        const char* name;
        std::string bytes;
        bool windows1252;
    };
    // E2 82 are the first two bytes of the three-byte euro sign, so a block ending there counts as
    // UTF-8 cut short, not as Windows-1252. In the last case the declared charset outweighs the
    // lone E9, a byte that counts towards Windows-1252 in the third.
    const Start starts[] = {
        {"ASCII", "plain words\n", false},
        {"UTF-8", "caf\xC3\xA9\n", false},
        {"Windows-1252",
         "caf\xE9 \x80"
         "5\n",
         true},
        {"UTF-8 cut by the block's end", "caf\xE2\x82", false},
        {"declared UTF-8", "<meta charset=utf-8>caf\xE9", false},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.name);
        EXPECT_EQ(StartShowsWindows1252(start.bytes.data(), start.bytes.size()), start.windows1252);
    }
}
