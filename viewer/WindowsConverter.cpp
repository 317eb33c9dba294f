// The system's code pages, on Windows; UTF-16 needs none. A block goes to the system in one
// call; only when it refuses one is the block taken character by character.
#include "CharacterConverter.h"

#include <windows.h>

#include <vector>

namespace {

void AppendWide(const std::vector<wchar_t>& wide, std::string& out) {
    if (wide.empty()) {
        return;
    }
    // A lone surrogate becomes U+FFFD.
    int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr,
                                    nullptr);
    if (bytes <= 0) {
        return;
    }
    size_t at = out.size();
    out.resize(at + size_t(bytes));
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), &out[at], bytes, nullptr,
                        nullptr);
}

bool CodePageToUtf8(UINT codePage, const char* in, size_t length, std::string& out) {
    int count = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in, int(length), nullptr, 0);
    if (count <= 0) {
        return false;
    }
    std::vector<wchar_t> wide(static_cast<size_t>(count));
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in, int(length), wide.data(), count);
    AppendWide(wide, out);
    return true;
}

} // namespace

CharacterConverter::CharacterConverter(Encoding encoding) : encoding(encoding) {}

CharacterConverter::~CharacterConverter() = default;

bool CharacterConverter::Ready() const {
    if (encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be) {
        return true;
    }
    CPINFO info;
    const unsigned codePage = InfoOf(encoding).codePage;
    return codePage != 0 && GetCPInfo(codePage, &info);
}

size_t CharacterConverter::ToUtf8(const char* in, size_t length, std::string& out) {
    const CharacterForm form = InfoOf(encoding).form;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(in);
    if (form == CharacterForm::Utf16Le || form == CharacterForm::Utf16Be) {
        const bool little = form == CharacterForm::Utf16Le;
        size_t units = length / 2;
        // A lead surrogate at the end waits for its trail.
        if (units > 0) {
            unsigned char high = little ? bytes[2 * units - 1] : bytes[2 * units - 2];
            units -= high >= 0xD8 && high <= 0xDB ? 1 : 0;
        }
        std::vector<wchar_t> wide(units);
        for (size_t i = 0; i < units; ++i) {
            unsigned a = bytes[2 * i];
            unsigned b = bytes[2 * i + 1];
            wide[i] = wchar_t(little ? a | (b << 8) : b | (a << 8));
        }
        AppendWide(wide, out);
        return units * 2;
    }
    // The whole characters only: the last may be cut off by the end.
    size_t whole = 0;
    while (whole < length) {
        size_t size = CharacterLength(form, bytes + whole, length - whole);
        if (size == 0 || size > length - whole) {
            break;
        }
        whole += size;
    }
    const UINT codePage = InfoOf(encoding).codePage;
    if (whole > 0x3FFFFFFF || CodePageToUtf8(codePage, in, whole, out)) {
        return whole;
    }
    size_t at = 0;
    while (at < whole) {
        size_t size = CharacterLength(form, bytes + at, whole - at);
        if (size == 0 || size > whole - at || !CodePageToUtf8(codePage, in + at, size, out)) {
            out += kReplacementUtf8;
            size = 1;
        }
        at += size;
    }
    return whole;
}
