// The lines around hits, as grep writes them.
#include <gtest/gtest.h>

#include "print/ContextLines.h"
#include "print/MarkedText.h"
#include "print/OutputWriter.h"
#include "hitview/HitviewRun.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

// Writes one fixed eight-line text at several context widths and compares the printed lines,
// separators and numbers.
TEST(HitviewOutput, ContextLinesAsGrepWritesThem) {
    std::string text = "one\ntwo hit\nthree\nfour\nfive\nsix\nseven hit hit\neight";
    std::vector<ViewerHit> marked = {{8, 3}, {38, 3}, {42, 3}};
    struct Case {
        long context;
        bool numbers;
        const char* lines;
    };
    const Case cases[] = {
        {0, false, "two [[hit]]\n--\nseven [[hit]] [[hit]]\n"},
        {1, true, "1-one\n2:two [[hit]]\n3-three\n--\n6-six\n7:seven [[hit]] [[hit]]\n8-eight\n"},
        {2, false, "one\ntwo [[hit]]\nthree\nfour\nfive\nsix\nseven [[hit]] [[hit]]\neight\n"},
        {-1, true,
         "1-one\n2:two [[hit]]\n3-three\n4-four\n5-five\n6-six\n7:seven [[hit]] "
         "[[hit]]\n8-eight\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.context);
        std::FILE* file = std::tmpfile();
        {
            OutputWriter out(file);
            WriteContextLines(out, text, marked, MarkStyle{}, LineSelection{c.context, c.numbers});
        }
        EXPECT_EQ(ReadAll(file), c.lines);
        std::fclose(file);
    }
    // Without hits nothing is written, even with context 3.
    std::FILE* file = std::tmpfile();
    {
        OutputWriter out(file);
        WriteContextLines(out, text, {}, MarkStyle{}, LineSelection{3, true});
    }
    EXPECT_EQ(ReadAll(file), "");
    std::fclose(file);
}
