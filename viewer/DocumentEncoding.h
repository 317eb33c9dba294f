// Which encoding a document's bytes are read in, found as a browser finds it: a byte order
// mark, else for HTML a charset declared in a meta tag near the top, else what the bytes
// look like, with Windows-1252 as the last resort.
#pragma once

#include <cstddef>
#include <cstdint>

enum class Encoding : uint8_t {
    Utf8,
    Windows1252,
    Utf16Le,
    Utf16Be,
    ShiftJis,
    EucJp,
    EucKr,
    Gbk,
    Gb18030,
    Big5,
    Koi8R,
    Koi8U,
    Ibm866,
    Windows1250,
    Windows1251,
    Windows1253,
    Windows1254,
    Windows1255,
    Windows1256,
    Windows1257,
    Windows1258,
    Windows874,
    Iso8859_2,
    Iso8859_3,
    Iso8859_4,
    Iso8859_5,
    Iso8859_6,
    Iso8859_7,
    Iso8859_8,
    Iso8859_10,
    Iso8859_13,
    Iso8859_14,
    Iso8859_15,
    Iso8859_16,
};

// How the length of one character is told from its first bytes.
enum class CharacterForm : uint8_t {
    SingleByte,
    ShiftJis,
    EucJp,
    DoubleByte,
    Gb18030,
    Utf16Le,
    Utf16Be
};

struct EncodingInfo {
    const char* name;      // the standard name, as check and --json report it
    const char* iconvName; // the converter's name for it (glibc)
    unsigned codePage;     // the Windows code page for it, 0 when Windows has no converter
    CharacterForm form;
};

const EncodingInfo& InfoOf(Encoding encoding);

// The encoding a label names (a charset value, ASCII white space around it ignored, any
// case); false for a label this viewer does not read.
bool EncodingForLabel(const char* label, size_t length, Encoding* encoding);

enum class EncodingSource : uint8_t { ByteOrderMark, Declared, Detected, Default };

struct EncodingChoice {
    Encoding encoding;
    EncodingSource source;
    size_t bomLength; // bytes of the byte order mark the text starts after
};

// The first block of the document decides; html says whether to look for a meta charset.
EncodingChoice ChooseEncoding(bool html, const char* firstBytes, size_t count);

// The HTML meta prescan over the first 1,024 bytes: the encoding of the first meta tag that
// declares one this viewer reads (a charset attribute, or http-equiv content-type with a
// charset in its content); text outside tags never counts.
bool PrescanMetaCharset(const char* bytes, size_t count, Encoding* encoding);

// The bytes of the character starting at text: 0 when more bytes are needed to tell. Asked
// once a character as a document is decoded, so it is inline.
inline size_t CharacterLength(CharacterForm form, const unsigned char* text, size_t available) {
    if (available == 0) {
        return 0;
    }
    unsigned char lead = text[0];
    switch (form) {
    case CharacterForm::SingleByte:
        return 1;
    case CharacterForm::ShiftJis:
        return (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) ? 2 : 1;
    case CharacterForm::EucJp:
        return lead == 0x8F ? 3 : (lead == 0x8E || (lead >= 0xA1 && lead <= 0xFE)) ? 2 : 1;
    case CharacterForm::DoubleByte:
        return lead >= 0x81 && lead <= 0xFE ? 2 : 1;
    case CharacterForm::Gb18030:
        if (lead < 0x81 || lead > 0xFE) {
            return 1;
        }
        if (available < 2) {
            return 0;
        }
        return text[1] >= 0x30 && text[1] <= 0x39 ? 4 : 2;
    case CharacterForm::Utf16Le:
    case CharacterForm::Utf16Be:
        break;
    }
    if (available < 2) {
        return 0;
    }
    unsigned char high = form == CharacterForm::Utf16Le ? text[1] : text[0];
    return high >= 0xD8 && high <= 0xDB ? 4 : 2; // a lead surrogate takes its trail
}
