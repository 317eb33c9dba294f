// File URL conversion: the worked conversions, separators, network paths and failures.
#include "file/FileUrl.h"
#include "base/Memory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A text and what the conversion must leave in the same buffer.
struct UrlCase {
    const char* input;
    const char* path;
};

TEST(FileUrlToPath, ConvertsInPlace) {
    // Two slashes before a name make a network path for "ab" and "server", but not for "a", "9x"
    // or a drive such as "C:". After the prefix, "/" becomes a backslash and "|" a colon, while
    // "%20" stays as written.
    const UrlCase cases[] = {
        {"file:///C:/docs/a.htm", "C:\\docs\\a.htm"},
        {"file://C|/docs/a.htm", "C:\\docs\\a.htm"},
        {"FILE://server/share/a.htm", "\\\\server\\share\\a.htm"},
        {"file:////server/share/a.htm", "\\\\server\\share\\a.htm"},
        {"file:/a/b", "a\\b"},
        {"file:", ""},
        {"C:/docs/a.htm", "C:/docs/a.htm"},
        {"File:///C:/x", "C:\\x"},
        {"fIlE:x/y|z", "x\\y:z"},
        {"file://C:/x", "C:\\x"},
        {"file://ab/c", "\\\\ab\\c"},
        {"file:\\\\\\C:\\x", "C:\\x"},
        {"file:\\\\server\\share", "\\\\server\\share"},
        {"file:/\\server", "server"},
        {"file://ab", "\\\\ab"},
        {"file://a", "a"},
        {"file://9x/y", "9x\\y"},
        {"file:///", ""},
        {"file:%20a b", "%20a b"},
        {"fil", "fil"},
        {"", ""},
        {"http://x/y", "http://x/y"},
    };
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(c.input);
        // The conversion writes into its argument, so each case gets a writable copy, with one
        // byte more for the terminating zero.
        std::vector<char> text(c.input, c.input + std::string(c.input).size() + 1);
        EXPECT_EQ(FileUrlToPath(text.data()), text.data());
        EXPECT_STREQ(text.data(), c.path);
    }
}

TEST(FileUrlToPath, NullGivesNull) {
    EXPECT_EQ(FileUrlToPath(nullptr), nullptr);
}

TEST(FileUrlToPath, WithoutWorkingMemoryTheTextIsUntouched) {
    char text[] = "file:///C:/docs/a.htm";
    // Refuses the first allocation. The null answer is then the only sign of failure.
    MemFaultSet({1, false});
    EXPECT_EQ(FileUrlToPath(text), nullptr);
    MemFaultReset();
    EXPECT_STREQ(text, "file:///C:/docs/a.htm");
}

TEST(FileUrlToPath, TextWithoutThePrefixNeedsNoMemory) {
    char text[] = "C:/docs/a.htm";
    // Refuses every allocation, so the prefix must be checked before memory is asked for.
    MemFaultSet({1, true});
    EXPECT_EQ(FileUrlToPath(text), text);
    MemFaultReset();
}

} // namespace
