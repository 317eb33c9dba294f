// What a terminal would act on is written out as an escape; what it would show is kept.
#include "PrintableText.h"

#include "text/Utf8.h"

namespace {

// Scans bytes from left to right, a whole UTF-8 sequence at a time, and swaps control characters
// for visible escapes. Printable yields a single line, so line feeds, tabs and bytes outside UTF-8
// are escaped too; AppendTerminalText keeps those and copies unchanged stretches in one go. Both
// use the hex helper here, which writes a fixed number of digits, highest first.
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
        // With no valid sequence here, just one byte is used up, so the scan can pick up a
        // sequence that starts at the next one.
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

void AppendTerminalText(std::string& out, const char* text, size_t length) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t run = 0; // the start of the bytes that pass unchanged
    for (size_t i = 0; i < length;) {
        unsigned char c = bytes[i];
        bool kept = c >= 0x20 && c != 0x7F;
        size_t n = 1;
        if (c < 0x20) {
            kept = c == '\n' || c == '\t' || (c == '\r' && i + 1 < length && bytes[i + 1] == '\n');
        } else if (c >= 0x80) {
            n = Utf8SequenceLength(bytes + i, length - i);
            // A byte outside UTF-8 is kept as 8-bit text; n then becomes 1 so that the loop moves
            // on.
            kept = n == 0 || !(c == 0xC2 && bytes[i + 1] < 0xA0);
            n = n == 0 ? 1 : n;
        }
        if (!kept) {
            // Flushes the kept bytes before the escape. For a, 0x1b, b this appends a, then \x1b,
            // and run becomes 2, leaving b to the final append.
            out.append(text + run, i - run);
            bool c1 = c == 0xC2 && n == 2;
            if (c == '\r') {
                out += "\\r";
            } else {
                AppendHex(out, c1 ? "\\u" : "\\x", c1 ? bytes[i + 1] : c, c1 ? 4 : 2);
            }
            run = i + n;
        }
        i += n;
    }
    out.append(text + run, length - run);
}
