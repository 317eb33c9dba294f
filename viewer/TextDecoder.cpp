// The converter is asked once per process for each byte and each pair of a lead byte and a
// trail, and its answers kept in tables of the UTF-8 they make: a document is then decoded a
// character at a time by one look-up, without a branch on its size or on its bytes, which
// costs far less than a converter's call per block did (most of that time went into the
// converter's own steps through UTF-32). Only characters of three and four bytes (EUC-JP's
// JIS X 0212, gb18030's four-byte forms) and those beyond the BMP go to the converter each
// time. UTF-16 and UTF-8 are read here.
#include "TextDecoder.h"

#include "text/Utf8.h"
#include "text/Windows1252.h"

#include <atomic>
#include <cstring>

namespace {

constexpr size_t kEncodingCount = size_t(Encoding::Iso8859_16) + 1;

// A table's entry: the UTF-8 of the character, its first byte lowest, with its length (1 to
// 3) in the top byte; 0 for bytes that are no character; kAsk for one the converter is asked
// for when it comes.
constexpr uint32_t kInvalid = 0;
constexpr uint32_t kAsk = 0xFF000000u;

uint32_t EntryOf(uint32_t code) {
    if (code < 0x80) {
        return code | 1u << 24;
    }
    if (code < 0x800) {
        return (0xC0 | (code >> 6)) | (0x80 | (code & 0x3F)) << 8 | 2u << 24;
    }
    if (code < 0x10000 && !(code >= 0xD800 && code <= 0xDFFF)) {
        return (0xE0 | (code >> 12)) | (0x80 | ((code >> 6) & 0x3F)) << 8 |
               (0x80 | (code & 0x3F)) << 16 | 3u << 24;
    }
    return kAsk;
}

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

// What a lead byte's trails are until their table is built, and for a lead of a longer
// character: ask.
struct AskTable {
    uint32_t entries[256];
    AskTable() {
        for (uint32_t& entry : entries) {
            entry = kAsk;
        }
    }
};
const AskTable kNotBuilt;
const AskTable kLonger;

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

// A character's UTF-8 and, when the map is kept, its entry.
inline void PutCharacter(char*& to, uint8_t*& entries, uint32_t code, size_t fileBytes) {
    const size_t written = PutUtf8(to, code);
    to += written;
    if (entries) {
        *entries++ = FileOffsets::Entry(uint32_t(written), uint32_t(fileBytes));
    }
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
            return EntryOf(Windows1252ToCodePoint((unsigned char)byte));
        }
        const unsigned char in = (unsigned char)byte;
        uint32_t code;
        return converter.Character(&in, 1, &code) ? EntryOf(code) : kInvalid;
    });
    asciiSame = true;
    for (unsigned byte = 0; byte < 0x80; ++byte) {
        asciiSame = asciiSame && single[byte] == EntryOf(byte);
    }
    for (unsigned lead = 0; lead < 256; ++lead) {
        const unsigned char pair[2] = {(unsigned char)lead, 0x40};
        const size_t size = CharacterLength(form, pair, 2);
        leadSize[lead] = uint8_t(size == 2 ? 2 : 1);
        trailMask[lead] = uint8_t(size == 1 ? 0 : 0xFF);
        lookup[lead] = size == 1 ? single + lead : size == 2 ? kNotBuilt.entries : kLonger.entries;
    }
    if (form == CharacterForm::Gb18030) {
        // Its size is told by the second byte: each lead's table says which trails begin
        // four bytes.
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
            leadSize[lead] = 2;
            trailMask[lead] = 0xFF;
            lookup[lead] = kNotBuilt.entries;
        }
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
        if (CharacterLength(form, pair, 2) != 2) {
            return kAsk; // the start of a longer character
        }
        uint32_t code;
        return converter.Character(pair, 2, &code) ? EntryOf(code) : kInvalid;
    });
}

size_t TextDecoder::Decode(const unsigned char* data, size_t length, std::string& out,
                           FileOffsets* offsets) {
    // No character takes more than four bytes of UTF-8 for each byte it takes in the file.
    const size_t start = out.size();
    out.resize(start + length * 4);
    char* const base = &out[0];
    char* to = base + start;
    // Every character takes a byte at least, so it has room for an entry each.
    uint8_t* log = offsets ? offsets->Room(length) : nullptr;
    const Decoded decoded = encoding == Encoding::Utf8 ? DecodeUtf8Text(data, length, to, log)
                            : IsUtf16(form)            ? DecodeUtf16(data, length, to, log)
                            : single                   ? DecodeByTables(data, length, to, log)
                                                       : Unreadable(length, to, log);
    out.resize(size_t(decoded.text - base));
    if (offsets) {
        offsets->Commit(decoded.entries);
    }
    return decoded.taken;
}

TextDecoder::Decoded TextDecoder::Unreadable(size_t length, char* to, uint8_t* entries) {
    for (size_t i = 0; i < length; ++i) {
        to += PutUtf8(to, kReplacementCharacter);
    }
    if (entries) {
        std::memset(entries, FileOffsets::Entry(3, 1), length);
        entries += length;
    }
    return {to, entries, length};
}

