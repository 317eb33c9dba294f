// Hit lines are written straight into the output buffer, without a string per line.
#include "HitLines.h"

#include "OutputWriter.h"
#include "TextEncoding.h"

namespace {

void WriteEscape(OutputWriter& out, unsigned code) {
    static const char hex[] = "0123456789abcdef";
    char escape[6] = {
        '\\',          'u', hex[(code >> 12) & 15], hex[(code >> 8) & 15], hex[(code >> 4) & 15],
        hex[code & 15]};
    out.Write(escape, sizeof escape);
}

} // namespace

void WriteJsonString(OutputWriter& out, const char* text, size_t length) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    out.Put('"');
    for (size_t i = 0; i < length;) {
        unsigned char c = bytes[i];
        if (c == '"' || c == '\\') {
            out.Put('\\');
            out.Put(char(c));
            ++i;
        } else if (c < 0x20) {
            WriteEscape(out, c);
            ++i;
        } else if (c < 0x80) {
            out.Put(char(c));
            ++i;
        } else if (size_t n = Utf8SequenceLength(bytes + i, length - i)) {
            out.Write(text + i, n);
            i += n;
        } else {
            WriteEscape(out, c);
            ++i;
        }
    }
    out.Put('"');
}

void WriteHitLine(OutputWriter& out, HitFormat format, int64_t offset, uint32_t length,
                  const char* word) {
    if (format == HitFormat::Json) {
        out.Write("{\"offset\":");
        out.WriteNumber(offset);
        out.Write(",\"length\":");
        out.WriteNumber(length);
        out.Write(",\"word\":");
        if (word) {
            WriteJsonString(out, word, length);
        } else {
            out.Write("null");
        }
        out.Write("}\n");
        return;
    }
    out.WriteNumber(offset);
    out.Put(' ');
    out.WriteNumber(length);
    out.Put(' ');
    if (word) {
        out.Write(word, length);
    } else {
        out.Put('-');
    }
    out.Put('\n');
}
