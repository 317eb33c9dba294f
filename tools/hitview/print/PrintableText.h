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

// A document's text as show writes it to a terminal: line feeds and tabs stay, and so does a
// carriage return before a line feed (a CRLF line); every other control byte and C1 controls
// written in UTF-8 become escapes as in Printable, so a document can neither retitle, clear or
// write the terminal's clipboard nor hide text behind a carriage return. The rest, 8-bit text
// outside UTF-8 included, passes unchanged.
void AppendTerminalText(std::string& out, const char* text, size_t length);
