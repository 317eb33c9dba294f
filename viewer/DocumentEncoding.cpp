// The order of a browser: the byte order mark wins over any declaration, a declaration over
// what the bytes look like. Only Windows-1252 and UTF-8 are told apart without a detector.
#include "DocumentEncoding.h"

#include "EncodingDetector.h"
#include "base/AsciiCase.h"
#include "text/Utf8.h"

#include <cstring>

namespace {

// Settles which encoding a document's first bytes are in, and maps encodings and their labels to
// what the rest of the program needs to know of them. ChooseEncoding returns at the first test
// that succeeds: the byte order mark, for HTML the prescan for a meta tag, then the bytes
// themselves. The prescan walks tags with one cursor that its helpers advance by reference, so
// each must leave it where the next expects it. A label found in a tag becomes an encoding through
// EncodingForLabel, and InfoOf turns an encoding into its table row. Nothing here changes shared
// state.
const EncodingInfo kEncodings[] = {
    {"UTF-8", "UTF-8", 65001, CharacterForm::SingleByte},
    {"windows-1252", "CP1252", 1252, CharacterForm::SingleByte},
    {"UTF-16LE", "UTF-16LE", 1200, CharacterForm::Utf16Le},
    {"UTF-16BE", "UTF-16BE", 1201, CharacterForm::Utf16Be},
    // The web's Shift_JIS and EUC-KR are Microsoft's extensions of them.
    {"Shift_JIS", "CP932", 932, CharacterForm::ShiftJis},
    {"EUC-JP", "EUC-JP", 20932, CharacterForm::EucJp},
    {"EUC-KR", "CP949", 949, CharacterForm::DoubleByte},
    {"GBK", "GBK", 936, CharacterForm::DoubleByte},
    {"gb18030", "GB18030", 54936, CharacterForm::Gb18030},
    {"Big5", "BIG5", 950, CharacterForm::DoubleByte},
    {"KOI8-R", "KOI8-R", 20866, CharacterForm::SingleByte},
    {"KOI8-U", "KOI8-U", 21866, CharacterForm::SingleByte},
    {"IBM866", "IBM866", 866, CharacterForm::SingleByte},
    {"windows-1250", "CP1250", 1250, CharacterForm::SingleByte},
    {"windows-1251", "CP1251", 1251, CharacterForm::SingleByte},
    {"windows-1253", "CP1253", 1253, CharacterForm::SingleByte},
    {"windows-1254", "CP1254", 1254, CharacterForm::SingleByte},
    {"windows-1255", "CP1255", 1255, CharacterForm::SingleByte},
    {"windows-1256", "CP1256", 1256, CharacterForm::SingleByte},
    {"windows-1257", "CP1257", 1257, CharacterForm::SingleByte},
    {"windows-1258", "CP1258", 1258, CharacterForm::SingleByte},
    {"windows-874", "CP874", 874, CharacterForm::SingleByte},
    {"ISO-8859-2", "ISO-8859-2", 28592, CharacterForm::SingleByte},
    {"ISO-8859-3", "ISO-8859-3", 28593, CharacterForm::SingleByte},
    {"ISO-8859-4", "ISO-8859-4", 28594, CharacterForm::SingleByte},
    {"ISO-8859-5", "ISO-8859-5", 28595, CharacterForm::SingleByte},
    {"ISO-8859-6", "ISO-8859-6", 28596, CharacterForm::SingleByte},
    {"ISO-8859-7", "ISO-8859-7", 28597, CharacterForm::SingleByte},
    {"ISO-8859-8", "ISO-8859-8", 28598, CharacterForm::SingleByte},
    {"ISO-8859-10", "ISO-8859-10", 0, CharacterForm::SingleByte},
    {"ISO-8859-13", "ISO-8859-13", 28603, CharacterForm::SingleByte},
    {"ISO-8859-14", "ISO-8859-14", 0, CharacterForm::SingleByte},
    {"ISO-8859-15", "ISO-8859-15", 28605, CharacterForm::SingleByte},
    {"ISO-8859-16", "ISO-8859-16", 0, CharacterForm::SingleByte},
};
// This compares only the number of rows with the value of Iso8859_16. Two swapped rows still
// compile, and InfoOf would then answer with the wrong one.
static_assert(sizeof kEncodings / sizeof kEncodings[0] == size_t(Encoding::Iso8859_16) + 1,
              "one row per encoding, in the order of the enumeration");

struct Label {
    const char* text;
    Encoding encoding;
};

// EncodingForLabel trims the label it is given but not these entries, so an entry with a space at
// either end could never match. Case does not matter.
const Label kLabels[] = {
#include "EncodingLabels.inc"
};

// The whitespace of HTML, which unlike isspace leaves out the vertical tab and does not depend on
// the locale.
bool IsSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool StartsNoCase(const unsigned char* at, const unsigned char* end, const char* wanted) {
    size_t n = std::strlen(wanted);
    // The length test comes first so that the comparison stays inside the buffer. It needs at <=
    // end: a negative difference would turn into a huge size_t.
    return size_t(end - at) >= n && EqualNoCase(reinterpret_cast<const char*>(at), wanted, n);
}

// The HTML standard's "get an attribute" over [at, end): false when the tag ends (or the
// bytes do) before another attribute.
bool NextAttribute(const unsigned char*& at, const unsigned char* end, std::string& name,
                   std::string& value) {
    name.clear();
    value.clear();
    while (at < end && (IsSpace(*at) || *at == '/')) {
        ++at;
    }
    // The cursor stays on the '>', so a further call answers false again and the prescan's own
    // step moves past it.
    if (at >= end || *at == '>') {
        return false;
    }
    for (;; ++at) {
        if (at >= end) {
            return false;
        }
        // An '=' before any name is taken as the name's first character; only a later one
        // separates name from value.
        if (*at == '=' && !name.empty()) {
            ++at;
            break;
        }
        if (IsSpace(*at)) {
            while (at < end && IsSpace(*at)) {
                ++at;
            }
            if (at >= end) {
                return false;
            }
            // Another attribute starts here: in "async src=x" the name "async" is returned with an
            // empty value and the cursor on the 's' of "src".
            if (*at != '=') {
                return true;
            }
            ++at;
            break;
        }
        if ((*at == '/' || *at == '>') && !name.empty()) {
            return true;
        }
        // Names and values are lowercased as they are collected, so the callers can compare them
        // with plain lowercase strings.
        name.push_back(char(AsciiLower(*at)));
    }
    while (at < end && IsSpace(*at)) {
        ++at;
    }
    if (at >= end) {
        return false;
    }
    if (*at == '"' || *at == '\'') {
        unsigned char quote = *at++;
        for (; at < end && *at != quote; ++at) {
            value.push_back(char(AsciiLower(*at)));
        }
        // A quoted value whose closing quote is not in the bytes is dropped with its attribute.
        if (at >= end) {
            return false;
        }
        ++at;
        return true;
    }
    if (*at == '>') {
        return true;
    }
    for (; at < end && !IsSpace(*at) && *at != '>'; ++at) {
        value.push_back(char(AsciiLower(*at)));
    }
    // An unquoted value that runs into the end may be cut short, so it is not reported:
    // "windows-125" could be the start of several labels.
    return at < end;
}

// "Extracting a character encoding from a meta element": the label after "charset=" in a
// content attribute.
bool CharsetInContent(const std::string& content, Encoding* encoding) {
    size_t at = 0;
    for (;;) {
        // For "text/html; charset=utf-8" the word is found at 11, the '=' stands at 18, and the
        // label runs from 19 up to 24. A "charset" with no '=' after it is passed over and the
        // search goes on behind it.
        at = content.find("charset", at);
        if (at == std::string::npos) {
            return false;
        }
        at += 7;
        while (at < content.size() && IsSpace((unsigned char)content[at])) {
            ++at;
        }
        if (at < content.size() && content[at] == '=') {
            break;
        }
    }
    ++at;
    while (at < content.size() && IsSpace((unsigned char)content[at])) {
        ++at;
    }
    if (at >= content.size()) {
        return false;
    }
    size_t start = at;
    size_t stop;
    if (content[at] == '"' || content[at] == '\'') {
        // A quoted label needs its closing quote; without one the content declares nothing.
        stop = content.find(content[at], at + 1);
        if (stop == std::string::npos) {
            return false;
        }
        ++start;
    } else {
        stop = at;
        while (stop < content.size() && !IsSpace((unsigned char)content[stop]) &&
               content[stop] != ';') {
            ++stop;
        }
    }
    return EncodingForLabel(content.data() + start, stop - start, encoding);
}

// One meta tag's attributes, from just after "<meta": its declared encoding, if any.
bool MetaCharset(const unsigned char*& at, const unsigned char* end, Encoding* encoding) {
    std::string name;
    std::string value;
    // Names seen so far, each with a space on both sides, so that only whole names match. A name
    // never contains whitespace, since that ends it in NextAttribute.
    std::string seen = " ";
    bool gotPragma = false;
    enum { Unset, Yes, No } needPragma = Unset;
    bool hasCharset = false;
    Encoding charset = Encoding::Windows1252;
    while (NextAttribute(at, end, name, value)) {
        // The first of several attributes with the same name counts; later ones are ignored.
        if (seen.find(" " + name + " ") != std::string::npos) {
            continue;
        }
        seen += name + " ";
        if (name == "http-equiv") {
            gotPragma = gotPragma || value == "content-type";
        } else if (name == "content" && !hasCharset) {
            if (CharsetInContent(value, &charset)) {
                hasCharset = true;
                needPragma = Yes;
            }
        } else if (name == "charset") {
            // A charset attribute replaces what a content attribute gave before it, and needs no
            // http-equiv beside it.
            hasCharset = EncodingForLabel(value.data(), value.size(), &charset);
            needPragma = No;
        }
    }
    // A label from content counts only with http-equiv="content-type" in the same tag, so a
    // description that happens to mention "charset=..." declares nothing.
    if (needPragma == Unset || (needPragma == Yes && !gotPragma) || !hasCharset) {
        return false;
    }
    // A page cannot declare itself UTF-16 in bytes that read as ASCII.
    if (charset == Encoding::Utf16Le || charset == Encoding::Utf16Be) {
        charset = Encoding::Utf8;
    }
    *encoding = charset;
    return true;
}

size_t HighBytes(const char* bytes, size_t count) {
    size_t high = 0;
    for (size_t i = 0; i < count; ++i) {
        // Without the cast, a platform with signed char would see these bytes as negative and
        // count none.
        high += (unsigned char)bytes[i] >= 0x80;
    }
    return high;
}

// A detector's guess from fewer bytes beyond ASCII than this is noise: "café" alone reads
// as well in a dozen code pages.
const size_t kLeastHighBytesToDetect = 16;

} // namespace

