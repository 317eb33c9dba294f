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
}
