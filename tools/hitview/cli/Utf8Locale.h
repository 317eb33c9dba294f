// Whether the terminal reads UTF-8, as the locale says: show then writes 8-bit text in
// UTF-8 for it.
#pragma once

// The first of LC_ALL, LC_CTYPE and LANG that is set and not empty names UTF-8 (in any
// case, with or without the hyphen).
bool LocaleIsUtf8();
