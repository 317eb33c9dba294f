// Each piece goes to the converter in one call; only the few bytes of a character cut off by
// a piece's end are held back for the next.
#include "TextDecoder.h"

#include "text/Utf8.h"
#include "text/Windows1252.h"

TextDecoder::TextDecoder(Encoding encoding) : encoding(encoding), converter(encoding) {}

bool TextDecoder::Ready() const {
    return encoding == Encoding::Windows1252 || encoding == Encoding::Utf8 || converter.Ready();
}

void TextDecoder::Feed(const char* data, size_t length, std::string& out) {
    while (!held.empty() && length > 0) {
        held.push_back(*data++);
        --length;
        held.erase(0, Decode(held.data(), held.size(), out));
    }
    if (length > 0) {
        size_t taken = Decode(data, length, out);
        held.assign(data + taken, length - taken);
    }
}

void TextDecoder::Finish(std::string& out) {
    // The bytes after a cut-off lead may still start characters of their own.
    while (!held.empty()) {
        out += kReplacementUtf8;
        std::string rest = held.substr(1);
        held.clear();
        Feed(rest.data(), rest.size(), out);
    }
}

size_t TextDecoder::Decode(const char* data, size_t length, std::string& out) {
    if (encoding == Encoding::Windows1252) {
        // The viewer's own table, which keeps the five unassigned bytes too.
        for (size_t i = 0; i < length; ++i) {
            AppendUtf8(out, Windows1252ToCodePoint((unsigned char)data[i]));
        }
        return length;
    }
    return converter.ToUtf8(data, length, out);
}
