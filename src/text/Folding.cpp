// A word's folded form, character by character.
#include "text/Folding.h"

#include "text/Utf8.h"
#include "text/Windows1252.h"

#include <cstring>

namespace {

// Does not check for room: FoldText first asks Utf8Length, whose limits must stay the same as the
// ones here. U+00E9, for example, becomes the two bytes C3 A9.
unsigned char* PutUtf8(unsigned char* out, uint32_t code) {
    if (code < 0x80) {
        *out++ = static_cast<unsigned char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<unsigned char>(0xC0 | (code >> 6));
        *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = static_cast<unsigned char>(0xE0 | (code >> 12));
        *out++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<unsigned char>(0xF0 | (code >> 18));
        *out++ = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
        *out++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
    }
    return out;
}

size_t Utf8Length(uint32_t code) {
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

} // namespace

size_t FoldText(const unsigned char* text, size_t length, FoldReading reading, unsigned folds,
                unsigned char* out, size_t capacity, bool* whole) {
    const AsciiFoldTable& ascii = AsciiFoldFor(folds);
    unsigned char* const first = out;
    unsigned char* const end = out + capacity;
    size_t at = 0;
    *whole = false;
    while (at < length) {
        const size_t room = static_cast<size_t>(end - out);
        const unsigned char lead = text[at];
        if (lead < 0x80) {
            if (room < 1) {
                return static_cast<size_t>(out - first);
            }
            *out++ = ascii.of[lead];
            ++at;
            continue;
        }
        uint32_t cp = 0;
        int sequence = 0;
        if (reading == FoldReading::Utf8) {
            sequence = DecodeUtf8(text + at, length - at, &cp);
        }
        // Reached for Windows-1252 text and for a byte that starts no well-formed sequence. Just
        // this one byte is taken, so decoding starts afresh at the next: a lone E9 becomes U+00E9.
        if (sequence == 0) {
            cp = Windows1252ToCodePoint(lead);
            sequence = 1;
        }
        const FoldedForm form = FoldCodePoint(cp, folds);
        // The test is on bytes, not length: a dropped mark has bytes but length 0, so it needs no
        // room and writes nothing, while null bytes mean the code point is written as itself.
        const size_t needed = form.bytes ? form.length : Utf8Length(cp);
        // Checked before anything is written, so the output does not end inside a character's
        // folded form; *whole is still false here.
        if (room < needed) {
            return static_cast<size_t>(out - first);
        }
        if (form.bytes) {
            std::memcpy(out, form.bytes, form.length);
            out += form.length;
        } else {
            out = PutUtf8(out, cp);
        }
        // Moves by the bytes read, which can differ from the number written.
        at += static_cast<size_t>(sequence);
    }
    *whole = true;
    return static_cast<size_t>(out - first);
}
