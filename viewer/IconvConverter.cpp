// glibc's iconv, on the native build.
#include "CharacterConverter.h"

#include <cerrno>
#include <iconv.h>

namespace {

const iconv_t kClosed = reinterpret_cast<iconv_t>(-1);

} // namespace

CharacterConverter::CharacterConverter(Encoding encoding) : encoding(encoding) {
    iconv_t cd = iconv_open("UTF-8", InfoOf(encoding).iconvName);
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

bool CharacterConverter::ToUtf8(const char* in, size_t length, std::string& out) {
    if (!handle) {
        return false;
    }
    iconv_t cd = static_cast<iconv_t>(handle);
    const size_t before = out.size();
    char* source = const_cast<char*>(in);
    size_t left = length;
    while (left > 0) {
        // Four bytes of UTF-8 at most for each byte in: one pass but for rare growth.
        size_t at = out.size();
        out.resize(at + left * 2 + 16);
        char* target = &out[at];
        size_t room = out.size() - at;
        size_t done = iconv(cd, &source, &left, &target, &room);
        out.resize(size_t(target - out.data()));
        if (done == size_t(-1) && errno != E2BIG) {
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            out.resize(before);
            return false;
        }
    }
    return true;
}
