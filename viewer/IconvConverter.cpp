// glibc's iconv, on the native build, one character at a time into UTF-32, each from a fresh
// state: the encodings read here keep none between characters, and a converter that would
// join a letter with the mark after it (glibc's windows-1258) gives each its own code point,
// as a browser does.
#include "CharacterConverter.h"

#include <iconv.h>

namespace {

const iconv_t kClosed = reinterpret_cast<iconv_t>(-1);

} // namespace

CharacterConverter::CharacterConverter(Encoding encoding) : encoding(encoding) {
    iconv_t cd = iconv_open("UTF-32LE", InfoOf(encoding).iconvName);
    handle = cd == kClosed ? nullptr : cd;
}

CharacterConverter::~CharacterConverter() {
    if (handle) {
        iconv_close(static_cast<iconv_t>(handle));
    }
}

bool CharacterConverter::Ready() const {
    return handle != nullptr;
}

bool CharacterConverter::Character(const unsigned char* in, size_t length, uint32_t* codePoint) {
    if (!handle) {
        return false;
    }
    iconv_t cd = static_cast<iconv_t>(handle);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    unsigned char out[16];
    char* source = reinterpret_cast<char*>(const_cast<unsigned char*>(in));
    size_t left = length;
    char* target = reinterpret_cast<char*>(out);
    size_t room = sizeof out;
    const bool converted = iconv(cd, &source, &left, &target, &room) != size_t(-1) && left == 0 &&
                           iconv(cd, nullptr, nullptr, &target, &room) != size_t(-1);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (!converted || sizeof out - room != 4) {
        return false;
    }
    *codePoint =
        uint32_t(out[0]) | uint32_t(out[1]) << 8 | uint32_t(out[2]) << 16 | uint32_t(out[3]) << 24;
    return true;
}