const EncodingInfo& InfoOf(Encoding encoding) {
    // The enumerator is the index, with no check of its range.
    return kEncodings[size_t(encoding)];
}

// Finds the encoding for a label in any case, ignoring whitespace around it. The label need not
// end in a null, as length bounds it. On false, *encoding is left as it was.
bool EncodingForLabel(const char* label, size_t length, Encoding* encoding) {
    while (length > 0 && IsSpace((unsigned char)*label)) {
        ++label;
        --length;
    }
    while (length > 0 && IsSpace((unsigned char)label[length - 1])) {
        --length;
    }
    for (const Label& known : kLabels) {
        // Comparing the lengths first keeps a label from matching an entry that merely begins with
        // it.
        if (std::strlen(known.text) == length && EqualNoCase(label, known.text, length)) {
            *encoding = known.encoding;
            return true;
        }
    }
    return false;
}

bool PrescanMetaCharset(const char* bytes, size_t count, Encoding* encoding) {
    const unsigned char* at = reinterpret_cast<const unsigned char*>(bytes);
    // A declaration must lie within the first 1024 bytes; a tag that crosses that limit is treated
    // as cut off.
    const unsigned char* end = at + (count < 1024 ? count : 1024);
    std::string name;
    std::string value;
    while (at < end) {
        if (StartsNoCase(at, end, "<!--")) {
            // "<!-->" ends at once: its dashes are those of the end too.
            const unsigned char* close = at + 2;
            while (close + 2 < end && !(close[0] == '-' && close[1] == '-' && close[2] == '>')) {
                ++close;
            }
            // Lands just behind the "-->", so the step at the foot of the loop must be skipped.
            at = close + 3;
            continue;
        } else if (StartsNoCase(at, end, "<meta") && at + 5 < end &&
                   (IsSpace(at[5]) || at[5] == '/')) {
            // The cursor moves to the space or slash after "<meta". A longer name such as
            // "<metadata" fails the test above and is handled as an ordinary tag.
            at += 5;
            if (MetaCharset(at, end, encoding)) {
                return true;
            }
        } else if (*at == '<' && at + 1 < end &&
                   (IsAsciiLetter(at[1]) ||
                    (at[1] == '/' && at + 2 < end && IsAsciiLetter(at[2])))) {
            while (at < end && !IsSpace(*at) && *at != '>') {
                ++at;
            }
            // The attributes are read only to be passed over: a '>' or a "<meta" inside a quoted
            // value must not be taken for the end of this tag or the start of another.
            while (NextAttribute(at, end, name, value)) {
            }
        } else if (StartsNoCase(at, end, "<!") || StartsNoCase(at, end, "</") ||
                   StartsNoCase(at, end, "<?")) {
            // The comment test and the tag test come earlier, so this takes what is left, such as
            // a doctype, and skips to the first '>', quoted or not.
            while (at < end && *at != '>') {
                ++at;
            }
        }
        // Steps over the '>' that ended a tag, or over one byte of ordinary text.
        ++at;
    }
    return false;
}