TextDecoder::Decoded TextDecoder::DecodeByTables(const unsigned char* data, size_t length, char* to,
                                                 uint8_t* log) {
    switch (form) {
    case CharacterForm::ShiftJis:
        return DecodeForm<CharacterForm::ShiftJis>(data, length, to, log);
    case CharacterForm::DoubleByte:
        return DecodeForm<CharacterForm::DoubleByte>(data, length, to, log);
    case CharacterForm::SingleByte:
        return DecodeForm<CharacterForm::SingleByte>(data, length, to, log);
    default:
        return DecodeForm<CharacterForm::Gb18030>(data, length, to, log);
    }
}

// The size of a character from its lead byte, worked out rather than looked up where the
// form allows: the next character's place waits on it.
template <CharacterForm kForm> inline size_t TextDecoder::SizeOf(unsigned char lead) const {
    switch (kForm) {
    case CharacterForm::SingleByte:
        return 1;
    case CharacterForm::ShiftJis:
        return 1 + size_t((unsigned(lead) - 0x81u < 0x1Fu) | (unsigned(lead) - 0xE0u < 0x1Du));
    case CharacterForm::DoubleByte:
        return 1 + size_t(unsigned(lead) - 0x81u < 0x7Eu);
    default:
        return leadSize[lead];
    }
}

// One loop per form.
template <CharacterForm kForm>
TextDecoder::Decoded TextDecoder::DecodeForm(const unsigned char* data, size_t length, char* to,
                                             uint8_t* entries) {
    size_t at = 0;
    while (at < length) {
        if (asciiSame && length - at >= 8) {
            uint64_t eight;
            std::memcpy(&eight, data + at, 8);
            if ((eight & 0x8080808080808080u) == 0) {
                std::memcpy(to, &eight, 8);
                to += 8;
                at += 8;
                if (entries) {
                    std::memset(entries, FileOffsets::Entry(1, 1), 8);
                    entries += 8;
                }
                continue;
            }
        }
        const unsigned char lead = data[at];
        // The last byte has no trail to read: it takes the careful road below.
        const uint32_t entry =
            length - at >= 2 ? lookup[lead][data[at + 1] & trailMask[lead]] : kAsk;
        const unsigned written = entry >> 24;
        if (written - 1u < 3u) {
            to[0] = char(entry);
            to[1] = char(entry >> 8);
            to[2] = char(entry >> 16);
            to += written;
            const size_t size = SizeOf<kForm>(lead);
            if (entries) {
                *entries++ = FileOffsets::Entry(written, uint32_t(size));
            }
            at += size;
            continue;
        }
        if (entry == kInvalid) {
            PutCharacter(to, entries, kReplacementCharacter, 1);
            ++at;
            continue;
        }
        if (lookup[lead] == kNotBuilt.entries) {
            lookup[lead] = TrailsOf(lead);
            continue;
        }
        const Decoded one = Careful(data + at, length - at, to, entries);
        if (one.taken == 0) {
            break; // cut off by the end
        }
        to = one.text;
        entries = one.entries;
        at += one.taken;
    }
    return {to, entries, at};
}

TextDecoder::Decoded TextDecoder::Careful(const unsigned char* data, size_t available, char* to,
                                          uint8_t* entries) {
    size_t size = CharacterLength(form, data, available);
    if (size == 0 || size > available) {
        return {to, entries, 0};
    }
    const uint32_t entry = size == 1   ? single[data[0]]
                           : size == 2 ? TrailsOf(data[0])[data[1]]
                                       : kAsk;
    uint32_t code = kReplacementCharacter;
    if (entry != kInvalid && entry != kAsk) {
        const size_t written = entry >> 24;
        for (size_t i = 0; i < written; ++i) {
            to[i] = char(entry >> (8 * i));
        }
        to += written;
        if (entries) {
            *entries++ = FileOffsets::Entry(uint32_t(written), uint32_t(size));
        }
        return {to, entries, size};
    }
    if (entry == kInvalid || !converter.Character(data, size, &code)) {
        code = kReplacementCharacter;
        size = 1;
    }
    PutCharacter(to, entries, code, size);
    return {to, entries, size};
}

TextDecoder::Decoded TextDecoder::DecodeUtf16(const unsigned char* data, size_t length, char* to,
                                              uint8_t* entries) {
    const bool little = form == CharacterForm::Utf16Le;
    auto unitAt = [&](size_t i) {
        return little ? uint32_t(data[i]) | uint32_t(data[i + 1]) << 8
                      : uint32_t(data[i + 1]) | uint32_t(data[i]) << 8;
    };
    size_t at = 0;
    while (length - at >= 2) {
        const uint32_t first = unitAt(at);
        uint32_t code = kReplacementCharacter; // a lone surrogate
        size_t size = 2;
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
        PutCharacter(to, entries, code, size);
        at += size;
    }
    return {to, entries, at};
}

TextDecoder::Decoded TextDecoder::DecodeUtf8Text(const unsigned char* data, size_t length, char* to,
                                                 uint8_t* entries) {
    size_t at = 0;
    while (at < length) {
        uint32_t code = kReplacementCharacter;
        const int n = DecodeUtf8(data + at, length - at, &code);
        if (n == 0 && BeginsUtf8Sequence(data + at, length - at)) {
            break; // cut off by the end
        }
        const size_t size = n ? size_t(n) : 1;
        PutCharacter(to, entries, n ? code : kReplacementCharacter, size);
        at += size;
    }
    return {to, entries, at};
}
