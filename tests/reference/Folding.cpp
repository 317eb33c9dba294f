// The folds read from the files as they ship, and the scan that uses them, word by word.
#include "reference/Folding.h"

#include "reference/UnicodeData.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace reference {

namespace {

// Builds search keys from words and terms by folding case and accents with the Unicode data files,
// then scans text by looking those keys up. The tables are read once, on first use, and shared by
// every later fold; a read failure is kept beside them as text. Bytes become code points, are
// folded, and return as UTF-8, so that keys are plain strings for maps to order. The model merges
// terms by key when built, and its scans advance the occurrence counts it holds, so chunks must be
// passed in text order.
struct FoldData {
    std::map<char32_t, std::u32string> caseFolding;
    std::map<char32_t, std::u32string> decomposition;
    std::string error;
};

// Reads hexadecimal numbers separated by spaces: "0041 030A" gives two code points. An empty field
// gives an empty result, so callers that take element 0 need a field with at least one number.
std::u32string ParseCodePoints(const std::string& field) {
    std::u32string out;
    std::istringstream words(field);
    for (std::string word; words >> word;) {
        out.push_back(static_cast<char32_t>(std::stoul(word, nullptr, 16)));
    }
    return out;
}

std::string Beside(const std::string& path, const std::string& name) {
    // The separator is kept with the directory. A path without one leaves the bare name, which is
    // looked up in the current directory.
    const size_t slash = path.find_last_of("/\\");
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + name;
}

FoldData ReadFoldData() {
    FoldData data;
    const std::string unicodeData = TQ_UNICODE_DATA;
    const std::string caseFolding = Beside(unicodeData, "CaseFolding.txt");
    std::ifstream folds(caseFolding);
    std::ifstream units(unicodeData);
    if (!folds || !units) {
        data.error = caseFolding + " or " + unicodeData +
                     " cannot be read: install the Debian package unicode-data";
        return data;
    }
    for (std::string line; std::getline(folds, line);) {
        // Cuts off the trailing remark. A line that is all remark becomes empty, yields no fields
        // and is skipped below.
        line = line.substr(0, line.find('#'));
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, ';');) {
            fields.push_back(field);
        }
        if (fields.size() < 3) {
            continue;
        }
        const std::string kind = fields[1].substr(fields[1].find_first_not_of(' '), 1);
        // C and F together give one full mapping per code point, which may be longer than one
        // character: U+00DF becomes "ss". The S and T lines are alternatives and would overwrite
        // it.
        if (kind == "C" || kind == "F") {
            data.caseFolding[ParseCodePoints(fields[0])[0]] = ParseCodePoints(fields[2]);
        }
    }
    for (std::string line; std::getline(units, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, ';');) {
            fields.push_back(field);
        }
        // Field 5 is the decomposition. One that starts with a tag in angle brackets is a
        // compatibility mapping, not a canonical one, and is left out.
        if (fields.size() > 5 && !fields[5].empty() && fields[5][0] != '<') {
            data.decomposition[ParseCodePoints(fields[0])[0]] = ParseCodePoints(fields[5]);
        }
    }
    if (data.caseFolding.empty() || data.decomposition.empty()) {
        data.error = "no case folding or no decomposition read";
    }
    return data;
}

const FoldData& Data() {
    static const FoldData data = ReadFoldData();
    return data;
}

std::u32string CaseFold(const std::u32string& text) {
    std::u32string out;
    for (char32_t c : text) {
        auto found = Data().caseFolding.find(c);
        out += found == Data().caseFolding.end() ? std::u32string(1, c) : found->second;
    }
    return out;
}

// Parts are expanded in turn, since an entry may name characters that decompose again: U+1EA4
// gives U+00C2 U+0301, and then U+0041 U+0302 U+0301.
void Decompose(char32_t c, std::u32string& out) {
    auto found = Data().decomposition.find(c);
    if (found == Data().decomposition.end()) {
        out.push_back(c);
        return;
    }
    for (char32_t part : found->second) {
        Decompose(part, out);
    }
}

std::u32string DropAccents(const std::u32string& text) {
    std::u32string decomposed;
    for (char32_t c : text) {
        Decompose(c, decomposed);
    }
    std::u32string out;
    for (char32_t c : decomposed) {
        // Marks that stood alone in the text go as well, so a text of nothing but marks folds to
        // an empty string.
        if (SystemCategories().of[c] != "Mn") {
            out.push_back(c);
        }
    }
    return out;
}

bool BeginsWith(const std::string& text, const std::string& start) {
    return text.size() >= start.size() && text.compare(0, start.size(), start) == 0;
}

} // namespace

// Empty only if the fold tables, the categories and the character rules all report no error. The
// first one found is returned.
std::string FoldDataError() {
    if (!Data().error.empty()) {
        return Data().error;
    }
    return SystemCategories().error.empty() ? CharacterRulesError() : SystemCategories().error;
}

