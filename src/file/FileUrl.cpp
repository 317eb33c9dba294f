// File URL to path conversion: separators after the prefix, slashes and drive bars.
#include "file/FileUrl.h"

#include "base/AsciiCase.h"
#include "base/Memory.h"

#include <cstring>

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// Two equal separators before a letter that is not a drive letter open a network path.
bool StartsNetworkPath(const char* p) {
    return p[1] && p[2] && p[3] && p[1] == p[0] && IsAsciiLetter(p[2]) && p[3] != ':' &&
           p[3] != '|';
}

} // namespace

char* FileUrlToPath(char* text) {
    if (!text) {
        return nullptr;
    }
    if (!BeginsWithNoCase(text, "file:")) {
        return text;
    }
    char* work = static_cast<char*>(MemAlloc(std::strlen(text) + 1));
    if (!work) {
        return nullptr;
    }
    const char* p = text + 5;
    while (IsSeparator(*p) && !StartsNetworkPath(p)) {
        ++p;
    }
    char* out = work;
    for (; *p; ++p) {
        *out++ = *p == '/' ? '\\' : *p == '|' ? ':' : *p;
    }
    *out = 0;
    std::memcpy(text, work, static_cast<size_t>(out - work) + 1);
    MemFree(work);
    return text;
}
