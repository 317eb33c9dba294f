// A character back to its byte: the inverse of the shown reading.
#include "text/Windows1252.h"

int UnicodeToWindows1252(uint32_t code) {
    if (code < 0x100 && Windows1252ToUnicode((unsigned char)code) == code) {
        return int(code); // most of the page stands at its own number
    }
    if (code == kUnassignedShownAs) {
        return -1; // what an unassigned byte is shown as, not one of the page's characters
    }
    for (unsigned byte = 0; byte < 0x100; ++byte) {
        if (Windows1252ToUnicode((unsigned char)byte) == code) {
            return int(byte);
        }
    }
    return -1;
}
