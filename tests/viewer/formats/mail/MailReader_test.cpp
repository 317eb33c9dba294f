// Messages as Python's email package composes them: the headers a reader looks at, decoded;
// of alternatives the one a mail reader shows; HTML as its text; attachments by name. A file
// is taken for a message by its header block, never by a note that merely starts like one.
#include <gtest/gtest.h>

#include "mail/MailReader.h"
#include "support/TempFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Has the Python script write a message of the given kind to a temporary file and returns the
// file's bytes. The kind names the file too, so two calls with the same kind write to the same
// path. The arguments stand in single quotes for the shell and must hold none themselves.
std::string Composed(const std::string& kind, const std::string& extra = std::string()) {
    const std::string path = TempPath("composed-" + kind + ".eml");
    const std::string command = "python3 '" TQ_TEST_SOURCES "/support/compose_mail.py' '" + path +
                                "' " + kind + (extra.empty() ? "" : " '" + extra + "'");
    // A failed script marks the test as failed but does not stop it, as a function that returns a
    // value cannot use ASSERT.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    // Binary mode keeps the message's line ends as they were written.
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The document is returned even when the outcome is wrong, so the caller's checks still run and
// show what was read.
FormattedDocument Read(const std::string& bytes) {
    FormattedDocument document;
    EXPECT_EQ(ReadMailBytes(bytes.data(), bytes.size(), document).outcome, FormatOutcome::Read);
    return document;
}

// Gives the place of the first occurrence of the text as "part #paragraph", with paragraphs
// counted from 0 within each part. Text that is not found, or has no place, gives words instead,
// so a failed comparison shows which of the two it was.
std::string PartAt(const FormattedDocument& document, const std::string& text) {
    size_t at = document.text.find(text);
    if (at == std::string::npos) {
        return "(not in the text)";
    }
    const TextPlace* place = PlaceOf(document, int64_t(at));
    return place ? document.parts[place->part] + " #" + std::to_string(place->paragraph) : "none";
}

} // namespace

