// What a terminal would act on is written out as an escape; what it would show is kept.
#include "PrintableText.h"

#include "text/Utf8.h"

namespace {

void AppendHex(std::string& out, const char* prefix, unsigned value, int digits) {
    static const char hex[] = "0123456789abcdef";
    out += prefix;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        out.push_back(hex[(value >> shift) & 15]);
    }
}

} // namespace

std::string Printable(const char* text, size_t length) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length;) {
        unsigned char c = bytes[i];
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(char(c));
            ++i;
            continue;
        }
        if (c < 0x80) {
            switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                AppendHex(out, "\\x", c, 2);
                break;
            }
            ++i;
            continue;
        }
        size_t n = Utf8SequenceLength(bytes + i, length - i);
        if (n == 0) {
            AppendHex(out, "\\x", c, 2);
            ++i;
        } else if (c == 0xC2 && bytes[i + 1] < 0xA0) {
            AppendHex(out, "\\u", bytes[i + 1], 4);
            i += n;
        } else {
            out.append(text + i, n);
            i += n;
        }
    }
    return out;
}
