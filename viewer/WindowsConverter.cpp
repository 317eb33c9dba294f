// The system's code pages, on Windows, one character at a time; UTF-16 needs none.
#include "CharacterConverter.h"

#include <windows.h>

// Decodes single characters of an encoding through the system's code page for it. Ready tells
// whether the system has that code page, and Character refuses bytes that do not make exactly one
// character.
CharacterConverter::CharacterConverter(Encoding encoding) : encoding(encoding) {}

CharacterConverter::~CharacterConverter() = default;

bool CharacterConverter::Ready() const {
    CPINFO info;
    const unsigned codePage = InfoOf(encoding).codePage;
    return codePage != 0 && GetCPInfo(codePage, &info);
}

bool CharacterConverter::Character(const unsigned char* in, size_t length, uint32_t* codePoint) {
    wchar_t wide[4];
    // Invalid bytes give a count of 0 and so false. The room for 4 units lets two characters come
    // back as a count of 2, to be refused below.
    const int count = MultiByteToWideChar(InfoOf(encoding).codePage, MB_ERR_INVALID_CHARS,
                                          reinterpret_cast<const char*>(in), int(length), wide, 4);
    if (count == 1 && !(wide[0] >= 0xD800 && wide[0] <= 0xDFFF)) {
        *codePoint = wide[0];
        return true;
    }
    // Two units count as one character only as a surrogate pair: D83D DE00 gives 0x10000 + 0xF400
    // + 0x200 = 0x1F600.
    if (count == 2 && wide[0] >= 0xD800 && wide[0] <= 0xDBFF && wide[1] >= 0xDC00 &&
        wide[1] <= 0xDFFF) {
        *codePoint = 0x10000 + ((uint32_t(wide[0]) - 0xD800) << 10) + (uint32_t(wide[1]) - 0xDC00);
        return true;
    }
    return false;
}