TEST(MailRecognition, AHeaderBlockThatNamesItsSenderOrRoute) {
    // One known header is not enough: "From" alone fails, and so does "Subject" alone, while
    // "From" with "Subject" passes even without a body. The block must also begin with a header,
    // so a folded line or prose at the start rules it out. The mbox separator has no colon after
    // "From" and is allowed before the headers.
    const struct {
        const char* name;
        const char* start;
        bool mail;
    } cases[] = {
        {"a message", "From: a@example.org\r\nSubject: hi\r\n\r\nbody", true},
        {"folded header", "Received: by x\n\tid 1\nDate: Mon\n\nbody", true},
        {"an mbox separator first", "From a@example.org Mon Dec 30\nFrom: a\nTo: b\n\nx", true},
        {"headers only", "From: a\nSubject: b\n", true},
        {"a note that starts with a subject", "Subject: notes\n\nbuy milk", false},
        {"a sender and nothing else known", "From: a\n\nbody", false},
        {"prose with a colon", "Dear John: the budget\nFrom: a\n\n", false},
        {"a continuation first", " From: a\nTo: b\n\n", false},
        {"plain text", "The quarterly budget report.\n", false},
        {"empty", "", false},
        {"binary", "\x89PNG\r\n\x1a\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LooksLikeMail(c.start, std::char_traits<char>::length(c.start)), c.mail);
    }
}

TEST(MailReader, AlternativesShowTheLastOneAMailReaderShows) {
    FormattedDocument document = Read(Composed("alternative"));
    const std::string& text = document.text;
    EXPECT_NE(text.find("From: Ana M\xC3\xBCller <ana@example.org>\n"), std::string::npos);
    EXPECT_NE(text.find("Subject: Quarterly budget \xE2\x80\x94 draft\n"), std::string::npos);
    EXPECT_NE(text.find("Date: Wed, 30 Dec 2026 09:15:00"), std::string::npos);
    EXPECT_NE(text.find("The budget & forecast are attached."), std::string::npos);
    EXPECT_NE(text.find("caf\xC3\xA9 renovation"), std::string::npos);
    // Searches that must find nothing: the alternative not shown, the page's code, and the
    // contents of the attachment.
    EXPECT_EQ(text.find("Plain alternative"), std::string::npos);
    EXPECT_EQ(text.find("script"), std::string::npos);
    EXPECT_EQ(text.find("color"), std::string::npos);
    EXPECT_EQ(text.find("roof"), std::string::npos) << "an attachment is named, not read";
    EXPECT_NE(text.find("Attachment: budget.csv (text/csv)\n"), std::string::npos);
    // Counting from 0, the subject is the third paragraph of the headers.
    EXPECT_EQ(PartAt(document, "Subject:"), "headers #2");
    EXPECT_EQ(PartAt(document, "Second paragraph"), "part 1 (text/html) #1");
    EXPECT_EQ(PartAt(document, "Attachment:"), "attachments #0");
}

TEST(MailReader, PartsSideBySideAreAllShown) {
    FormattedDocument document = Read(Composed("mixed"));
    EXPECT_NE(document.text.find("First, the text part about the budget."), std::string::npos);
    EXPECT_NE(document.text.find("Then the HTML part about the forecast."), std::string::npos);
    // The HTML is part 2 here because a text part is shown before it, and its paragraphs start
    // again at 0.
    EXPECT_EQ(PartAt(document, "Then the HTML"), "part 2 (text/html) #0");
}

// A hostile message: multiparts nested far past any real one, and boundaries that never close.
TEST(MailReader, HostileNestingIsReadToItsLimitWithoutFailing) {
    std::string message = "From: a@example.org\nSubject: deep\nMIME-Version: 1.0\n";
    const int depth = 5000;
    for (int i = 0; i < depth; ++i) {
        // Each round opens a multipart and at once its first part, so the next round's
        // Content-Type is the header of that inner part. Round 0 adds its type to the message's
        // own headers, followed by a blank line and "--b0". No closing "--b0--" is ever written.
        message += "Content-Type: multipart/mixed; boundary=b" + std::to_string(i) + "\n\n--b" +
                   std::to_string(i) + "\n";
    }
    message += "Content-Type: text/plain\n\ndeepest budget\n";
    FormattedDocument document;
    FormatReadResult read = ReadMailBytes(message.data(), message.size(), document);
    EXPECT_EQ(read.outcome, FormatOutcome::Read);
    // Reaching the limit costs only what lies deeper: the outer headers are still in the text.
    EXPECT_NE(document.text.find("Subject: deep"), std::string::npos);
    EXPECT_EQ(document.text.find("deepest"), std::string::npos) << "past the depth read";
}

// A message past the size a message is read to is refused, not held; a missing one says so.
TEST(MailReader, AFileTooLargeOrMissingIsNotRead) {
    const std::string path = TempPath("huge.eml");
    {
        // The inner block closes the file, so its bytes are written out before it is resized.
        std::ofstream file(path, std::ios::binary);
        file << "From: a@example.org\nSubject: huge\n\nbudget\n";
    }
    // One byte over the limit is the smallest size refused. The start is still a proper message,
    // so the size alone is the reason.
    std::filesystem::resize_file(path, kMaxMailBytes + 1); // sparse: no disk taken
    FormattedDocument document;
    FormatReadResult read = ReadMail(path.c_str(), document);
    EXPECT_EQ(read.outcome, FormatOutcome::Failed);
    EXPECT_EQ(read.why, "it is larger than the 256 MiB a message is read to");
    EXPECT_TRUE(document.text.empty());
    // Removed at once, so that no file of that apparent size stays behind in the temporary folder.
    std::filesystem::remove(path);
    read = ReadMail(TempPath("absent.eml").c_str(), document);
    EXPECT_EQ(read.outcome, FormatOutcome::Failed);
    EXPECT_EQ(read.why, "it cannot be opened");
}
