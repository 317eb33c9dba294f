// What reading a document costs the reference viewer in each encoding: its bytes read, its
// encoding found, decoded to UTF-8 where it must be, and cut into chunks, without the engine;
// then with the engine's answer to each chunk, as a display costs. UTF-8 and Windows-1252 go
// as their own bytes; the others, decoded, are set against their UTF-8 twins. Decoded plain
// text keeps the map back to the file, as hitview hits has it kept.
#include "BenchWindows.h"
#include "Inputs.h"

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

enum class Language { Latin, Japanese, Korean, Russian };

const char* const kLatin[] = {"budget", "plan",    "report", "quarter", "library",
                              "street", "harbour", "café",   "naïve",   "façade"};
const char* const kJapanese[] = {"モジュール", "文書", "単語",     "予算", "計画",
                                 "審査",       "承認", "探します", "の",   "は"};
const char* const kKorean[] = {"모듈은", "문서에서", "단어를", "찾습니다", "예산",
                               "계획은", "검토",     "승인",   "모듈",     "문서"};
const char* const kRussian[] = {"модуль",    "поиска", "находит",  "слова",   "в",
                                "документе", "бюджет", "проверен", "одобрен", "план"};

const char* const* WordsOf(Language language) {
    switch (language) {
    case Language::Japanese:
        return kJapanese;
    case Language::Korean:
        return kKorean;
    case Language::Russian:
        return kRussian;
    case Language::Latin:
        break;
    }
    return kLatin;
}

// About 8 MB of words: Latin ones, a tenth with a letter beyond ASCII, or words of another
// language.
std::string Words(Language language) {
    const char* const* words = WordsOf(language);
    std::string text;
    unsigned seed = 0x5EED;
    while (text.size() < 8u * 1000 * 1000) {
        seed = seed * 1103515245u + 12345u;
        unsigned pick = (seed >> 16) % 100;
        text += language != Language::Latin ? words[pick % 10]
                                            : words[pick < 90 ? pick % 7 : 7 + pick % 3];
        text += (pick % 13 == 0) ? "\n" : " ";
    }
    return text;
}

Language LanguageOf(const std::string& name) {
    return name.rfind("japanese", 0) == 0  ? Language::Japanese
           : name.rfind("korean", 0) == 0  ? Language::Korean
           : name.rfind("russian", 0) == 0 ? Language::Russian
                                           : Language::Latin;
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
    std::string text = Words(LanguageOf(name));
    if (html) {
        text = "<html><body><p>" + text + "</p></body></html>";
    }
    const struct {
        const char* part;
        const char* converter;
        const char* mark;
    } encodings[] = {{"1252", "CP1252", ""},
                     {"shift_jis", "CP932", ""},
                     {"euc-kr", "CP949", ""},
                     {"koi8-r", "KOI8-R", ""},
                     {"utf-16le", "UTF-16LE", "\xFF\xFE"}};
    for (const auto& encoding : encodings) {
        if (name.find(encoding.part) != std::string::npos) {
            text = encoding.mark + Convert(text, encoding.converter);
        }
    }
    std::string path = TestFolderPath(name);
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    return written[name] = path;
}

// One pass over the document, its map back to the file kept: false, and the benchmark
// stopped, when it cannot be read.
bool ReadOnce(benchmark::State& state, const std::string& path, ChunkReceiver& receiver,
              FileOffsets& offsets) {
    StreamResult result =
        StreamDocument(path.c_str(), TextChunker::kDefaultChunkSize, receiver, nullptr, nullptr,
                       PathEncoding::Ansi, nullptr, nullptr, &offsets);
    if (result.outcome != StreamOutcome::Displayed) {
        state.SkipWithError("the document cannot be read");
        return false;
    }
    return true;
}

void ReadDocument(benchmark::State& state, const char* name) {
    const std::string& path = DocumentNamed(name);
    int64_t bytes = 0;
    FileOffsets offsets;
    for (auto _ : state) {
        Discard discard;
        if (!ReadOnce(state, path, discard, offsets)) {
            return;
        }
        bytes += int64_t(discard.bytes);
    }
    // Bytes of the text handed on, so that a document and its UTF-8 twin compare.
    state.SetBytesProcessed(bytes);
}

