// uchardet, on the native build.
#include "EncodingDetector.h"

#include <cstring>
#include <uchardet/uchardet.h>

namespace {

// uchardet's names that are no label of the web's table.
bool ForDetectorName(const char* name, Encoding* encoding) {
    if (std::strcmp(name, "UHC") == 0) {
        *encoding = Encoding::EucKr;
        return true;
    }
    return EncodingForLabel(name, std::strlen(name), encoding);
}

// Central European text without a byte in 0x80-0x9F, where windows-1250 keeps š, ť, ž and
// other letters, is ISO-8859-2: uchardet names the code page for both.
Encoding Latin2Refined(Encoding named, const char* bytes, size_t count) {
    if (named != Encoding::Windows1250) {
        return named;
    }
    for (size_t i = 0; i < count; ++i) {
        unsigned char c = (unsigned char)bytes[i];
        if (c >= 0x80 && c <= 0x9F) {
            return named;
        }
    }
    return Encoding::Iso8859_2;
}

} // namespace

bool DetectEncoding(const char* bytes, size_t count, Encoding* encoding) {
    uchardet_t detector = uchardet_new();
    if (!detector) {
        return false;
    }
    bool found = false;
    if (uchardet_handle_data(detector, bytes, count) == 0) {
        uchardet_data_end(detector);
        const char* name = uchardet_get_charset(detector);
        Encoding named;
        found = name && *name && ForDetectorName(name, &named) && named != Encoding::Windows1252 &&
                named != Encoding::Utf8;
        if (found) {
            *encoding = Latin2Refined(named, bytes, count);
        }
    }
    uchardet_delete(detector);
    return found;
}
