// A document of a registered format goes to its reader, whose UTF-8 text is chunked as any
// other and whose places are kept when asked; one it cannot read is never displayed.
#ifdef TQ_HAVE_VIEWER

#include <gtest/gtest.h>

#include "viewer/DocumentStreamer.h"
#include "viewer/FormattedDocument.h"
#include "support/ChunkCollector.h"
#include "support/TempFiles.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// A made-up format whose files start with a magic of their own, so that no other test's
// document is ever taken for it.
const char kMagic[] = "%tq-test-format";

bool RecognisesTestFormat(const char*, const char* firstBytes, size_t count) {
    return count >= sizeof kMagic - 1 && std::memcmp(firstBytes, kMagic, sizeof kMagic - 1) == 0;
}

// The text after the magic, one place per line; "locked" and "broken" files fail as such.
FormatReadResult ReadTestFormat(const char* path, FormattedDocument& out) {
    std::ifstream file(path, std::ios::binary);
    std::string contents((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string body = contents.substr(sizeof kMagic - 1);
    if (body.rfind("locked", 0) == 0) {
        return {FormatOutcome::Encrypted, "it needs a password"};
    }
    if (body.rfind("broken", 0) == 0) {
        return {FormatOutcome::Damaged, "its table is damaged"};
    }
    out.parts.push_back("body");
    int32_t line = 0;
    for (size_t at = 0; at < body.size(); ++line) {
        TextPlace place;
        place.offset = int64_t(out.text.size());
        place.paragraph = line;
        place.page = 1;
        out.places.push_back(place);
        size_t end = body.find('\n', at);
        end = end == std::string::npos ? body.size() : end + 1;
        out.text.append(body, at, end - at);
        at = end;
    }
    return {};
}

class FormatReaders : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterFormatReader(
            {DocumentFormat::Pdf, "test document", RecognisesTestFormat, ReadTestFormat});
    }
};

} // namespace

TEST_F(FormatReaders, ARecognisedDocumentIsReadByItsReaderAndChunkedAsUtf8) {
    std::string path =
        WriteTempFile("formatted.any", std::string(kMagic) + "caf\xC3\xA9 budget\nsecond line\n");
    Collector collector;
    std::string kept;
    FormattedDocument formatted;
    StreamResult result = StreamDocument(path.c_str(), 64, collector, &kept, nullptr,
                                         PathEncoding::Ansi, nullptr, &formatted);
    ASSERT_EQ(result.outcome, StreamOutcome::Displayed);
    EXPECT_EQ(result.format, DocumentFormat::Pdf);
    EXPECT_TRUE(result.utf8);
    EXPECT_EQ(kept, "caf\xC3\xA9 budget\nsecond line\n");
    EXPECT_EQ(result.textLength, int64_t(kept.size()));
    ASSERT_EQ(formatted.places.size(), 2u);
    EXPECT_TRUE(formatted.text.empty()); // the text is kept once, in kept
    const TextPlace* second = PlaceOf(formatted, int64_t(kept.find("line")));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->paragraph, 1);
    EXPECT_EQ(PlaceOf(formatted, 0)->paragraph, 0);
}

// What hitview's printers ask before the hits come: the reader's text is UTF-8, whatever the
// file's own bytes would be taken for (here the Windows-1252 of a plain file).
TEST_F(FormatReaders, ARecognisedDocumentIsTakenAsItsReadersUtf8) {
    std::string bytes = std::string(kMagic) + "caf\xE9";
    DocumentReading reading = ReadingOf("formatted.txt", bytes.data(), bytes.size());
    EXPECT_EQ(reading.format, DocumentFormat::Pdf);
    EXPECT_TRUE(reading.utf8);
    EXPECT_EQ(reading.choice.encoding, Encoding::Utf8);
}

TEST_F(FormatReaders, ADocumentItsReaderCannotReadIsNeverDisplayed) {
    const struct {
        const char* body;
        const char* why;
    } cases[] = {{"locked", "it needs a password"}, {"broken", "its table is damaged"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        std::string path = WriteTempFile("unreadable.any", std::string(kMagic) + c.body);
        Collector collector;
        StreamResult result = StreamDocument(path.c_str(), 64, collector, nullptr);
        EXPECT_EQ(result.outcome, StreamOutcome::Unreadable);
        EXPECT_EQ(result.problem, c.why);
        EXPECT_TRUE(collector.chunks.empty());
    }
}

TEST_F(FormatReaders, OtherDocumentsKeepTheirRoad) {
    std::string path = WriteTempFile("plain.txt", "plain budget text");
    Collector collector;
    StreamResult result = StreamDocument(path.c_str(), 64, collector, nullptr);
    EXPECT_EQ(result.outcome, StreamOutcome::Displayed);
    EXPECT_EQ(result.format, DocumentFormat::PlainText);
}

#endif
