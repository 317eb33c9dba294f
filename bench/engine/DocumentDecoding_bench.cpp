// What reading a document costs the reference viewer in each encoding: its bytes read, its
// encoding found, decoded to UTF-8 where it must be, and cut into chunks, without the engine.
// UTF-8 and Windows-1252 go as their own bytes; Shift_JIS, decoded by iconv, is set against
// its UTF-8 twin.
#include "viewer/DocumentStreamer.h"
#include "support/TestFolder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iconv.h>
#include <map>
#include <string>

namespace {

class Discard : public ChunkReceiver {
  public:
    bool OnChunk(int64_t, const char*, size_t length) override {
        bytes += length;
        return true;
    }
    void OnEncoding(TextEncoding encoding) override { utf8 = encoding == TextEncoding::Utf8; }
    ChunkBoundaries Boundaries() const override {
        return utf8 ? ChunkBoundaries::Utf8 : ChunkBoundaries::Windows1252;
    }
    size_t bytes = 0;
    bool utf8 = false;
};

// About 8 MB of words, a tenth of them with a letter beyond ASCII, or all of them Japanese.
std::string Words(bool japanese) {
    const char* const latin[] = {"budget", "plan",    "report", "quarter", "library",
                                 "street", "harbour", "café",   "naïve",   "façade"};
    const char* const kana[] = {"モジュール", "文書", "単語",     "予算", "計画",
                                "審査",       "承認", "探します", "の",   "は"};
    std::string text;
    unsigned seed = 0x5EED;
    while (text.size() < 8u * 1000 * 1000) {
        seed = seed * 1103515245u + 12345u;
        unsigned pick = (seed >> 16) % 100;
        text += japanese ? kana[pick % 10] : latin[pick < 90 ? pick % 7 : 7 + pick % 3];
        text += (pick % 13 == 0) ? "\n" : " ";
    }
    return text;
}

std::string Convert(const std::string& utf8, const char* to) {
    iconv_t cd = iconv_open(to, "UTF-8");
    std::string out(utf8.size() * 2, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t left = utf8.size();
    char* target = &out[0];
    size_t room = out.size();
    iconv(cd, &in, &left, &target, &room);
    iconv_close(cd);
    out.resize(out.size() - room);
    return out;
}

// The document's path, written once per process.
const std::string& DocumentNamed(const std::string& name) {
    static std::map<std::string, std::string> written;
    auto found = written.find(name);
    if (found != written.end()) {
        return found->second;
    }
    const bool html = name.find(".html") != std::string::npos;
    const bool japanese = name.rfind("japanese", 0) == 0;
    std::string text = Words(japanese);
    if (html) {
        text = "<html><body><p>" + text + "</p></body></html>";
    }
    if (name.find("1252") != std::string::npos) {
        text = Convert(text, "CP1252");
    } else if (name.find("shift_jis") != std::string::npos) {
        text = Convert(text, "CP932");
    }
    std::string path = TestFolderPath(name);
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    return written[name] = path;
}

void ReadDocument(benchmark::State& state, const char* name) {
    const std::string& path = DocumentNamed(name);
    int64_t bytes = 0;
    for (auto _ : state) {
        Discard discard;
        StreamResult result =
            StreamDocument(path.c_str(), TextChunker::kDefaultChunkSize, discard, nullptr);
        if (result.outcome != StreamOutcome::Displayed) {
            state.SkipWithError("the document cannot be read");
            return;
        }
        bytes += int64_t(discard.bytes);
    }
    // Bytes of the text handed on, so that a document and its UTF-8 twin compare.
    state.SetBytesProcessed(bytes);
}

} // namespace

BENCHMARK_CAPTURE(ReadDocument, utf8_text, "latin-utf8.txt");
BENCHMARK_CAPTURE(ReadDocument, windows1252_text, "latin-1252.txt");
BENCHMARK_CAPTURE(ReadDocument, utf8_html, "latin-utf8.html");
BENCHMARK_CAPTURE(ReadDocument, windows1252_html, "latin-1252.html");
BENCHMARK_CAPTURE(ReadDocument, japanese_utf8_text, "japanese-utf8.txt");
BENCHMARK_CAPTURE(ReadDocument, shift_jis_text, "japanese-shift_jis.txt");
