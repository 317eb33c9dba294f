// UnicodeData.txt: one code point a line, its general category the third field, with ranges
// given by a "<..., First>" line and a "<..., Last>" line. A charmap: "<Uxxxx> /xhh" lines.
#include "reference/UnicodeData.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace reference {

// A failure is reported through error, and of may then be empty or only partly filled, so callers
// check error before using the table.
Categories ReadCategories(const char* path) {
    Categories result;
    std::ifstream file(path);
    if (!file) {
        result.error = std::string(path) + " cannot be read: install the Debian package " +
                       "unicode-data (or point TQ_UNICODE_DATA at a UnicodeData.txt)";
        return result;
    }
    // Sized for the whole code space and indexed by code point, so code points the file doesn't
    // list keep "Cn".
    result.of.assign(kCodeSpace, "Cn");
    std::string line;
    long first = -1;
    int lines = 0;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, ';');) {
            fields.push_back(field);
        }
        if (fields.size() < 3) {
            result.error = "malformed line in " + std::string(path) + ": " + line;
            return result;
        }
        unsigned long cp = std::stoul(fields[0], nullptr, 16);
        // Checked before cp is used as an index, since of has exactly kCodeSpace elements.
        if (cp >= kCodeSpace) {
            result.error = "code point past U+10FFFF in " + std::string(path) + ": " + line;
            return result;
        }
        const std::string& name = fields[1];
        auto endsWith = [&name](const std::string& tail) {
            return name.size() >= tail.size() &&
                   name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
        };
        if (endsWith(", First>")) {
            // Only the start is remembered here; the assignment after the branches stores this
            // line's own category.
            first = static_cast<long>(cp);
        } else if (endsWith(", Last>")) {
            if (first < 0) {
                result.error = "range end without its start in " + std::string(path);
                return result;
            }
            // Fills from the start up to, but not including, cp, which the shared assignment below
            // sets. With a First line at 3400 and a Last line at 4DBF, the loop covers 3400 to
            // 4DBE.
            for (unsigned long inside = static_cast<unsigned long>(first); inside < cp; ++inside) {
                result.of[inside] = fields[2];
            }
            // Cleared so that a second Last line without a new First is reported as an error
            // instead of reusing the old start.
            first = -1;
        }
        result.of[cp] = fields[2];
        ++lines;
    }
    // lines counts entries read, not code points covered: a range adds two however wide it is. The
    // threshold catches a file that parses but is far too short.
    if (lines < 1000) {
        result.error = std::string(path) + " holds too few code points to be UnicodeData.txt";
    }
    return result;
}

Charmap ReadCharmap(const char* path) {
    Charmap result;
    std::ifstream file(path);
    if (!file) {
        result.error = std::string(path) + " cannot be read: install the Debian package locales " +
                       "(its /usr/share/i18n/charmaps/CP1252.gz) and configure the build again";
        return result;
    }
    result.codePoints.assign(256, -1);
    std::string line;
    bool inMap = false;
    while (std::getline(file, line)) {
        // rfind with position 0 is a prefix test. "END CHARMAP" doesn't begin with "CHARMAP", so
        // the closing line gets past this check to the next one.
        if (line.rfind("CHARMAP", 0) == 0) {
            inMap = true;
            continue;
        }
        if (line.rfind("END CHARMAP", 0) == 0) {
            break;
        }
        unsigned cp = 0;
        unsigned byte = 0;
        // Both numbers must parse, which passes over other lines in the section. "<U20AC> /x80"
        // sets codePoints[0x80] to 0x20AC; the byte limit keeps the index inside the 256 entries.
        if (inMap && std::sscanf(line.c_str(), "<U%x> /x%x", &cp, &byte) == 2 && byte < 256) {
            result.codePoints[byte] = static_cast<long>(cp);
        }
    }
    if (!inMap) {
        result.error = std::string(path) + " has no CHARMAP section";
    }
    return result;
}

// The file is read on the first call and the result kept for the rest of the run, an error
// included: a failed read isn't tried again.
const Categories& SystemCategories() {
    static const Categories categories = ReadCategories(TQ_UNICODE_DATA);
    return categories;
}

const Charmap& SystemWindows1252() {
    static const Charmap charmap = ReadCharmap(TQ_CP1252_CHARMAP);
    return charmap;
}

// The first letter of a category is its major class, so "Lu" and "Nd" pass while "Cn" and "Po"
// don't. An empty string gives false, as category[0] is then the null character.
bool IsWordCategory(const std::string& category) {
    return category[0] == 'L' || category[0] == 'M' || category[0] == 'N';
}

} // namespace reference
