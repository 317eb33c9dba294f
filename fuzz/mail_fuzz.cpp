// libFuzzer target: any bytes as an e-mail message. Recognising it stays inside the bytes;
// reading it gives places in order, inside the text, naming parts that exist.
#include "mail/MailReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "mail_fuzz: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    (void)LooksLikeMail(bytes, size);
    FormattedDocument document;
    if (ReadMailBytes(bytes, size, document).outcome != FormatOutcome::Read) {
        Require(document.text.empty() && document.places.empty(), "a failed read left text");
        return 0;
    }
    int64_t last = 0;
    for (const TextPlace& place : document.places) {
        Require(place.offset >= last, "places out of order");
        Require(place.offset <= int64_t(document.text.size()), "a place past the text");
        Require(place.part < document.parts.size(), "a place in no part");
        last = place.offset;
    }
    return 0;
}