// Each chunk goes to a real engine window as the reference viewer sends it, with its code
// page, cut where the rule of the text's encoding separates words.
class EngineSender : public ChunkReceiver {
  public:
    explicit EngineSender(BenchEngine& engine) : engine(engine) {}
    bool OnChunk(int64_t baseOffset, const char* text, size_t length) override {
        engine.SendChunk(LONG(baseOffset), text, DWORD(length),
                         utf8 ? TQ_CODE_PAGE_UTF8 : TQ_CODE_PAGE_1252);
        bytes += length;
        sent = true;
        return true;
    }
    void OnEncoding(TextEncoding encoding) override { utf8 = encoding == TextEncoding::Utf8; }
    ChunkBoundaries Boundaries() const override {
        return !sent  ? ChunkBoundaries::Ascii
               : utf8 ? ChunkBoundaries::Utf8
                      : ChunkBoundaries::Windows1252;
    }
    size_t bytes = 0;

  private:
    BenchEngine& engine;
    bool utf8 = false;
    bool sent = false;
};

// Read, decoded and scanned for the ten words of its language (in UTF-8, as the engine is
// sent the decoded text), as a display runs.
void ReadAndScan(benchmark::State& state, const char* name) {
    const std::string& path = DocumentNamed(name);
    bench_inputs::Highlight terms;
    const char* const* words = WordsOf(LanguageOf(name));
    for (int i = 0; i < 10; ++i) {
        terms.push_back({words[i], -1});
    }
    const std::string highlightPath = TestFolderPath(std::string(name) + ".hl");
    BenchEngine engine;
    if (!bench_inputs::WriteTextFile(highlightPath,
                                     bench_inputs::HighlightFileText(path, {terms})) ||
        !engine.Ready() || engine.Open(highlightPath.c_str()) != 1) {
        state.SkipWithError("the highlight file cannot be opened");
        return;
    }
    int64_t bytes = 0;
    FileOffsets offsets;
    viewerHitCount = 0;
    for (auto _ : state) {
        EngineSender sender(engine);
        if (!ReadOnce(state, path, sender, offsets)) {
            return;
        }
        bytes += int64_t(sender.bytes);
    }
    state.SetBytesProcessed(bytes);
    state.counters["hitsPerPass"] =
        benchmark::Counter(double(viewerHitCount) / double(state.iterations()));
}

} // namespace

BENCHMARK_CAPTURE(ReadDocument, utf8_text, "latin-utf8.txt");
BENCHMARK_CAPTURE(ReadDocument, windows1252_text, "latin-1252.txt");
BENCHMARK_CAPTURE(ReadDocument, utf8_html, "latin-utf8.html");
BENCHMARK_CAPTURE(ReadDocument, windows1252_html, "latin-1252.html");
BENCHMARK_CAPTURE(ReadDocument, japanese_utf8_text, "japanese-utf8.txt");
BENCHMARK_CAPTURE(ReadDocument, shift_jis_text, "japanese-shift_jis.txt");
BENCHMARK_CAPTURE(ReadDocument, utf16le_text, "japanese-utf-16le.txt");
BENCHMARK_CAPTURE(ReadDocument, korean_utf8_text, "korean-utf8.txt");
BENCHMARK_CAPTURE(ReadDocument, euc_kr_text, "korean-euc-kr.txt");
BENCHMARK_CAPTURE(ReadDocument, russian_utf8_text, "russian-utf8.txt");
BENCHMARK_CAPTURE(ReadDocument, koi8_r_text, "russian-koi8-r.txt");
BENCHMARK_CAPTURE(ReadDocument, shift_jis_html, "japanese-shift_jis.html");
BENCHMARK_CAPTURE(ReadDocument, japanese_utf8_html, "japanese-utf8.html");
BENCHMARK_CAPTURE(ReadAndScan, utf8_text, "latin-utf8.txt");
BENCHMARK_CAPTURE(ReadAndScan, japanese_utf8_text, "japanese-utf8.txt");
BENCHMARK_CAPTURE(ReadAndScan, shift_jis_text, "japanese-shift_jis.txt");
BENCHMARK_CAPTURE(ReadAndScan, utf16le_text, "japanese-utf-16le.txt");
BENCHMARK_CAPTURE(ReadAndScan, korean_utf8_text, "korean-utf8.txt");
BENCHMARK_CAPTURE(ReadAndScan, euc_kr_text, "korean-euc-kr.txt");
BENCHMARK_CAPTURE(ReadAndScan, russian_utf8_text, "russian-utf8.txt");
BENCHMARK_CAPTURE(ReadAndScan, koi8_r_text, "russian-koi8-r.txt");
