// hits --json names where each hit of a document of a registered format stands: its part and
// paragraph, and on a page the page and the box, in points to two decimals whatever the
// locale.
#include <gtest/gtest.h>

#include "print/HitLines.h"
#include "print/OutputWriter.h"
#include "viewer/FormattedDocument.h"
#include "hitview/HitviewRun.h"

#include <clocale>
#include <cstdio>
#include <string>

TEST(HitviewOutput, HitLinesNameWhereAHitStands) {
    FormattedDocument document;
    document.parts = {"word/document.xml", "page \"two\""};
    TextPlace body;
    body.offset = 10;
    body.paragraph = 3;
    TextPlace page;
    page.offset = 40;
    page.part = 1;
    page.paragraph = -1;
    page.page = 2;
    page.box[0] = 72.5f;
    page.box[1] = 0.004f;
    page.box[2] = 100.126f;
    page.box[3] = -1.5f;
    document.places = {body, page};
    struct Case {
        const char* name;
        int64_t offset;
        const char* fields;
    };
    const Case cases[] = {
        {"before any place", 4, ""},
        {"in a paragraph", 10, ",\"part\":\"word/document.xml\",\"paragraph\":3"},
        {"up to the next place", 39, ",\"part\":\"word/document.xml\",\"paragraph\":3"},
        {"on a page", 41,
         ",\"part\":\"page \\\"two\\\"\",\"page\":2,\"box\":[72.50,0.00,100.13,-1.50]"},
    };
    // A locale whose decimal point is a comma changes nothing.
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (comma ? ", decimal comma" : ""));
        std::FILE* file = std::tmpfile();
        {
            OutputWriter out(file);
            WriteHitLine(out, HitFormat::Json, c.offset, 3, "abc", false, nullptr, false,
                         &document);
        }
        EXPECT_EQ(ReadAll(file), "{\"offset\":" + std::to_string(c.offset) +
                                     ",\"length\":3,\"word\":\"abc\"" + c.fields + "}\n");
        std::fclose(file);
    }
    std::setlocale(LC_NUMERIC, "C");
}
