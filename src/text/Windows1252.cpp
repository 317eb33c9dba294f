// Over the one Windows-1252 table of the system, the generated one the word rules read.
#include "text/Windows1252.h"

#include "text/UnicodeWords.h"

// The table reads each of the five unassigned bytes as the C1 control of its number, as
// browsers do; to the viewer it is no character of the page.
uint32_t Windows1252ToUnicode(unsigned char byte) {
    uint32_t code = Windows1252ToCodePoint(byte);
    return code >= 0x80 && code <= 0x9F ? 0xFFFD : code;
}

int UnicodeToWindows1252(uint32_t code) {
    if (code < 0x100 && Windows1252ToUnicode((unsigned char)code) == code) {
        return int(code); // most of the page stands at its own number
    }
    if (code == 0xFFFD) {
        return -1; // what an unassigned byte reads as, not one of the page's characters
    }
    for (unsigned byte = 0; byte < 0x100; ++byte) {
        if (Windows1252ToUnicode((unsigned char)byte) == code) {
            return int(byte);
        }
    }
    return -1;
}

void AppendUtf8(std::string& out, uint32_t code) {
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        code = 0xFFFD;
    }
    if (code < 0x80) {
        out.push_back(char(code));
    } else if (code < 0x800) {
        out.push_back(char(0xC0 | (code >> 6)));
        out.push_back(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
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
