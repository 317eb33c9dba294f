// The converter is asked once per process for each byte and each pair of a lead byte and a
// trail, and its answers kept in tables: a document is then decoded a character at a time by
// looking them up, ASCII copied as runs, which costs far less than a converter's call per
// block did. Only characters of three and four bytes (EUC-JP's JIS X 0212, gb18030's
// four-byte forms) go to the converter each time. UTF-16 and UTF-8 are read here.
#include "TextDecoder.h"

#include "text/Utf8.h"
#include "text/Windows1252.h"

#include <atomic>
#include <cstring>

namespace {

constexpr uint32_t kNoCharacter = 0xFFFFFFFFu;
constexpr size_t kEncodingCount = size_t(Encoding::Iso8859_16) + 1;

// Filled once per process and encoding, read by every decoder on every thread.
struct Tables {
    std::atomic<const uint32_t*> single;
    std::atomic<const uint32_t*> trails[256];
};

Tables& TablesOf(Encoding encoding) {
    static Tables tables[kEncodingCount];
    return tables[size_t(encoding)];
}

template <typename Fill> const uint32_t* TableIn(std::atomic<const uint32_t*>& slot, Fill fill) {
    const uint32_t* table = slot.load(std::memory_order_acquire);
    if (table) {
        return table;
    }
    uint32_t* made = new uint32_t[256];
    for (unsigned byte = 0; byte < 256; ++byte) {
        made[byte] = fill(byte);
    }
    const uint32_t* expected = nullptr;
    if (!slot.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) {
        delete[] made; // another thread was first: its table is the same
        return expected;
    }
    return made;
}

// The UTF-8 of code at out, which has room for four bytes; answers its length.
inline size_t PutUtf8(char* out, uint32_t code) {
    if (code < 0x80) {
        out[0] = char(code);
        return 1;
    }
    if (code < 0x800) {
        out[0] = char(0xC0 | (code >> 6));
        out[1] = char(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        if (code >= 0xD800 && code <= 0xDFFF) {
            code = kReplacementCharacter;
        }
        out[0] = char(0xE0 | (code >> 12));
        out[1] = char(0x80 | ((code >> 6) & 0x3F));
        out[2] = char(0x80 | (code & 0x3F));
        return 3;
    }
    if (code > 0x10FFFF) {
        return PutUtf8(out, kReplacementCharacter);
    }
    out[0] = char(0xF0 | (code >> 18));
    out[1] = char(0x80 | ((code >> 12) & 0x3F));
    out[2] = char(0x80 | ((code >> 6) & 0x3F));
    out[3] = char(0x80 | (code & 0x3F));
    return 4;
}

bool IsUtf16(CharacterForm form) {
    return form == CharacterForm::Utf16Le || form == CharacterForm::Utf16Be;
}

} // namespace

TextDecoder::TextDecoder(Encoding encoding)
    : encoding(encoding), form(InfoOf(encoding).form), converter(encoding) {
    if (encoding == Encoding::Utf8 || IsUtf16(form) || !Ready()) {
        return;
    }
    single = TableIn(TablesOf(encoding).single, [this](unsigned byte) {
        if (this->encoding == Encoding::Windows1252) {
            // The viewer's own table, which keeps the five unassigned bytes too.
            return Windows1252ToCodePoint((unsigned char)byte);
        }
        const unsigned char in = (unsigned char)byte;
        uint32_t code;
        return converter.Character(&in, 1, &code) ? code : kNoCharacter;
    });
    asciiSame = true;
    for (unsigned byte = 0; byte < 0x80; ++byte) {
        asciiSame = asciiSame && single[byte] == byte;
    }
}

bool TextDecoder::Ready() const {
    return encoding == Encoding::Windows1252 || encoding == Encoding::Utf8 || IsUtf16(form) ||
           converter.Ready();
}

void TextDecoder::Feed(const char* data, size_t length, std::string& out, FileOffsets* offsets) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    while (!held.empty() && length > 0) {
        held.push_back(char(*bytes++));
        --length;
        held.erase(0, Decode(reinterpret_cast<const unsigned char*>(held.data()), held.size(), out,
                             offsets));
    }
    if (length > 0) {
        size_t taken = Decode(bytes, length, out, offsets);
        held.assign(reinterpret_cast<const char*>(bytes) + taken, length - taken);
    }
}

