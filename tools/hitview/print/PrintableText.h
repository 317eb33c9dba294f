// Bytes taken from a file or a command line, made safe to print on a terminal: a line feed
// in a link must not split an error in two, nor an escape byte colour the terminal.
#pragma once

#include <cstddef>
#include <string>

// Control bytes (below 0x20 and 0x7F) become \n, \r, \t or \xNN; C1 controls written in
// UTF-8 become \u0080 ... \u009f; a byte that belongs to no valid UTF-8 sequence becomes
// \xNN. Everything else, UTF-8 text included, passes unchanged.
std::string Printable(const char* text, size_t length);
inline std::string Printable(const std::string& text) {
    return Printable(text.data(), text.size());
}
