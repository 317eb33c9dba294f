// The in-process side of the whole-process comparison: a real engine window's answer to the
// chunks the reference viewer cuts from a document of scripts/bench's inputs, with the terms
// of the document's highlight file, sent from memory. What hitview hits costs beyond this is
// the price of reading, chunking and printing.
#include "BenchWindows.h"
#include "Inputs.h"

#include "viewer/DocumentStreamer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct Chunk {
    LONG baseOffset;
    DWORD length;
};

struct Document {
    std::string highlightFile;
    std::string text; // the text the viewer hands over, as the chunks cut it
    std::vector<Chunk> chunks;
    WPARAM codePage = TQ_CODE_PAGE_1252; // the chunks go as VWN_TEXT_ENCODED with it
};

// Takes the viewer's chunks as they come, cut as the reference viewer cuts them for an engine
// that splits words by character: the first where every rule separates words, the others by
// the rule of the text's encoding.
class ChunkRecorder : public ChunkReceiver {
  public:
    explicit ChunkRecorder(Document& document) : document(document) {}

    bool OnChunk(int64_t baseOffset, const char* text, size_t length) override {
        document.text.append(text, length);
        document.chunks.push_back({static_cast<LONG>(baseOffset), static_cast<DWORD>(length)});
        return true;
    }
    void OnEncoding(TextEncoding encoding) override {
        document.codePage = encoding == TextEncoding::Utf8 ? TQ_CODE_PAGE_UTF8 : TQ_CODE_PAGE_1252;
    }
    ChunkBoundaries Boundaries() const override {
        if (document.chunks.empty()) {
            return ChunkBoundaries::Ascii;
        }
        return document.codePage == TQ_CODE_PAGE_UTF8 ? ChunkBoundaries::Utf8
                                                      : ChunkBoundaries::Windows1252;
    }

  private:
    Document& document;
};

// Empty chunks when the document cannot be read: scripts/bench writes it first.
const Document& DocumentOf(const std::string& name) {
    static std::map<std::string, Document> read;
    auto found = read.find(name);
    if (found != read.end()) {
        return found->second;
    }
    Document& document = read[name];
    const std::string base = bench_inputs::InputsFolder() + "/" + name;
    ChunkRecorder recorder(document);
    StreamResult streamed =
        StreamDocument((base + ".txt").c_str(), TextChunker::kDefaultChunkSize, recorder, nullptr);
    if (streamed.outcome != StreamOutcome::Displayed) {
        document.chunks.clear();
        return document;
    }
    document.highlightFile = base + ".hl";
    return document;
}

void DocumentScan(benchmark::State& state, const char* name) {
    const Document& document = DocumentOf(name);
    BenchEngine engine;
    if (document.chunks.empty() || !engine.Ready() ||
        engine.Open(document.highlightFile.c_str()) != 1) {
        state.SkipWithError("the document or its highlight file cannot be read");
        return;
    }
    viewerHitCount = 0;
    int64_t bytes = 0;
    int64_t documentHits = -1; // the hits of the first pass over the whole document
    size_t next = 0;
    for (auto _ : state) {
        const Chunk& chunk = document.chunks[next];
        engine.SendChunk(chunk.baseOffset, document.text.data() + chunk.baseOffset, chunk.length,
                         document.codePage);
        bytes += chunk.length;
        if (++next == document.chunks.size()) {
            next = 0;
            if (documentHits < 0) {
                documentHits = viewerHitCount;
            }
        }
    }
    state.SetBytesProcessed(bytes);
    state.counters["documentHits"] = benchmark::Counter(static_cast<double>(documentHits));
}

} // namespace

BENCHMARK_CAPTURE(DocumentScan, plain, "plain-100m");
BENCHMARK_CAPTURE(DocumentScan, mixed, "mixed-100m");
