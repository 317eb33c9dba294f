// How the viewer finds a document's encoding: the byte order mark first, then for HTML a
// meta tag in the first 1,024 bytes (never the text of the body), then what the bytes show.
#ifdef TQ_HAVE_VIEWER

#include <gtest/gtest.h>

#include "viewer/DocumentEncoding.h"

#include <string>

namespace {

// A paragraph seven bytes longer than n, the tags included, to push a meta tag along the block.
// Padding(1100) puts the tag at offset 1,107, past the 1,024 bytes that are searched. Padding(990)
// puts it at 997, and its 21 bytes end at 1,018, so the whole tag lies inside.
std::string Padding(size_t n) {
    return "<p>" + std::string(n, 'x') + "</p>";
}

// Each row is a whole document given to ChooseEncoding in one block. The rows pin the order of the
// steps by making two of them disagree, as a UTF-8 mark before a meta windows-1252, and pin the
// source as well as the encoding, since a declared and a detected UTF-8 would otherwise look the
// same.
TEST(DocumentEncoding, TheByteOrderMarkThenTheMetaTagThenTheBytes) {
    struct Case {
        const char* name;
        // Whether meta tags count at all: the same kind of tag that decides a page is mere text
        // when this is false.
        bool html;
        std::string bytes;
        Encoding encoding;
        // Default is the answer when nothing else decided: pure ASCII ends there too, as
        // Windows-1252, and not as Detected UTF-8.
        EncodingSource source;
    };
    const std::string utf8Bom = "\xEF\xBB\xBF";
    // A literal is split after a hex escape where the next character is itself a hex digit, as in
    // \x80 before 5; joined, the escape would swallow it.
    const Case cases[] = {
        {"a UTF-8 mark beats a meta charset", true,
         utf8Bom + "<meta charset=windows-1252><p>caf\xC3\xA9", Encoding::Utf8,
         EncodingSource::ByteOrderMark},
        {"UTF-16LE mark", false,
         "\xFF\xFE"
         "a\0",
         Encoding::Utf16Le, EncodingSource::ByteOrderMark},
        {"UTF-16BE mark", true, "\xFE\xFF\0<", Encoding::Utf16Be, EncodingSource::ByteOrderMark},
        {"meta charset", true, "<html><head><meta charset=\"euc-kr\">", Encoding::EucKr,
         EncodingSource::Declared},
        {"meta charset, label in any case with spaces", true, "<meta charset=' Shift_JIS '>",
         Encoding::ShiftJis, EncodingSource::Declared},
        {"http-equiv content-type", true,
         "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=koi8-r\">",
         Encoding::Koi8R, EncodingSource::Declared},
        {"content without http-equiv says nothing", true,
         "<meta content=\"text/html; charset=koi8-r\"><p>caf\xE9 ok", Encoding::Windows1252,
         EncodingSource::Default},
        {"charset=utf-8 in the body's text is no declaration", true,
         "<html><body><p>Write charset=utf-8 in a meta tag. Caf\xE9</p>", Encoding::Windows1252,
         EncodingSource::Default},
        {"a meta tag inside a comment is none", true, "<!-- <meta charset=utf-8> --><p>caf\xE9 ok",
         Encoding::Windows1252, EncodingSource::Default},
        {"a meta tag inside another tag's value is none", true,
         "<div title=\"<meta charset=utf-8>\"><p>caf\xE9 ok", Encoding::Windows1252,
         EncodingSource::Default},
        {"an unknown label gives way to the next meta tag", true,
         "<meta charset=klingon><meta charset=gbk>", Encoding::Gbk, EncodingSource::Declared},
        {"UTF-16 declared in ASCII bytes is UTF-8", true, "<meta charset=utf-16><p>caf\xC3\xA9",
         Encoding::Utf8, EncodingSource::Declared},
        {"a meta tag past the first 1,024 bytes is not read", true,
         Padding(1100) + "<meta charset=euc-kr><p>caf\xE9 ok", Encoding::Windows1252,
         EncodingSource::Default},
        {"a meta tag just inside them is", true, Padding(990) + "<meta charset=euc-kr>",
         Encoding::EucKr, EncodingSource::Declared},
        {"plain text has no meta tags", false, "<meta charset=utf-8> caf\xE9 ok",
         Encoding::Windows1252, EncodingSource::Default},
        {"valid UTF-8 is seen", false, "caf\xC3\xA9", Encoding::Utf8, EncodingSource::Detected},
        {"ASCII is Windows-1252", true, "<p>plain", Encoding::Windows1252, EncodingSource::Default},
        {"a few bytes beyond ASCII are Windows-1252", false,
         "caf\xE9 \x80"
         "5",
         Encoding::Windows1252, EncodingSource::Default},
        {"a meta tag cut off by the end of the block says nothing", true, "<meta charset=\"gbk",
         Encoding::Windows1252, EncodingSource::Default},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "case " << i << ": " << c.name);
        EncodingChoice choice = ChooseEncoding(c.html, c.bytes.data(), c.bytes.size());
        // Compared by name, so that a failure prints the two encodings in words.
        EXPECT_STREQ(InfoOf(choice.encoding).name, InfoOf(c.encoding).name);
        EXPECT_EQ(int(choice.source), int(c.source));
        // The mark's length is told only when the mark decided: 3 bytes for UTF-8, 2 for either
        // UTF-16, and 0 for a declared, detected or default encoding.
        EXPECT_EQ(choice.bomLength, c.source == EncodingSource::ByteOrderMark
                                        ? (c.encoding == Encoding::Utf8 ? 3u : 2u)
                                        : 0u);
    }
}

// Labels match in any case and with white space around them, and several older names lead to a
// wider encoding, as gb2312 to GBK. The label utf-16 gives UTF-16LE here, though a meta tag
// declaring it gives UTF-8 in the test above: that change belongs to the declaration, not to the
// label.
TEST(DocumentEncoding, LabelsAreTheWebsOwn) {
    // label, then the name of the encoding it stands for
    const char* const known[][2] = {
        {"latin1", "windows-1252"},
        {"US-ASCII", "windows-1252"},
        {"ks_c_5601-1987", "EUC-KR"},
        {"x-sjis", "Shift_JIS"},
        {"gb2312", "GBK"},
        {"GB18030", "gb18030"},
        {"big5-hkscs", "Big5"},
        {"cp1251", "windows-1251"},
        {"iso-8859-9", "windows-1254"},
        {"l2", "ISO-8859-2"},
        {"utf-16", "UTF-16LE"},
        {"unicodefffe", "UTF-16BE"},
        {" utf-8\t", "UTF-8"},
    };
    for (const auto& row : known) {
        SCOPED_TRACE(row[0]);
        Encoding found = Encoding::Utf8;
        // The length is passed apart from the text, so the blank and the tab around utf-8 are part
        // of the label that is looked up.
        ASSERT_TRUE(EncodingForLabel(row[0], std::string(row[0]).size(), &found));
        EXPECT_STREQ(InfoOf(found).name, row[1]);
    }
    // A label must match whole: latin is only the start of latin1, and the last one runs on past a
    // known label. The empty label is refused as well.
    for (const char* unknown : {"utf-7", "", "latin", "x-user-defined-ish"}) {
        SCOPED_TRACE(unknown);
        Encoding found = Encoding::Utf8;
        EXPECT_FALSE(EncodingForLabel(unknown, std::string(unknown).size(), &found));
    }
}

} // namespace

#endif
