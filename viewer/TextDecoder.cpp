// ASCII bytes of an ASCII-based encoding are copied as they are; each stretch of other
// characters goes to the converter at once, and only when it refuses one is the stretch
// taken character by character, to put U+FFFD where the bad one stood.
#include "TextDecoder.h"

#include "text/Utf8.h"
#include "text/Windows1252.h"

namespace {

const char kReplacement[] = "\xEF\xBF\xBD";

bool AsciiBased(CharacterForm form) {
    return form != CharacterForm::Utf16Le && form != CharacterForm::Utf16Be;
}

} // namespace

TextDecoder::TextDecoder(Encoding encoding)
    : encoding(encoding), form(InfoOf(encoding).form), converter(encoding) {}

bool TextDecoder::Ready() const {
    return encoding == Encoding::Windows1252 || encoding == Encoding::Utf8 || converter.Ready();
}

void TextDecoder::Feed(const char* data, size_t length, std::string& out) {
    const unsigned char* text = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* end = text + length;
    while (!held.empty() && text < end) {
        held.push_back(char(*text++));
        const unsigned char* start = reinterpret_cast<const unsigned char*>(held.data());
        const unsigned char* rest = Decode(start, start + held.size(), out);
        held.erase(0, size_t(rest - start));
    }
    if (text < end) {
        const unsigned char* rest = Decode(text, end, out);
        held.assign(reinterpret_cast<const char*>(rest), size_t(end - rest));
    }
}

void TextDecoder::Finish(std::string& out) {
    // The bytes after a cut-off lead may still start characters of their own.
    while (!held.empty()) {
        out += kReplacement;
        std::string rest = held.substr(1);
        held.clear();
        Feed(rest.data(), rest.size(), out);
    }
}

const unsigned char* TextDecoder::Decode(const unsigned char* text, const unsigned char* end,
                                         std::string& out) {
    const bool asciiBased = AsciiBased(form);
    while (text < end) {
        if (asciiBased && *text < 0x80) {
            const unsigned char* ascii = text;
            while (text < end && *text < 0x80) {
                ++text;
            }
            out.append(reinterpret_cast<const char*>(ascii), size_t(text - ascii));
            continue;
        }
        const unsigned char* stretch = text;
        while (text < end && !(asciiBased && *text < 0x80)) {
            size_t length = CharacterLength(form, text, size_t(end - text));
            if (length == 0 || length > size_t(end - text)) {
                break;
            }
            text += length;
        }
        Convert(stretch, size_t(text - stretch), out);
        if (text < end && !(asciiBased && *text < 0x80)) {
            return text; // cut off by the end of the piece
        }
    }
    return text;
}

void TextDecoder::Convert(const unsigned char* text, size_t length, std::string& out) {
    if (encoding == Encoding::Windows1252) {
        // The viewer's own table, which keeps the five unassigned bytes too.
        for (size_t i = 0; i < length; ++i) {
            AppendUtf8(out, Windows1252ToCodePoint(text[i]));
        }
        return;
    }
    if (length == 0 || converter.ToUtf8(reinterpret_cast<const char*>(text), length, out)) {
        return;
    }
    const unsigned char* end = text + length;
    while (text < end) {
        size_t size = CharacterLength(form, text, size_t(end - text));
        if (size == 0 || size > size_t(end - text) ||
            !converter.ToUtf8(reinterpret_cast<const char*>(text), size, out)) {
            out += kReplacement;
            size = AsciiBased(form) || end - text < 2 ? 1 : 2;
        }
        text += size;
    }
}
