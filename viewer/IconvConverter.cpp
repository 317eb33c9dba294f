// glibc's iconv, on the native build: one call for a whole block, which stops exactly at a
// byte it cannot take.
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

size_t CharacterConverter::ToUtf8(const char* in, size_t length, std::string& out) {
    if (!handle) {
        return 0;
    }
    iconv_t cd = static_cast<iconv_t>(handle);
    const CharacterForm form = InfoOf(encoding).form;
    const size_t unit = form == CharacterForm::Utf16Le || form == CharacterForm::Utf16Be ? 2 : 1;
    char* source = const_cast<char*>(in);
    size_t left = length;
    while (left > 0) {
        // Three bytes of UTF-8 for each byte in covers every encoding but for rare growth.
        size_t at = out.size();
        out.resize(at + left * 3 + 16);
        char* target = &out[at];
        size_t room = out.size() - at;
        size_t done = iconv(cd, &source, &left, &target, &room);
        out.resize(size_t(target - out.data()));
        if (done != size_t(-1) || errno == E2BIG) {
            continue;
        }
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (errno == EINVAL) {
            break; // cut off by the end
        }
        out += kReplacementUtf8;
        size_t skip = left < unit ? left : unit;
        source += skip;
        left -= skip;
    }
    return length - left;
}
