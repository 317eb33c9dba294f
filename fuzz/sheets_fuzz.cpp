// libFuzzer target: any bytes as a page and the style sheets it links and imports, through
// the viewer's reading of what they hide. Recording the hidden ranges never changes the text,
// and the ranges stay inside it, in order and merged, however the sheets are written.
#include "viewer/LinkedStyleSheets.h"
#include "viewer/TextExtractor.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "sheets_fuzz: %s\n", what);
        std::abort();
    }
}

// Every address the page's folder would take holds the same sheet, itself included.
class OneSheet : public StyleSheetSource {
  public:
    explicit OneSheet(std::string css) : css(std::move(css)) {}
    bool Read(const std::string& from, const std::string& relative, size_t limit, std::string& out,
              std::string& address) override {
        if (!LinkedStyleSheets::Resolve(from, relative, address)) {
            return false;
        }
        // A name may begin with dots ("..css"); only a part that is ".." climbs.
        Require(!address.empty() && address[0] != '/', "an address out of the folder");
        for (size_t start = 0; start <= address.size();) {
            size_t end = std::min(address.find('/', start), address.size());
            const std::string part = address.substr(start, end - start);
            Require(!part.empty() && part != "." && part != "..", "an address out of the folder");
            start = end + 1;
        }
        out = css.substr(0, limit);
        return true;
    }

  private:
    std::string css;
};

std::string Extract(const std::string& html, size_t piece, std::vector<TextRange>* hidden,
                    StyleSheetSource* sheets) {
    TextExtractor extractor(DocumentFormat::Html, true);
    if (hidden) {
        extractor.RecordHidden(hidden);
        extractor.ReadStyleSheets(sheets);
    }
    std::string text;
    for (size_t at = 0; at < html.size(); at += piece) {
        extractor.Feed(html.data() + at, std::min(piece, html.size() - at), text);
    }
    extractor.Finish(text);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider provider(data, size);
    const size_t piece = provider.ConsumeIntegralInRange<size_t>(1, 4096);
    OneSheet sheet(provider.ConsumeRandomLengthString(4096));
    const std::string html = provider.ConsumeRemainingBytesAsString();

    std::vector<TextRange> hidden;
    const std::string text = Extract(html, piece, &hidden, &sheet);
    Require(text == Extract(html, html.size() + 1, nullptr, nullptr),
            "recording what is hidden changed the text");
    int64_t end = -1;
    for (const TextRange& range : hidden) {
        Require(range.start > end && range.end > range.start, "ranges out of order or unmerged");
        Require(range.end <= int64_t(text.size()), "a range past the text");
        end = range.end;
    }
    return 0;
}
