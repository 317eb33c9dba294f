// Highlight-file reader: parse plus the open command's full query pass, over growing files.
#include "file/FileStream.h"
#include "reader/HighlightDocument.h"
#include "support/TestFolder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>

namespace {

// Locations per highlight: one large highlight, or many small ones.
enum Shape { OneHighlight = 0, SmallHighlights = 16 };

// What a benchmark needs to know of a file on disk: where it lies, and its size for the byte rate.
struct GeneratedFile {
    std::string path;
    int64_t bytes;
};

// Each pair of arguments is generated and written once per process, however often the benchmark
// function is called again. References into a std::map stay valid as entries are added, so callers
// may hold the result, and its path's characters, while other files are made.
const GeneratedFile& HighlightFile(int64_t locations, int64_t perHighlight) {
    static std::map<std::pair<int64_t, int64_t>, GeneratedFile> files;
    auto key = std::make_pair(locations, perHighlight);
    auto found = files.find(key);
    if (found != files.end()) {
        return found->second;
    }
    std::string text =
        "<XML>\n<HEAD>\n<LINK HREF=\"file:///c:/docs/report.txt\" TITLE=\"Report\">\n"
        "<META NAME=\"CONTENT-TYPE\" CONTENT=\"text/plain\">\n</HEAD>\n<BODY>\n";
    for (int64_t i = 0; i < locations; ++i) {
        // Testing perHighlight first keeps 0 (OneHighlight) out of the remainder and leaves a
        // single highlight opened at i == 0. With 16, a new one opens at 0, 16, 32 and so on:
        // 400000 locations make 25000 highlights, which still fits the int16_t counts of the query
        // pass.
        if (i == 0 || (perHighlight && i % perHighlight == 0)) {
            text += (i ? "</HIGHLIGHT>\n" : "") + std::string("<HIGHLIGHT WEIGHT=\"50\">\n");
        }
        // Term and instance cycle separately: location 5003 is term3 again, now with instance 5.
        // As 5000 and 7 share no factor, a pair comes back only after 35000 locations.
        text += "<LOCATION CONTENT=\"term" + std::to_string(i % 5000) + "\" INSTANCE=\"" +
                std::to_string(i % 7) + "\">\n";
    }
    text += "</HIGHLIGHT>\n</BODY>\n</XML>\n";
    std::string path = TestFolderPath("reader-bench-" + std::to_string(locations) + "-" +
                                      std::to_string(perHighlight) + ".xml");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is handed out. Binary mode keeps each newline one byte, so the text's size is the
    // file's.
    std::ofstream(path, std::ios::binary) << text;
    return files[key] = {path, static_cast<int64_t>(text.size())};
}

// What the open command asks, in its order.
int64_t QueryPass(const HighlightDocument& doc) {
    // Folding every answer into one sum gives the caller a single value to keep alive, so the
    // lookups cannot be dropped as unused. A null string adds 0.
    int64_t sum = 0;
    int16_t highlights = doc.GetHighlightCount();
    for (int16_t h = 0; h < highlights; ++h) {
        int16_t locations = doc.GetLocationCount(h);
        for (int16_t l = 0; l < locations; ++l) {
            sum += doc.GetLocationInstance(h, l);
            const char* content = doc.GetLocationContent(h, l);
            sum += content ? content[0] : 0;
        }
    }
    const char* href = doc.GetLinkHref();
    return sum + (href ? href[0] : 0);
}

void ParseAndQuery(benchmark::State& state, bool withIndex) {
    const GeneratedFile& file = HighlightFile(state.range(0), state.range(1));
    FileStream& stream = ProcessFileStream();
    uint32_t position = 0;
    stream.path = file.path.c_str();
    // The stream keeps the address of this local, so it is set again on each call, before the
    // first open.
    stream.position = &position;
    int64_t kept = 0;
    for (auto _ : state) {
        // Built anew in each iteration, so its construction and destruction are timed with the
        // parse and no query sees an earlier parse.
        HighlightDocument doc(nullptr, &stream);
        stream.open(&stream);
        doc.ParseHighlightFile(file.path.c_str());
        // Dropped after the parse and before the first query: both variants parse alike and differ
        // in how the lookups are answered. Head and body are tested because either may be null.
        if (!withIndex) {
            if (doc.head) {
                doc.head->DropIndexes();
            }
            if (doc.body) {
                doc.body->DropIndexes();
            }
        }
        benchmark::DoNotOptimize(QueryPass(doc));
        stream.close(&stream);
        // Reset each time, so the counter shows the locations of the last document and not a sum
        // over iterations. Set beside the locations argument, it tells whether the document
        // reports all that were written.
        kept = 0;
        for (int16_t h = 0; h < doc.GetHighlightCount(); ++h) {
            kept += doc.GetLocationCount(h);
        }
    }
    state.SetBytesProcessed(state.iterations() * file.bytes);
    state.counters["fileMB"] = static_cast<double>(file.bytes) / 1e6;
    state.counters["keptLocations"] = static_cast<double>(kept);
}

void ParseAndQueryPass(benchmark::State& state) {
    ParseAndQuery(state, true);
}

// The same pass answered by list walks, for comparison.
void ParseAndQueryPassByWalks(benchmark::State& state) {
    ParseAndQuery(state, false);
}

// The cost of the byte-per-call contract alone: the stream's read slot over the whole file.
void StreamByteReads(benchmark::State& state) {
    const GeneratedFile& file = HighlightFile(state.range(0), SmallHighlights);
    FileStream& stream = ProcessFileStream();
    uint32_t position = 0;
    stream.path = file.path.c_str();
    stream.position = &position;
    for (auto _ : state) {
        stream.open(&stream);
        unsigned char c;
        int64_t sum = 0;
        // One call per byte, ended by the first that does not deliver exactly one. The sum gives
        // the bytes read a use.
        while (stream.read(&stream, &c, 1) == 1) {
            sum += c;
        }
        benchmark::DoNotOptimize(sum);
        stream.close(&stream);
    }
    state.SetBytesProcessed(state.iterations() * file.bytes);
}

} // namespace

BENCHMARK(ParseAndQueryPass)
    ->ArgNames({"locations", "perHighlight"})
    ->ArgsProduct({{25000, 100000, 400000}, {OneHighlight, SmallHighlights}})
    ->Unit(benchmark::kMillisecond);
// Only the smallest size: where a lookup walks its list, the steps for one highlight grow with the
// square of its locations.
BENCHMARK(ParseAndQueryPassByWalks)
    ->ArgNames({"locations", "perHighlight"})
    ->ArgsProduct({{25000}, {OneHighlight, SmallHighlights}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StreamByteReads)->ArgName("locations")->Arg(400000)->Unit(benchmark::kMillisecond);
