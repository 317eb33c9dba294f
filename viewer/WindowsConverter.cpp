// The system's code pages, on Windows; UTF-16 needs none.
#include "CharacterConverter.h"

#include <windows.h>

#include <vector>

CharacterConverter::CharacterConverter(Encoding encoding) : encoding(encoding) {}

CharacterConverter::~CharacterConverter() = default;

bool CharacterConverter::Ready() const {
    const unsigned codePage = InfoOf(encoding).codePage;
    if (encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be) {
        return true;
    }
    CPINFO info;
    return codePage != 0 && GetCPInfo(codePage, &info);
}

bool CharacterConverter::ToUtf8(const char* in, size_t length, std::string& out) {
    if (length == 0) {
        return true;
    }
    if (length > 0x3FFFFFFF) {
        return false;
    }
    std::vector<wchar_t> wide;
    if (encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be) {
        const bool little = encoding == Encoding::Utf16Le;
        wide.resize(length / 2);
        for (size_t i = 0; i < wide.size(); ++i) {
            unsigned char a = (unsigned char)in[2 * i];
            unsigned char b = (unsigned char)in[2 * i + 1];
            wide[i] = wchar_t(little ? a | (b << 8) : b | (a << 8));
        }
    } else {
        const UINT codePage = InfoOf(encoding).codePage;
        int count =
            MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in, int(length), nullptr, 0);
        if (count <= 0) {
            return false;
        }
        wide.resize(size_t(count));
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in, int(length), wide.data(), count);
    }
    int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), int(wide.size()),
                                    nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) {
        return false;
    }
    size_t at = out.size();
    out.resize(at + size_t(bytes));
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), int(wide.size()), &out[at],
                        bytes, nullptr, nullptr);
    return true;
}
