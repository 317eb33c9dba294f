// Decoding to UTF-8 by the platform's converter, as the viewer streams a document: pieces
// cut anywhere give the same text and the same place in the file for each character, and a
// byte no character starts with becomes U+FFFD.
#ifdef TQ_HAVE_VIEWER

#include <gtest/gtest.h>

#include "viewer/TextDecoder.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Sample {
    const char* name;
    Encoding encoding;
    std::string bytes;
    std::string utf8;
    const char* sizes; // each character's bytes in the file, one digit each
};

// "모듈 예산" and the like, written out in each encoding's bytes.
const Sample kSamples[] = {
    {"EUC-KR", Encoding::EucKr, "\xB8\xF0\xB5\xE2 \xBF\xB9\xBB\xEA",
     "\xEB\xAA\xA8\xEB\x93\x88 \xEC\x98\x88\xEC\x82\xB0", "22122"},
    {"Shift_JIS, a trail byte in ASCII's range", Encoding::ShiftJis, "\x83\x82\x83\x5F x",
     "\xE3\x83\xA2\xE3\x83\x80 x", "2211"},
    {"GBK", Encoding::Gbk, "\xC4\xA3\xBF\xE9 ok", "\xE6\xA8\xA1\xE5\x9D\x97 ok", "22111"},
    {"gb18030, four bytes", Encoding::Gb18030, "\x81\x30\x81\x30 a", "\xC2\x80 a", "411"},
    {"Big5", Encoding::Big5, "\xBC\xD2\xB2\xD5", "\xE6\xA8\xA1\xE7\xB5\x84", "22"},
    {"KOI8-R", Encoding::Koi8R, "\xED\xCF\xC4", "\xD0\x9C\xD0\xBE\xD0\xB4", "111"},
    {"windows-1251", Encoding::Windows1251, "\xCC\xEE\xE4", "\xD0\x9C\xD0\xBE\xD0\xB4", "111"},
    {"ISO-8859-2", Encoding::Iso8859_2, "\xB9\xBE", "\xC5\xA1\xC5\xBE", "11"},
    {"UTF-16LE, a surrogate pair", Encoding::Utf16Le, std::string("a\0\x3D\xD8\x00\xDE", 6),
     "a\xF0\x9F\x98\x80", "24"},
    {"UTF-16BE", Encoding::Utf16Be, std::string("\0a\x00\xE9", 4), "a\xC3\xA9", "22"},
    {"Windows-1252 by the viewer's table, the unassigned bytes kept", Encoding::Windows1252,
     "\x80\x81", "\xE2\x82\xAC\xC2\x81", "11"},
    {"EUC-KR, a lead byte without its trail", Encoding::EucKr, "a\xB8 b\xB8",
     "a\xEF\xBF\xBD b\xEF\xBF\xBD", "11111"},
    {"UTF-16LE, a lone surrogate", Encoding::Utf16Le,
     std::string("\x3D\xD8"
                 "a\0",
                 4),
     "\xEF\xBF\xBD"
     "a",
     "22"},
    {"UTF-16LE, cut off after a lead surrogate: one replacement", Encoding::Utf16Le,
     std::string("a\0\x3D\xD8", 4), "a\xEF\xBF\xBD", "22"},
};

// Where each character of the decoded text starts in the file, and where the text ends.
std::vector<int64_t> FileStarts(FileOffsets& offsets, const std::string& utf8) {
    std::vector<int64_t> starts;
    for (size_t i = 0; i <= utf8.size(); ++i) {
        if (i == utf8.size() || (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
            starts.push_back(offsets.FileOffsetOf(int64_t(i)));
        }
    }
    return starts;
}

std::vector<int64_t> Expected(const char* sizes) {
    std::vector<int64_t> starts{0};
    for (const char* size = sizes; *size; ++size) {
        starts.push_back(starts.back() + (*size - '0'));
    }
    return starts;
}

TEST(TextDecoder, EveryEncodingInPiecesCutAnywhere) {
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.name);
        TextDecoder decoder(sample.encoding);
#ifdef _WIN32
        // Wine lacks code page 54936, which Windows has: the viewer then reads such a
        // document as Windows-1252.
        if (sample.encoding == Encoding::Gb18030 && !decoder.Ready()) {
            std::printf("gb18030: no code page 54936 on this system\n");
            continue;
        }
#endif
        ASSERT_TRUE(decoder.Ready());
        std::string whole;
        FileOffsets offsets;
        offsets.Start(0);
        decoder.Feed(sample.bytes.data(), sample.bytes.size(), whole, &offsets);
        decoder.Finish(whole, &offsets);
        EXPECT_EQ(whole, sample.utf8);
        EXPECT_EQ(FileStarts(offsets, whole), Expected(sample.sizes));
        for (size_t cut = 1; cut < sample.bytes.size(); ++cut) {
            SCOPED_TRACE(testing::Message() << "cut after byte " << cut);
            TextDecoder pieces(sample.encoding);
            std::string out;
            FileOffsets pieceOffsets;
            pieceOffsets.Start(0);
            pieces.Feed(sample.bytes.data(), cut, out, &pieceOffsets);
            pieces.Feed(sample.bytes.data() + cut, sample.bytes.size() - cut, out, &pieceOffsets);
            pieces.Finish(out, &pieceOffsets);
            EXPECT_EQ(out, sample.utf8);
            EXPECT_EQ(FileStarts(pieceOffsets, out), Expected(sample.sizes));
        }
    }
}

} // namespace

#endif
