// The readers on documents pandoc makes from one Markdown source: each gives the text in
// reading order (headings, a list, a table's cells apart, the footnote after the body),
// with a place per paragraph in the part it stands in.
#include <gtest/gtest.h>

#include "office/OfficeFormats.h"
#include "viewer/FormattedDocument.h"
#include "support/TempFiles.h"
#include "support/TestFolder.h"

#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

const char kSource[] = "# Harbour report\n\n"
                       "The renovation stayed within its budget [^1] this quarter.\n\n"
                       "## Works carried out\n\n"
                       "- roof and gutters\n"
                       "- reading room\n\n"
                       "| Item | Cost |\n"
                       "|------|------|\n"
                       "| slates | twelve |\n"
                       "| gutters | nine |\n\n"
                       "Closing words of the body.\n\n"
                       "[^1]: The footnote tells of the roof.\n";

// The document pandoc makes of kSource, in the folder of the test process; empty when
// pandoc is not there or fails.
std::string MadeByPandoc(const std::string& extension) {
    const std::string pandoc = TQ_PANDOC;
    if (pandoc.empty() || pandoc.find("NOTFOUND") != std::string::npos) {
        return std::string();
    }
    const std::string source = WriteTempFile("office-source.md", kSource);
    const std::string made = TestFolderPath("office-made." + extension);
    std::vector<std::string> arguments = {
        pandoc, "--metadata", "title=Quarterly", "--from", "markdown", source, "-o", made};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(&argument[0]);
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    int status = 0;
    if (posix_spawn(&child, pandoc.c_str(), nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::string();
    }
    return made;
}

struct Made {
    const char* extension;
    DocumentFormat format;
    const char* body; // the part of the body's paragraphs
    bool headings;    // whether the reader knows the headings' levels
};

class OfficeReaders : public ::testing::TestWithParam<Made> {
  protected:
    void SetUp() override { RegisterOfficeFormats(); }
};

size_t Find(const std::string& text, const char* what) {
    const size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what << " is not in\n" << text;
    return at;
}

TEST_P(OfficeReaders, ReadsPandocsDocumentInReadingOrder) {
    const Made made = GetParam();
    const std::string path = MadeByPandoc(made.extension);
    if (path.empty()) {
        GTEST_SKIP() << "pandoc is not installed (scripts/setup installs it)";
    }
    std::string start(8192, '\0');
    {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        start.resize(std::fread(&start[0], 1, start.size(), file));
        std::fclose(file);
    }
    const FormatReader* reader = FindFormatReader(path.c_str(), start.data(), start.size());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->format, made.format);
    FormattedDocument document;
    const FormatReadResult read = reader->read(path.c_str(), document);
    ASSERT_EQ(read.outcome, FormatOutcome::Read) << read.why;
    const std::string& text = document.text;

    // In the order of the source, each cell on its own, the footnote after the body.
    const char* const order[] = {"Harbour report",
                                 "within its budget",
                                 "Works carried out",
                                 "roof and gutters",
                                 "reading room",
                                 "Item",
                                 "Cost",
                                 "slates",
                                 "twelve",
                                 "gutters",
                                 "nine",
                                 "Closing words of the body",
                                 "The footnote tells of the roof"};
    size_t at = 0;
    for (const char* piece : order) {
        const size_t found = text.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece << " after " << at << " in\n" << text;
        at = found + std::strlen(piece);
    }
    EXPECT_EQ(text.find("slatestwelve"), std::string::npos);
    EXPECT_EQ(text.find("ItemCost"), std::string::npos);

    // A place at each paragraph, in order, naming its part and its index there.
    ASSERT_FALSE(document.places.empty());
    for (size_t i = 1; i < document.places.size(); ++i) {
        EXPECT_LT(document.places[i - 1].offset, document.places[i].offset);
    }
    const TextPlace* body = PlaceOf(document, int64_t(Find(text, "within its budget")));
    ASSERT_NE(body, nullptr);
    ASSERT_LT(body->part, document.parts.size());
    EXPECT_EQ(document.parts[body->part], made.body);
    EXPECT_EQ(text.compare(size_t(body->offset), 3, "The"), 0);
    EXPECT_GE(body->paragraph, 1);
    EXPECT_EQ(body->page, 0);
    const TextPlace* list = PlaceOf(document, int64_t(Find(text, "reading room")));
    ASSERT_NE(list, nullptr);
    EXPECT_GT(list->paragraph, body->paragraph);
    EXPECT_EQ(list->part, body->part);
    if (made.headings) {
        EXPECT_EQ(PlaceOf(document, int64_t(Find(text, "Harbour report")))->heading, 1);
        EXPECT_EQ(PlaceOf(document, int64_t(Find(text, "Works carried out")))->heading, 2);
        EXPECT_EQ(body->heading, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, OfficeReaders,
    ::testing::Values(Made{"docx", DocumentFormat::Docx, "word/document.xml", true},
                      Made{"odt", DocumentFormat::Odt, "content.xml", true},
                      Made{"epub", DocumentFormat::Epub, "EPUB/text/ch001.xhtml", false}),
    [](const ::testing::TestParamInfo<Made>& info) { return std::string(info.param.extension); });

// Not every zip is one of these: a package is known by what it says it is.
TEST(OfficePackages, LeavesOtherFilesToTheViewer) {
    RegisterOfficeFormats();
    const std::string text = WriteTempFile("office-plain.docx", "PK\x03\x04 but only text");
    EXPECT_EQ(FindFormatReader(text.c_str(), "PK\x03\x04 but", 8), nullptr);
    const std::string html = WriteTempFile("office-page.html", "<p>a page</p>");
    EXPECT_EQ(FindFormatReader(html.c_str(), "<p>a page</p>", 13), nullptr);
}

} // namespace
