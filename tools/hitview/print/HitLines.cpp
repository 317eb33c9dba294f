// Hit lines are written straight into the output buffer; a word of plain ASCII, the common
// case, is copied without being converted.
#include "HitLines.h"

#include "HitPlaces.h"
#include "OutputWriter.h"
#include "PrintableText.h"
#include "check/TextEncoding.h"

#include <cstring>

namespace {

void WriteEscape(OutputWriter& out, unsigned code) {
    static const char hex[] = "0123456789abcdef";
    char escape[6] = {
        '\\',          'u', hex[(code >> 12) & 15], hex[(code >> 8) & 15], hex[(code >> 4) & 15],
        hex[code & 15]};
    out.Write(escape, sizeof escape);
}

// Bytes a line takes as they are, eight at a time: nonzero when one of them is below 0x20,
// 0x7F or above, a quote or a backslash. A byte is zero after the exclusive or with its
// value, and below n when taking n from it borrows.
uint64_t NotPlainBytes(uint64_t bytes) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kHighs = 0x8080808080808080u;
    auto zero = [](uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    return ((bytes - 0x20 * kOnes) & ~bytes & kHighs) | (bytes & kHighs) |
           zero(bytes ^ (0x7F * kOnes)) | zero(bytes ^ ('"' * kOnes)) |
           zero(bytes ^ ('\\' * kOnes));
}

// Eight letters: what a word's last eight bytes are filled up with past its end.
constexpr uint64_t kLetters = 0x6161616161616161u;

bool IsPlainAscii(const char* text, size_t length) {
    uint64_t notPlain = 0;
    for (size_t i = 0; i < length; i += 8) {
        uint64_t bytes = kLetters;
        std::memcpy(&bytes, text + i, length - i < 8 ? length - i : 8);
        notPlain |= NotPlainBytes(bytes);
    }
    return notPlain == 0;
}

// "OFFSET LENGTH " at line, which has room for it; answers where the word goes.
char* WriteLineHead(char* line, uint64_t offset, uint32_t length) {
    char* at = WriteDecimal(line, offset);
    *at++ = ' ';
    at = WriteDecimal(at, length);
    *at++ = ' ';
    return at;
}

// Words up to this long are written by the short road, which most hits take.
constexpr uint32_t kShortWord = 256;

// The line of a hit whose word is plain ASCII, written into the buffer at once, digits
// included: false, with nothing written, for any other word.
bool WriteShortTextLine(OutputWriter& out, int64_t offset, uint32_t length, const char* word,
                        uint32_t wordLength) {
    if (offset < 0 || wordLength > kShortWord) {
        return false;
    }
    char* line = out.Room(2 * kMaxDecimalDigits + 3 + kShortWord);
    if (!line) {
        return false;
    }
    char* at = WriteLineHead(line, uint64_t(offset), length);
    std::memcpy(at, word, wordLength);
    if (!IsPlainAscii(at, wordLength)) {
        return false;
    }
    at[wordLength] = '\n';
    out.Advance(at + wordLength + 1);
    return true;
}

} // namespace

bool WritePaddedTextLine(OutputWriter& out, uint32_t offset, uint32_t fileLength, const char* word,
                         uint32_t wordLength) {
    constexpr uint32_t kLongest = 64;
    const uint32_t length = wordLength == kWordOfLength ? fileLength : wordLength;
    if (length > kLongest) {
        return false;
    }
    char* line = out.Room(2 * kMaxDecimalDigits + 3 + kLongest + 1);
    if (!line) {
        return false;
    }
    char* at = WriteLineHead(line, offset, fileLength);
    uint64_t notPlain = 0;
    for (uint32_t i = 0; i < length; i += 8) {
        uint64_t bytes;
        std::memcpy(&bytes, word + i, 8);
        if (length - i < 8) {
            // The bytes past the word, the high ones of a little-endian word, count as
            // letters.
            const uint64_t kept = (uint64_t(1) << (8 * (length - i))) - 1;
            bytes = (bytes & kept) | (kLetters & ~kept);
        }
        notPlain |= NotPlainBytes(bytes);
        std::memcpy(at + i, &bytes, 8);
    }
    if (notPlain) {
        return false;
    }
    at[length] = '\n';
    out.Advance(at + length + 1);
    return true;
}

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

void WriteHitLine(OutputWriter& out, HitFormat format, int64_t offset, uint32_t length,
                  const char* word, bool windows1252, const char* encoding, bool hidden,
                  const FormattedDocument* placed, uint32_t wordLength) {
    if (wordLength == kWordOfLength) {
        wordLength = length;
    }
    if (format == HitFormat::Text && word &&
        WriteShortTextLine(out, offset, length, word, wordLength)) {
        return;
    }
    std::string utf8;
    const char* text = word;
    size_t size = wordLength;
    if (word && !IsPlainAscii(word, wordLength)) {
        AppendWordUtf8(utf8, word, wordLength, windows1252);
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
        if (encoding) {
            out.Write(",\"encoding\":");
            WriteJsonString(out, encoding, std::strlen(encoding));
        }
        if (hidden) {
            out.Write(",\"hidden\":true");
        }
        if (placed) {
            WriteHitPlace(out, *placed, offset);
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
