// libFuzzer target: any bytes as a document in any encoding the viewer reads. Finding the
// encoding must stay inside the bytes; decoding must give valid UTF-8, the same however the
// bytes are cut into pieces, with every byte of the file in one character of the text, in
// order.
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

std::string Decode(Encoding encoding, const std::string& bytes, size_t piece,
                   FileOffsets& offsets) {
    TextDecoder decoder(encoding);
    std::string out;
    offsets.Start(0);
    for (size_t at = 0; at < bytes.size(); at += piece) {
        size_t length = bytes.size() - at < piece ? bytes.size() - at : piece;
        decoder.Feed(bytes.data() + at, length, out, &offsets);
    }
    decoder.Finish(out, &offsets);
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
    FileOffsets wholeOffsets;
    FileOffsets pieceOffsets;
    const std::string whole = Decode(encoding, bytes, bytes.size() + 1, wholeOffsets);
    Require(IsValidUtf8(whole.data(), whole.size()), "the decoded text is not UTF-8");
    Require(Decode(encoding, bytes, piece, pieceOffsets) == whole,
            "pieces decode otherwise than the whole");
    // Every byte of the file lies in one character of the text, in order, however it came.
    Require(wholeOffsets.TextEnd() == int64_t(whole.size()), "the map holds other text");
    int64_t last = -1;
    for (size_t i = 0; i <= whole.size(); ++i) {
        if (i < whole.size() && (static_cast<unsigned char>(whole[i]) & 0xC0) == 0x80) {
            continue;
        }
        const int64_t file = wholeOffsets.FileOffsetOf(int64_t(i));
        Require(file > last && file <= int64_t(bytes.size()),
                "a character's place is out of order");
        Require(pieceOffsets.FileOffsetOf(int64_t(i)) == file,
                "pieces map otherwise than the whole");
        last = file;
    }
    Require(last == int64_t(bytes.size()), "the map does not end with the file");
    return 0;
}
