// The page printer fed through the sink as the run feeds it: a kept HTML document whose
// bytes changed since the viewer read them is refused, and a failed run writes no page.
#include <gtest/gtest.h>

#include "page/PagePrinter.h"
#include "viewer/ViewerDocument.h"
#include "hitview/HitviewRun.h"
#include "support/TempFiles.h"

#include <cstdio>
#include <string>

namespace {

class Discard : public ChunkReceiver {
  public:
    bool OnChunk(int64_t, const char*, size_t) override { return true; }
};

// The page of what viewer kept, through a printer into file; answers Finish's.
bool PrintPage(std::FILE* file, const ViewerDocument& viewer, bool complete, std::string& error) {
    PagePrinter printer(file, "t", "/docs/page.html");
    SinkDocument document;
    document.path = viewer.Path();
    document.text = &viewer.Text();
    document.sources = &viewer.Sources();
    document.html = viewer.LastStream().format == DocumentFormat::Html;
    document.utf8 = viewer.LastStream().utf8;
    printer.Begin(document);
    for (const ViewerHit& mark : viewer.Hits().Marked()) {
        printer.Matched(Hit{mark.offset, mark.length, nullptr});
    }
    bool written = printer.Finish(SinkSummary{complete, viewer.Hits().Count()});
    error = printer.PageError();
    return written;
}

} // namespace

TEST(PagePrinter, ADocumentChangedSinceItWasShownIsRefused) {
    const std::string path = TempPath("page-changed.html");
    auto write = [&](const char* contents) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs(contents, file);
        std::fclose(file);
    };
    write("<p>the ferry</p>");
    ViewerConfig config;
    config.keepSources = true;
    ViewerDocument viewer(config);
    Discard discard;
    ASSERT_EQ(viewer.Display(path.c_str(), discard).outcome, StreamOutcome::Displayed);
    viewer.AddHit(4, 5);

    std::string error;
    std::FILE* file = std::tmpfile();
    EXPECT_TRUE(PrintPage(file, viewer, true, error)) << error;
    EXPECT_NE(ReadAll(file).find("<p>the <h-m>ferry</h-m></p>"), std::string::npos);
    std::fclose(file);

    // Marks placed by the old map would land anywhere in the new bytes.
    write("<p>a longer ferry</p>");
    file = std::tmpfile();
    EXPECT_FALSE(PrintPage(file, viewer, true, error));
    EXPECT_EQ(error, "the document " + path + " changed while it was shown");
    std::fclose(file);

    // A run that failed leaves no page behind, whatever it was sent.
    file = std::tmpfile();
    EXPECT_TRUE(PrintPage(file, viewer, false, error));
    EXPECT_EQ(ReadAll(file), "");
    EXPECT_EQ(error, "");
    std::fclose(file);
    std::remove(path.c_str());
}