EncodingChoice ChooseEncoding(bool html, const char* firstBytes, size_t count) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(firstBytes);
    // The last number in each answer is the length of the mark, 3 bytes here and 2 for UTF-16; it
    // is 0 where there is none.
    if (count >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        return {Encoding::Utf8, EncodingSource::ByteOrderMark, 3};
    }
    if (count >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        return {Encoding::Utf16Le, EncodingSource::ByteOrderMark, 2};
    }
    if (count >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        return {Encoding::Utf16Be, EncodingSource::ByteOrderMark, 2};
    }
    Encoding encoding;
    if (html && PrescanMetaCharset(firstBytes, count, &encoding)) {
        return {encoding, EncodingSource::Declared, 0};
    }
    const size_t high = HighBytes(firstBytes, count);
    // Pure ASCII reads the same as Windows-1252 and as UTF-8, so the bytes give nothing to detect.
    if (high == 0) {
        return {Encoding::Windows1252, EncodingSource::Default, 0};
    }
    // The block may end inside a character.
    if (IsValidUtf8(firstBytes, count, true)) {
        return {Encoding::Utf8, EncodingSource::Detected, 0};
    }
    // The detector is sure long before the end of a block, and costs by the byte.
    const size_t kDetectorBytes = 4 * 1024;
    // With 15 bytes beyond ASCII the detector is not asked and the answer is Windows-1252; with 16
    // it is. UTF-8 has been ruled out by now.
    if (high >= kLeastHighBytesToDetect &&
        DetectEncoding(firstBytes, count < kDetectorBytes ? count : kDetectorBytes, &encoding)) {
        return {encoding, EncodingSource::Detected, 0};
    }
    return {Encoding::Windows1252, EncodingSource::Default, 0};
}