std::u32string FoldCodePoints(const std::u32string& text, const FoldOptions& options) {
    if (options.ignoreCase && options.ignoreAccents) {
        // The first case fold must precede the accents: U+1FB3 folds to alpha and iota, but
        // decomposed first it would lose its iota, which is then a mark.
        return CaseFold(DropAccents(CaseFold(text)));
    }
    if (options.ignoreCase) {
        return CaseFold(text);
    }
    return options.ignoreAccents ? DropAccents(text) : text;
}

Reading ReadingFor(Rules rules) {
    return rules == Rules::Windows1252 ? Reading::Windows1252 : Reading::Utf8;
}

std::u32string ReadCharacters(const std::string& bytes, Reading reading) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::u32string out;
    for (size_t at = 0; at < bytes.size();) {
        uint32_t cp = 0;
        // Size 0 means no well-formed sequence starts here, or that the reading is Windows-1252;
        // one byte is then taken alone. The bytes C3 A9 give U+00E9 in UTF-8 but U+00C3 U+00A9 in
        // Windows-1252.
        const size_t size = reading == Reading::Utf8 ? Utf8SequenceAt(p, bytes.size(), at, &cp) : 0;
        if (size > 0) {
            out.push_back(static_cast<char32_t>(cp));
            at += size;
            continue;
        }
        // A byte the charmap leaves without a character is kept as the code point of its own
        // value.
        const long mapped = SystemWindows1252().codePoints[p[at]];
        out.push_back(static_cast<char32_t>(mapped < 0 ? p[at] : mapped));
        ++at;
    }
    return out;
}

// The leading byte carries the high bits and each further byte six more: U+00E9 becomes C3 A9.
std::string ToUtf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string FoldedKey(const std::string& bytes, Reading reading, const FoldOptions& options) {
    return ToUtf8(FoldCodePoints(ReadCharacters(bytes, reading), options));
}

FoldedTermsModel::FoldedTermsModel(const Terms& raw, const FoldOptions& foldOptions)
    : options(foldOptions) {
    for (const auto& [text, term] : raw.terms) {
        // Only the last star is removed, so "a**" is a prefix term with the key "a*". With the
        // option off, a star is an ordinary character of an exact term.
        const bool prefix = options.prefixes && !text.empty() && text.back() == '*';
        const std::string key =
            FoldedKey(prefix ? text.substr(0, text.size() - 1) : text, Reading::Utf8, options);
        // An empty key would begin every word, so a lone "*" adds nothing.
        if (prefix && key.empty()) {
            continue;
        }
        std::vector<int32_t>& stored = (prefix ? prefixes : exact)[key].stored;
        // A leading 0 stands for every occurrence and absorbs whatever else shares the key, in
        // either order of arrival.
        if (!stored.empty() && stored[0] == 0) {
            continue;
        }
        if (term.stored[0] == 0) {
            stored = {0};
            continue;
        }
        // Kept sorted and without duplicates, as the binary search in Count requires: {1, 3}
        // joined with {2, 3} gives {1, 2, 3}.
        for (int32_t number : term.stored) {
            if (!std::binary_search(stored.begin(), stored.end(), number)) {
                stored.insert(std::lower_bound(stored.begin(), stored.end(), number), number);
            }
        }
    }
}

// Advances the term's count and tells whether this occurrence is marked: with {1, 3} stored, the
// first and third are. A term that marks everything returns before counting.
bool FoldedTermsModel::Count(Term& term) {
    if (term.stored[0] == 0) {
        return true;
    }
    const int32_t occurrence = ++term.occurrenceCount;
    return std::binary_search(term.stored.begin(), term.stored.end(), occurrence);
}

std::vector<Hit> FoldedTermsModel::Scan(const std::string& chunk, int64_t base, Rules rules) {
    std::vector<Hit> hits;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(chunk.data());
    for (const Word& word : SplitWords(bytes, chunk.size(), rules)) {
        // Words are read by the scan's rules, while terms were read as UTF-8. They meet in the
        // folded UTF-8 key.
        const std::string key =
            FoldedKey(chunk.substr(word.start, word.length), ReadingFor(rules), options);
        bool hit = false;
        auto found = exact.find(key);
        if (found != exact.end()) {
            hit = Count(found->second);
        }
        for (auto& [start, term] : prefixes) {
            if (BeginsWith(key, start)) {
                // Count stands first so that it runs even when the word is already a hit. The
                // other way round, short-circuiting would skip it and later occurrences would be
                // numbered wrongly.
                hit = Count(term) || hit;
            }
        }
        // A word gives one hit however many terms mark it, with the position and length of its
        // original bytes, not of its key.
        if (hit) {
            hits.push_back(
                {base + static_cast<int64_t>(word.start), static_cast<int64_t>(word.length)});
        }
    }
    return hits;
}

} // namespace reference
