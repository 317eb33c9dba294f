// Only 0x80 to 0x9F differ from Latin-1.
#include "Windows1252.h"

namespace {

// Converts between Windows-1252 bytes and Unicode code points, and writes code points as UTF-8.
// Both directions share this table, indexed by the byte less 0x80, so its order matters; 0xFFFD
// marks a byte without a character.
const uint16_t kHighControls[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

} // namespace

uint32_t Windows1252ToUnicode(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : byte;
}

int UnicodeToWindows1252(uint32_t code) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        return int(code);
    }
    for (int i = 0; i < 32; ++i) {
        // Without the second test, 0xFFFD would match the first unassigned entry and come back as
        // byte 0x81.
        if (kHighControls[i] == code && code != 0xFFFD) {
            return 0x80 + i;
        }
    }
    // Also the result for the codes 0x80 to 0x9F themselves, which the table does not hold.
    return -1;
}

void AppendUtf8(std::string& out, uint32_t code) {
    // Surrogates and values past the last code point have no UTF-8 form.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        code = 0xFFFD;
    }
    if (code < 0x80) {
        out.push_back(char(code));
    } else if (code < 0x800) {
        out.push_back(char(0xC0 | (code >> 6)));
        out.push_back(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        // For example, 0x20AC becomes E2 82 AC.
        out.push_back(char(0xE0 | (code >> 12)));
        out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(char(0x80 | (code & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (code >> 18)));
        out.push_back(char(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(char(0x80 | (code & 0x3F)));
    }
}
