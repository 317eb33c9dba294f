// Scripts.txt and ScriptExtensions.txt: "first[..last] ; value # comment" lines.
#include "reference/Scripts.h"

#include "reference/UnicodeData.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace reference {

namespace {

// Turns two range files into one flag per code point. ReadLines parses either file into Line
// records with inclusive bounds; ReadUnspacedScripts spreads the first file's names over the code
// space, sets flags from them, then lets the second file add more, so that order matters. A filled
// error ends the work early and leaves the flags empty. SystemUnspacedScripts holds the result the
// process shares.
struct Line {
    unsigned long first;
    unsigned long last;
    std::string value;
};

// The data lines of a file, or an error naming what is wrong.
std::vector<Line> ReadLines(const std::string& path, std::string& error) {
    std::vector<Line> lines;
    std::ifstream file(path);
    if (!file) {
        error = path + " cannot be read: install the Debian package unicode-data (or point " +
                "TQ_UNICODE_SCRIPTS at a Scripts.txt with its ScriptExtensions.txt beside it)";
        return lines;
    }
    std::string text;
    while (std::getline(file, text)) {
        // Without a '#', find gives npos and substr keeps the whole line. A line of comment alone
        // becomes empty and is skipped for want of a semicolon.
        text = text.substr(0, text.find('#'));
        const size_t semicolon = text.find(';');
        if (semicolon == std::string::npos) {
            continue;
        }
        Line line{};
        unsigned long first = 0;
        unsigned long last = 0;
        // "3041..3096" reads two numbers; "30FC ;" stops at the missing dots after one, and the
        // range is then that single code point.
        const int read = std::sscanf(text.c_str(), "%lx..%lx", &first, &last);
        if (read < 1) {
            error = "malformed line in " + path + ": " + text;
            return {};
        }
        line.first = first;
        line.last = read == 2 ? last : first;
        std::istringstream value(text.substr(semicolon + 1));
        for (std::string word; value >> word;) {
            line.value += (line.value.empty() ? "" : " ") + word;
        }
        // Callers use these bounds as indexes unchecked, and last is inclusive, so kCodeSpace
        // itself is refused.
        if (line.last >= kCodeSpace || line.first > line.last) {
            error = "range out of the code space in " + path + ": " + text;
            return {};
        }
        lines.push_back(line);
    }
    // The lines are returned even so: callers must look at error, not at the vector.
    if (lines.size() < 100) {
        error = path + " holds too few lines";
    }
    return lines;
}

} // namespace

UnspacedScripts ReadUnspacedScripts(const char* scriptsPath, const char* extensionsPath) {
    UnspacedScripts result;
    // Two spellings of the same scripts: names are matched against the first file, codes against
    // the second.
    const std::set<std::string> names = {"Han", "Hiragana", "Katakana", "Thai",
                                         "Lao", "Khmer",    "Myanmar"};
    const std::set<std::string> codes = {"Hani", "Hira", "Kana", "Thai", "Laoo", "Khmr", "Mymr"};
    const std::vector<Line> scripts = ReadLines(scriptsPath, result.error);
    if (!result.error.empty()) {
        return result;
    }
    const std::vector<Line> extensions = ReadLines(extensionsPath, result.error);
    if (!result.error.empty()) {
        return result;
    }
    std::vector<std::string> script(kCodeSpace, "Unknown");
    for (const Line& line : scripts) {
        std::fill(script.begin() + line.first, script.begin() + line.last + 1, line.value);
    }
    result.of.assign(kCodeSpace, false);
    for (unsigned long cp = 0; cp < kCodeSpace; ++cp) {
        result.of[cp] = names.count(script[cp]) > 0;
    }
    for (const Line& line : extensions) {
        std::istringstream split(line.value);
        // One foreign code rules the whole line out: "Hira Kana" passes, "Hira Latn" does not.
        bool onlyUnspaced = true;
        for (std::string code; split >> code;) {
            onlyUnspaced = onlyUnspaced && codes.count(code) > 0;
        }
        for (unsigned long cp = line.first; cp <= line.last && onlyUnspaced; ++cp) {
            if (script[cp] == "Common" || script[cp] == "Inherited") {
                result.of[cp] = true;
            }
        }
    }
    return result;
}

const UnspacedScripts& SystemUnspacedScripts() {
    // Built on the first call and kept, a failed read included.
    static const UnspacedScripts scripts = [] {
        const std::string path = TQ_UNICODE_SCRIPTS;
        const size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
        return ReadUnspacedScripts(path.c_str(), (folder + "ScriptExtensions.txt").c_str());
    }();
    return scripts;
}

} // namespace reference
