// What hitview says of a document's encoding, and how a term typed in UTF-8 reaches a
// document whose text goes as Windows-1252.
#include <gtest/gtest.h>

#include "check/TextEncoding.h"
#include "support/TempFiles.h"

#include <cstring>
#include <string>

namespace {

TEST(HitviewDocumentReading, TheEncodingAsCheckAndJsonNameIt) {
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        const char* described;
        const char* jsonName; // null: no field, as before
    };
    // The UTF-16LE bytes hold zeros, so their length is given: two for the mark and two for each
    // letter make 6. In the Windows-1252 page, &#601; is U+0259, which that encoding lacks, so the
    // text goes as UTF-8 while the name stays windows-1252.
    const Case cases[] = {
        {"ASCII", "ascii.txt", "plain words", "windows-1252 (by default)", nullptr},
        {"UTF-8", "utf8.txt", "caf\xC3\xA9", "UTF-8 (detected)", nullptr},
        {"declared EUC-KR", "korean.html", "<meta charset=euc-kr><p>\xBF\xB9\xBB\xEA",
         "EUC-KR (declared), sent as UTF-8", "EUC-KR"},
        {"UTF-16LE by its mark", "wide.txt", std::string("\xFF\xFEh\0i\0", 6),
         "UTF-16LE (by its byte order mark), sent as UTF-8", "UTF-16LE"},
        {"a Windows-1252 page referring beyond it", "schwa.html", "<p>caf\xE9 &#601;",
         "windows-1252 (by default), sent as UTF-8", "windows-1252"},
        {"an unreadable document", "", "", "windows-1252 (by default)", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty file name stands for a document that is not written at all.
        std::string path = *c.file ? WriteTempFile(c.file, c.bytes) : TempPath("absent.txt");
        const DocumentReading reading = DocumentReadingOf(path);
        EXPECT_EQ(DescribeEncoding(reading), c.described);
        const char* json = DecodedEncodingName(reading);
        // Null becomes "(none)" on both sides, so a missing name matches only an expected missing
        // one.
        EXPECT_STREQ(json ? json : "(none)", c.jsonName ? c.jsonName : "(none)");
        EXPECT_EQ(DocumentWordRules(reading, true),
                  reading.utf8 ? WordRules::Utf8 : WordRules::Windows1252);
    }
}

TEST(HitviewDocumentReading, TermsTypedInUtf8MeetTheDocumentsText) {
    // The literal is split after \x80 because a hex escape takes every hex digit that follows, and
    // the 5 would join it.
    const std::string windows1252 = WriteTempFile("cafe-1252.txt", "Le caf\xE9 \x80"
                                                                   "5\n");
    const std::string utf8 = WriteTempFile("cafe-utf8.txt", "Le caf\xC3\xA9\n");
    struct Case {
        const char* name;
        // Refers to the path strings above, which outlive the cases.
        const std::string& document;
        std::string typed;
        std::string given;
    };
    // The é typed as C3 A9 becomes the one byte E9, and the euro sign E2 82 AC becomes 80. E9
    // alone opens a three-byte UTF-8 sequence that never continues, so it is not UTF-8 and passes
    // through.
    const Case cases[] = {
        {"into Windows-1252", windows1252, "caf\xC3\xA9", "caf\xE9"},
        {"the euro sign too", windows1252,
         "\xE2\x82\xAC"
         "5",
         "\x80"
         "5"},
        {"a character Windows-1252 lacks stays as typed", windows1252, "sch\xC9\x99wa",
         "sch\xC9\x99wa"},
        {"bytes that are no UTF-8 stay as typed", windows1252, "caf\xE9", "caf\xE9"},
        {"a UTF-8 document takes them as typed", utf8, "caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TermForDocument(c.typed, DocumentReadingOf(c.document)), c.given);
    }
}

} // namespace
