// A run with more hits than a browser would open a page of: the page marks the first ones,
// its find bar says of how many, and the printer says so on its notes stream.
#include <gtest/gtest.h>

#include "page/PagePrinter.h"
#include "hitview/HitviewRun.h"

#include <cstdio>
#include <string>

namespace {

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

} // namespace

TEST(PagePrinter, MarksNoMoreThanABrowserOpens) {
    struct Case {
        size_t hits;
        size_t marked;
        const char* said; // on the notes stream
    };
    const Case cases[] = {
        {kPageMarkLimit, kPageMarkLimit, ""},
        {kPageMarkLimit + 1, kPageMarkLimit,
         "hitview: the page marks the first 200000 of 200001 hits: a browser would not open a "
         "page of them all\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hits);
        std::string text;
        for (size_t k = 0; k < c.hits; ++k) {
            text += "a ";
        }
        std::FILE* page = std::tmpfile();
        std::FILE* notes = std::tmpfile();
        PagePrinter printer(page, "t", "/docs/a.txt");
        printer.SetNotes(notes);
        SinkDocument document;
        document.text = &text;
        printer.Begin(document);
        for (size_t k = 0; k < c.hits; ++k) {
            printer.Matched(Hit{int64_t(2 * k), 1, nullptr});
        }
        EXPECT_TRUE(printer.Finish(SinkSummary{true, uint64_t(c.hits)}));
        std::string written = ReadAll(page);
        EXPECT_EQ(Count(written, "<h-m>"), c.marked);
        bool cut = c.hits > c.marked;
        EXPECT_EQ(written.find(" data-all=\"" + std::to_string(c.hits) + "\">") !=
                      std::string::npos,
                  cut);
        EXPECT_EQ(ReadAll(notes), c.said);
        std::fclose(page);
        std::fclose(notes);
    }
}
