// The Unicode Character Database and the Windows-1252 charmap of the system, read from their
// files as they ship: the general category of every code point, the code point of every byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace reference {

constexpr uint32_t kCodeSpace = 0x110000;

// "Cn" where the database assigns none; or why the database could not be read.
struct Categories {
    std::vector<std::string> of;
    std::string error;
};

Categories ReadCategories(const char* unicodeDataPath);

// Byte to code point, from the charmap's "<Uxxxx> /xhh NAME" lines; -1 where it has none.
struct Charmap {
    std::vector<long> codePoints;
    std::string error;
};

Charmap ReadCharmap(const char* charmapPath);

// Read once from the files the build names (TQ_UNICODE_DATA, TQ_CP1252_CHARMAP).
const Categories& SystemCategories();
const Charmap& SystemWindows1252();

// Letters, marks and numbers.
bool IsWordCategory(const std::string& category);

} // namespace reference