void TextDecoder::Finish(std::string& out, FileOffsets* offsets) {
    // The bytes after a cut-off lead may still start characters of their own.
    while (!held.empty()) {
        const size_t unit = IsUtf16(form) && held.size() >= 2 ? 2 : 1;
        out += kReplacementUtf8;
        if (offsets) {
            offsets->Add(3, uint32_t(unit));
        }
        std::string rest = held.substr(unit);
        held.clear();
        Feed(rest.data(), rest.size(), out, offsets);
    }
}

const uint32_t* TextDecoder::TrailsOf(unsigned char lead) {
    return TableIn(TablesOf(encoding).trails[lead], [this, lead](unsigned trail) {
        const unsigned char pair[2] = {lead, (unsigned char)trail};
        uint32_t code;
        return converter.Character(pair, 2, &code) ? code : kNoCharacter;
    });
}

uint32_t TextDecoder::CodePointOf(const unsigned char* bytes, size_t length) {
    if (!single) {
        return kNoCharacter; // a converter the platform lacks
    }
    if (length == 1) {
        return single[bytes[0]];
    }
    if (length == 2) {
        return TrailsOf(bytes[0])[bytes[1]];
    }
    uint32_t code;
    return converter.Character(bytes, length, &code) ? code : kNoCharacter;
}

size_t TextDecoder::Decode(const unsigned char* data, size_t length, std::string& out,
                           FileOffsets* offsets) {
    // No character takes more than four bytes of UTF-8 for each byte it takes in the file.
    const size_t start = out.size();
    out.resize(start + length * 4);
    char* const base = &out[0];
    char* to = base + start;
    size_t at = 0;
    while (at < length) {
        if (asciiSame && data[at] < 0x80) {
            size_t end = at + 1;
            while (end < length && data[end] < 0x80) {
                ++end;
            }
            std::memcpy(to, data + at, end - at);
            to += end - at;
            if (offsets) {
                offsets->Add(1, 1, uint32_t(end - at));
            }
            at = end;
            continue;
        }
        uint32_t code = kNoCharacter;
        size_t size;     // of the character in the file
        size_t unit = 1; // what an unreadable character skips
        if (encoding == Encoding::Utf8) {
            const int n = DecodeUtf8(data + at, length - at, &code);
            if (n == 0 && BeginsUtf8Sequence(data + at, length - at)) {
                break; // cut off by the end
            }
            size = n ? size_t(n) : 1;
        } else if (IsUtf16(form)) {
            if (length - at < 2) {
                break;
            }
            const bool little = form == CharacterForm::Utf16Le;
            auto unitAt = [&](size_t i) {
                return little ? uint32_t(data[i]) | uint32_t(data[i + 1]) << 8
                              : uint32_t(data[i + 1]) | uint32_t(data[i]) << 8;
            };
            const uint32_t first = unitAt(at);
            unit = 2;
            size = 2;
            if (first >= 0xD800 && first <= 0xDBFF) {
                if (length - at < 4) {
                    break; // a lead surrogate waits for its trail
                }
                const uint32_t second = unitAt(at + 2);
                if (second >= 0xDC00 && second <= 0xDFFF) {
                    code = 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
                    size = 4;
                }
            } else if (first < 0xDC00 || first > 0xDFFF) {
                code = first;
            }
        } else {
            size = CharacterLength(form, data + at, length - at);
            if (size == 0 || size > length - at) {
                break; // cut off by the end
            }
            code = CodePointOf(data + at, size);
        }
        if (code == kNoCharacter) {
            code = kReplacementCharacter;
            size = unit;
        }
        const size_t written = PutUtf8(to, code);
        to += written;
        if (offsets) {
            offsets->Add(uint32_t(written), uint32_t(size));
        }
        at += size;
    }
    out.resize(size_t(to - base));
    return at;
}
