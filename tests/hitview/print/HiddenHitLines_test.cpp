// hits --json says which hits lie in text an HTML page hides, and only of those.
#include <gtest/gtest.h>

#include "print/HitLinePrinter.h"
#include "hitview/HitviewRun.h"
#include "support/TestFolder.h"

#include <cstdio>
#include <string>

namespace {

// The viewer's words may be read in whole words of 8 bytes past their end.
const char kLamp[16] = "lamp";

std::string Lines(HitFormat format, const std::string& name, const std::string& contents,
                  const Hit* hits, size_t count) {
    const std::string path = TestFolderPath(name);
    WriteFile(path, contents);
    std::FILE* file = std::tmpfile();
    {
        HitLinePrinter printer(file, format);
        SinkDocument document;
        document.path = path;
        printer.Begin(document);
        for (size_t i = 0; i < count; ++i) {
            printer.Matched(hits[i]);
        }
        printer.Finish(SinkSummary{true, count});
    }
    std::string lines = ReadAll(file);
    std::fclose(file);
    return lines;
}

} // namespace

TEST(HiddenHitLines, JsonSaysWhichHitsAreHidden) {
    // Text: "a lamp\nb lamp c lamp\n", the second lamp in display:none, the third half in it.
    const std::string page = "<p>a lamp</p><div hidden>b lamp</div> c la<b hidden>mp</b>";
    // Arrays, not a container: the tests' own Hit is another type of that name, and a
    // template of either would be one function for the linker.
    const Hit hits[] = {{2, 4, kLamp}, {9, 4, kLamp}, {16, 4, kLamp}};
    const Hit inPlainText[] = {{14, 4, kLamp}};
    const Hit outOfOrder[] = {{9, 4, kLamp}, {2, 4, kLamp}};
    EXPECT_EQ(Lines(HitFormat::Json, "hidden.html", page, hits, 3),
              "{\"offset\":2,\"length\":4,\"word\":\"lamp\"}\n"
              "{\"offset\":9,\"length\":4,\"word\":\"lamp\",\"hidden\":true}\n"
              "{\"offset\":16,\"length\":4,\"word\":\"lamp\"}\n");
    EXPECT_EQ(Lines(HitFormat::Text, "hidden.html", page, hits, 3),
              "2 4 lamp\n9 4 lamp\n16 4 lamp\n")
        << "the text lines are as they were";
    EXPECT_EQ(Lines(HitFormat::Json, "hidden.txt", "<div hidden>a lamp</div>", inPlainText, 1),
              "{\"offset\":14,\"length\":4,\"word\":\"lamp\"}\n")
        << "plain text hides nothing";
    // Hits out of order, as a later named occurrence may come, are told all the same.
    EXPECT_EQ(Lines(HitFormat::Json, "hidden.html", page, outOfOrder, 2),
              "{\"offset\":9,\"length\":4,\"word\":\"lamp\",\"hidden\":true}\n"
              "{\"offset\":2,\"length\":4,\"word\":\"lamp\"}\n");
}
