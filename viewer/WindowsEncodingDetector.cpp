// Windows offers no detector the DLL may link under its licence: a document that declares
// nothing is read as UTF-8 when it is, else as Windows-1252.
#include "EncodingDetector.h"

bool DetectEncoding(const char*, size_t, Encoding*) {
    return false;
}
