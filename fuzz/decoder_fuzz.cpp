// libFuzzer target: any bytes as a document in any encoding the viewer reads. Finding the
// encoding must stay inside the bytes; decoding must give valid UTF-8, the same however the
// bytes are cut into pieces.
#include "viewer/DocumentEncoding.h"
#include "viewer/TextDecoder.h"
#include "text/Utf8.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "decoder_fuzz: %s\n", what);
        std::abort();
    }
}

std::string Decode(Encoding encoding, const std::string& bytes, size_t piece) {
    TextDecoder decoder(encoding);
    std::string out;
    for (size_t at = 0; at < bytes.size(); at += piece) {
        size_t length = bytes.size() - at < piece ? bytes.size() - at : piece;
        decoder.Feed(bytes.data() + at, length, out);
    }
    decoder.Finish(out);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider provider(data, size);
    const Encoding encoding =
        Encoding(provider.ConsumeIntegralInRange<int>(0, int(Encoding::Iso8859_16)));
    const size_t piece = provider.ConsumeIntegralInRange<size_t>(1, 64);
    const bool html = provider.ConsumeBool();
    const std::string bytes = provider.ConsumeRemainingBytesAsString();

    EncodingChoice choice = ChooseEncoding(html, bytes.data(), bytes.size());
    Require(choice.bomLength <= bytes.size(), "the byte order mark runs past the bytes");
    Require(size_t(choice.encoding) <= size_t(Encoding::Iso8859_16), "no such encoding");

    if (encoding == Encoding::Utf8 || !TextDecoder(encoding).Ready()) {
        return 0;
    }
    const std::string whole = Decode(encoding, bytes, bytes.size() + 1);
    Require(IsValidUtf8(whole.data(), whole.size()), "the decoded text is not UTF-8");
    Require(Decode(encoding, bytes, piece) == whole, "pieces decode otherwise than the whole");
    return 0;
}
