// Hit lines are written straight into the output buffer; a word of plain ASCII, the common
// case, is copied without being converted.
#include "HitLines.h"

#include "OutputWriter.h"
#include "PrintableText.h"
#include "TextEncoding.h"

namespace {

// Formats hits as text lines or JSON objects. WriteHitLine first settles which bytes to print: a
// plain ASCII word is used in place, another word goes through a UTF-8 copy, and a null word stays
// null. The JSON form then passes those bytes to WriteJsonString, which escapes what JSON or a
// terminal could stumble over.
void WriteEscape(OutputWriter& out, unsigned code) {
    static const char hex[] = "0123456789abcdef";
    char escape[6] = {
        '\\',          'u', hex[(code >> 12) & 15], hex[(code >> 8) & 15], hex[(code >> 4) & 15],
        hex[code & 15]};
    out.Write(escape, sizeof escape);
}

// Quotes and backslashes count as not plain because JSON must escape them; control bytes and DEL
// are refused too.
bool IsPlainAscii(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = (unsigned char)text[i];
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
            return false;
        }
    }
    return true;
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
        } else if (c < 0x20 || c == 0x7F) {
            WriteEscape(out, c);
            ++i;
        } else if (c < 0x80) {
            out.Put(char(c));
            ++i;
        } else if (size_t n = Utf8SequenceLength(bytes + i, length - i)) {
            if (c == 0xC2 && bytes[i + 1] < 0xA0) {
                WriteEscape(out, bytes[i + 1]);
            } else {
                out.Write(text + i, n);
            }
            i += n;
        } else {
            WriteEscape(out, 0xFFFD);
            ++i;
        }
    }
    out.Put('"');
}

// The length printed is the hit's length in the document, not that of the converted word: a 4-byte
// word ending in the Windows-1252 byte E9 still reports 4, though its UTF-8 form takes 5. A null
// word is printed as null in JSON and as "-" in text.
void WriteHitLine(OutputWriter& out, HitFormat format, int64_t offset, uint32_t length,
                  const char* word, bool windows1252) {
    // Declared outside the branch because text may point into it until the line is written.
    std::string utf8;
    const char* text = word;
    size_t size = length;
    if (word && !IsPlainAscii(word, length)) {
        AppendWordUtf8(utf8, word, length, windows1252);
        if (format == HitFormat::Text) {
            utf8 = Printable(utf8);
        }
        text = utf8.data();
        size = utf8.size();
    }
    if (format == HitFormat::Json) {
        out.Write("{\"offset\":");
        out.WriteNumber(offset);
        out.Write(",\"length\":");
        out.WriteNumber(length);
        out.Write(",\"word\":");
        if (text) {
            WriteJsonString(out, text, size);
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
    if (text) {
        out.Write(text, size);
    } else {
        out.Put('-');
    }
    out.Put('\n');
}
