// Each printer fed through the sink as a run feeds it: a document, a few hits, the summary.
// What it writes, and that a run which failed prints no count and no text.
#include <gtest/gtest.h>

#include "print/ContextLinePrinter.h"
#include "print/CountPrinter.h"
#include "print/HitLinePrinter.h"
#include "print/MarkedTextPrinter.h"
#include "hitview/HitviewRun.h"
#include "support/TempFiles.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Hits as the run pushes them: a kept document's with their bytes in its text, streamed
// ones with theirs or without (null).
struct PushedHit {
    int64_t offset;
    uint32_t length;
    const char* word;
};

using MakePrinter = std::function<std::unique_ptr<Sink>(std::FILE*)>;

// What printer writes for the run: Begin with document (a kept text when text is given),
// the hits, Finish with complete.
std::string Printed(const MakePrinter& make, const std::string& path, const std::string* text,
                    const std::vector<PushedHit>& hits, bool complete) {
    std::FILE* file = std::tmpfile();
    {
        std::unique_ptr<Sink> printer = make(file);
        SinkDocument document;
        document.path = path;
        document.text = text;
        printer->Begin(document);
        for (const PushedHit& hit : hits) {
            printer->Matched(Hit{hit.offset, hit.length, hit.word});
        }
        EXPECT_TRUE(printer->Finish(SinkSummary{complete, hits.size()}));
    }
    std::string written = ReadAll(file);
    std::fclose(file);
    return written;
}

} // namespace

TEST(Printers, EachFormatFromTheSameHits) {
    // Hit lines take the document's encoding from its start: this one is Windows-1252.
    const std::string document = WriteTempFile("printers-1252.txt", "one caf\xE9 two\n");
    const std::string text = "one budget\ntwo\nthree budget budget\nfour";
    const std::vector<PushedHit> streamed = {{4, 4, "caf\xE9"}, {9, 3, nullptr}};
    const std::vector<PushedHit> kept = {{4, 6, nullptr}, {21, 6, nullptr}, {28, 6, nullptr}};
    auto lines = [](HitFormat format) -> MakePrinter {
        return [format](std::FILE* f) { return std::make_unique<HitLinePrinter>(f, format); };
    };
    const MakePrinter count = [](std::FILE* f) { return std::make_unique<CountPrinter>(f); };
    auto marked = [](bool color, bool utf8Terminal) -> MakePrinter {
        return [=](std::FILE* f) {
            return std::make_unique<MarkedTextPrinter>(f, color, utf8Terminal);
        };
    };
    auto context = [](long around, bool numbers) -> MakePrinter {
        return [=](std::FILE* f) {
            return std::make_unique<ContextLinePrinter>(f, false, false,
                                                        LineSelection{around, numbers});
        };
    };
    struct Case {
        const char* name;
        MakePrinter make;
        bool keptText;
        bool complete;
        std::string printed;
    };
    const Case cases[] = {
        {"hit lines", lines(HitFormat::Text), false, true, "4 4 caf\xC3\xA9\n9 3 -\n"},
        {"hit lines of a run that failed", lines(HitFormat::Text), false, false,
         "4 4 caf\xC3\xA9\n9 3 -\n"},
        {"json", lines(HitFormat::Json), false, true,
         "{\"offset\":4,\"length\":4,\"word\":\"caf\xC3\xA9\"}\n"
         "{\"offset\":9,\"length\":3,\"word\":null}\n"},
        {"count", count, false, true, "2\n"},
        {"count of a run that failed", count, false, false, ""},
        {"marked text", marked(false, false), true, true,
         "one [[budget]]\ntwo\nthree [[budget]] [[budget]]\nfour\n"},
        {"marked text in colours", marked(true, true), true, true,
         "one \x1b[1;30;43mbudget\x1b[0m\ntwo\nthree \x1b[1;30;43mbudget\x1b[0m "
         "\x1b[1;30;43mbudget\x1b[0m\nfour\n"},
        {"marked text of a run that failed", marked(false, false), true, false, ""},
        {"context lines", context(0, true), true, true,
         "1:one [[budget]]\n--\n3:three [[budget]] [[budget]]\n"},
        {"every line numbered", context(-1, true), true, true,
         "1:one [[budget]]\n2-two\n3:three [[budget]] [[budget]]\n4-four\n"},
        {"context lines of a run that failed", context(1, false), true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Printed(c.make, document, c.keptText ? &text : nullptr,
                          c.keptText ? kept : streamed, c.complete),
                  c.printed);
    }
}

TEST(Printers, MarkedTextIsWrittenInUtf8OnlyForAUtf8Terminal) {
    const std::string text = "Caf\xE9 \x93quoted\x94";
    const std::vector<PushedHit> kept = {{0, 4, nullptr}, {6, 6, nullptr}};
    auto printed = [&](bool utf8Terminal) {
        return Printed(
            [=](std::FILE* f) {
                return std::make_unique<MarkedTextPrinter>(f, false, utf8Terminal);
            },
            "doc.txt", &text, kept, true);
    };
    EXPECT_EQ(printed(true), "[[Caf\xC3\xA9]] \xE2\x80\x9C[[quoted]]\xE2\x80\x9D\n");
    EXPECT_EQ(printed(false), "[[Caf\xE9]] \x93[[quoted]]\x94\n");
    // Text that is UTF-8 already is left as it is.
    const std::string utf8 = "caf\xC3\xA9";
    EXPECT_EQ(
        Printed([](std::FILE* f) { return std::make_unique<MarkedTextPrinter>(f, false, true); },
                "doc.txt", &utf8, {{0, 5, nullptr}}, true),
        "[[caf\xC3\xA9]]\n");
}
