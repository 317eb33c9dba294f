// Links of highlight files made paths of this system: escapes, file URLs and drives.
#include <gtest/gtest.h>

#include "input/DocumentPath.h"

TEST(HitviewDocumentPath, LinksBecomePathsOfThisSystem) {
    struct Case {
        const char* href;
        const char* highlight;
        const char* engineText;
        const char* path;
    };
    const Case cases[] = {
        {"report.txt", "/data/hits/report.hl", "report.txt", "/data/hits/report.txt"},
        {"docs/report.txt", "hits/report.hl", "docs/report.txt", "hits/docs/report.txt"},
        {"report.txt", "report.hl", "report.txt", "report.txt"},
        {"report.txt", "/report.hl", "report.txt", "/report.txt"},
        {"/abs/report.txt", "/data/report.hl", "/abs/report.txt", "/abs/report.txt"},
        {"file:///tmp/report.txt", "/data/report.hl", "\\\\tmp\\report.txt", "/tmp/report.txt"},
        {"file:////tmp/x.txt", "/data/report.hl", "\\\\tmp\\x.txt", "/tmp/x.txt"},
        {"file:///1/x.txt", "/data/report.hl", "1\\x.txt", "/1/x.txt"},
        {"FILE:/tmp/a b.txt", "/data/report.hl", "tmp\\a b.txt", "/tmp/a b.txt"},
        {"file:report.txt", "/data/report.hl", "report.txt", "/data/report.txt"},
        {"file:///C:/docs/a.htm", "/data/report.hl", "C:\\docs\\a.htm", "C:/docs/a.htm"},
        {"file://server/share/a.htm", "/data/report.hl", "\\\\server\\share\\a.htm",
         "//server/share/a.htm"},
        {"", "/data/report.hl", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.href);
        DocumentLocation location = LocateDocument(c.href, c.highlight);
        EXPECT_EQ(location.engineText, c.engineText);
        EXPECT_EQ(location.path, c.path);
    }
}

TEST(HitviewDocumentPath, EscapesAndDrivesInLinks) {
    struct Case {
        const char* href;
        const char* path;
    };
    const Case cases[] = {
        {"file:///tmp/my%20doc.txt", "/tmp/my doc.txt"},
        {"file:my%20doc.txt", "/data/hits/my doc.txt"},
        {"file:///tmp/%C3%A9t%C3%A9.txt", "/tmp/\xC3\xA9t\xC3\xA9.txt"},
        {"file:///tmp/a%2fb.txt", "/tmp/a/b.txt"},
        // An escape at the very end of the link, and escapes that are the whole name.
        {"file:///tmp/doc%41", "/tmp/docA"},
        {"file:///tmp/%41", "/tmp/A"},
        {"file:%41%62", "/data/hits/Ab"},
        // Not escapes: a "%" without two hex digits, and %00, which no path can hold.
        {"file:///tmp/100%.txt", "/tmp/100%.txt"},
        {"file:///tmp/a%zz%4", "/tmp/a%zz%4"},
        {"file:///tmp/doc%4", "/tmp/doc%4"},
        {"file:///tmp/doc%", "/tmp/doc%"},
        {"file:///tmp/a%00b", "/tmp/a%00b"},
        // A plain path is a name as it stands.
        {"my%20doc.txt", "/data/hits/my%20doc.txt"},
        // Drive-relative: a name in the highlight file's folder, not in the current one.
        {"c:doc.txt", "/data/hits/c:doc.txt"},
        {"file:c:doc.txt", "/data/hits/c:doc.txt"},
        {"C:\\docs\\a.htm", "C:/docs/a.htm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.href);
        EXPECT_EQ(LocateDocument(c.href, "/data/hits/report.hl").path, c.path);
    }
}
