// Cost per character of the Unicode word classes: UTF-8 decoding with the word-table lookup,
// and the Windows-1252 byte classes, over text that is mostly outside ASCII.
#include "Corpus.h"

#include "text/UnicodeWords.h"
#include "text/Utf8.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Words of a few scripts between spaces and punctuation, with an odd malformed byte.
const std::string& MixedScriptText() {
    static const std::string text = [] {
        struct Range {
            uint32_t first, count;
        };
        // A row yields first to first + count - 1, so {0x410, 0x40} gives 0x410 to 0x44F. The rows
        // cover UTF-8 lengths of two, three and four bytes, and none reaches the surrogates at
        // 0xD800.
        const Range scripts[] = {{0xC0, 0x40},     {0x391, 0x39},    {0x410, 0x40},  {0x5D0, 0x1B},
                                 {0x4E00, 0x5200}, {0xAC00, 0x2BA4}, {0x1F600, 0x50}};
        const Range separators[] = {{0x20, 1}, {0x2010, 0x18}, {0x3000, 4}, {0xA0, 1}};
        corpus::Random random(0x5EED0042);
        std::string out;
        while (out.size() < (1u << 20)) {
            // Rows are drawn evenly whatever their size, so a range of 27 characters supplies as
            // many words as one of 20992.
            const Range& script = scripts[random.Below(sizeof scripts / sizeof scripts[0])];
            for (uint32_t n = 1 + random.Below(8); n > 0; --n) {
                AppendUtf8(out, script.first + random.Below(script.count));
            }
            const Range& gap = separators[random.Below(sizeof separators / sizeof separators[0])];
            AppendUtf8(out, gap.first + random.Below(gap.count));
            if (random.Below(64) == 0) {
                // A continuation byte without a lead byte, added after a whole separator so that
                // it splits no character. About one word in 64 is followed by one.
                out.push_back(static_cast<char>(0x80));
            }
        }
        return out;
    }();
    return text;
}

void DecodeUtf8AndClassify(benchmark::State& state) {
    // Fetched before the timed loop, so generating the text on first use is not measured.
    const std::string& text = MixedScriptText();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    // Both counts run on over all iterations, because SetItemsProcessed takes the total of the
    // run, not that of one pass.
    int64_t wordCharacters = 0;
    int64_t characters = 0;
    for (auto _ : state) {
        size_t at = 0;
        while (at < text.size()) {
            uint32_t cp = 0;
            int length = DecodeUtf8(bytes + at, text.size() - at, &cp);
            // A length of 0 means nothing was decoded here; stepping one byte keeps the loop
            // moving. Such bytes count in the byte rate but not as characters.
            if (length == 0) {
                ++at;
                continue;
            }
            wordCharacters += IsWordCodePoint(cp);
            ++characters;
            at += static_cast<size_t>(length);
        }
        benchmark::DoNotOptimize(wordCharacters);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.SetItemsProcessed(characters);
}

void ClassifyWindows1252(benchmark::State& state) {
    std::vector<unsigned char> bytes(1u << 20);
    corpus::Random random(0x5EED0043);
    for (unsigned char& b : bytes) {
        // Setting the top bit maps 0 to 127 onto 0x80 to 0xFF, so 5 becomes 0x85 and no ASCII byte
        // occurs.
        b = static_cast<unsigned char>(0x80 | random.Below(0x80));
    }
    int64_t wordBytes = 0;
    for (auto _ : state) {
        for (unsigned char b : bytes) {
            wordBytes += IsWindows1252WordByte(b);
        }
        benchmark::DoNotOptimize(wordBytes);
    }
    // One byte is one character here, so the byte rate is also the character rate.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

} // namespace

BENCHMARK(DecodeUtf8AndClassify);
BENCHMARK(ClassifyWindows1252);
