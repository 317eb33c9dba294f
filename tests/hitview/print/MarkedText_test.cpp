// The document text with its hits marked.
#include <gtest/gtest.h>

#include "print/MarkedText.h"
#include "print/OutputWriter.h"
#include "hitview/HitviewRun.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

TEST(HitviewOutput, MarkedText) {
    std::string text = "a budget <b> & budget\n";
    std::vector<ViewerHit> marked = {{2, 6}, {15, 6}, {100, 3}};
    std::FILE* file = std::tmpfile();
    {
        OutputWriter out(file);
        WriteMarkedText(out, text, marked, false);
    }
    EXPECT_EQ(ReadAll(file), "a [[budget]] <b> & [[budget]]\n");
    std::fclose(file);

    // A Windows-1252 text is written in UTF-8, its marks around the same characters.
    std::FILE* converted = std::tmpfile();
    {
        OutputWriter out(converted);
        WriteMarkedText(out, "Caf\xE9 \x93quoted\x94", {{0, 4}, {6, 6}}, false, true);
    }
    EXPECT_EQ(ReadAll(converted), "[[Caf\xC3\xA9]] \xE2\x80\x9C[[quoted]]\xE2\x80\x9D\n");
    std::fclose(converted);
}
