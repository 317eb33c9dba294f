// A small scanner that follows the reader's lexical rules only as far as the warnings
// need: declarations, escapes, quoted values and the ends of tags.
#include "HighlightLint.h"

#include "base/AsciiCase.h"
#include "highlight/TermDictionary.h"
#include "text/WordClasses.h"
#include "text/Utf8.h"
#include "text/Windows1252.h"

#include <cstdlib>
#include <map>

namespace {

std::string Upper(const std::string& text) {
    std::string upper = text;
    for (char& c : upper) {
        c = char(AsciiUpper(c));
    }
    return upper;
}

// The letters of the engine's tokens.
bool IsLetter(unsigned char c) {
    return IsAsciiLetter(c);
}

bool IsOneOf(const std::string& text, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (text == name) {
            return true;
        }
    }
    return false;
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// A character as a warning names it: itself where it shows, and its code point; a byte of
// the byte rules by its value.
std::string CharacterName(const unsigned char* bytes, uint32_t length, WordRules rules) {
    static const char hex[] = "0123456789ABCDEF";
    uint32_t codePoint = bytes[0];
    if (rules == WordRules::Utf8) {
        DecodeUtf8(bytes, length, &codePoint);
    } else if (rules == WordRules::Windows1252) {
        codePoint = Windows1252ToCodePoint(bytes[0]);
    } else if (bytes[0] >= 0x80) {
        return std::string("the byte 0x") + hex[bytes[0] >> 4] + hex[bytes[0] & 15];
    }
    std::string name = "U+";
    for (int shift = codePoint > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) {
        name += hex[(codePoint >> shift) & 15];
    }
    // The character itself, in UTF-8 whatever the document's encoding, where it shows.
    if (codePoint <= 0x20 || (codePoint >= 0x7F && codePoint <= 0xA0)) {
        return name;
    }
    std::string glyph;
    AppendUtf8(glyph, codePoint);
    return "\"" + glyph + "\" (" + name + ")";
}

class ByteLint {
  public:
    explicit ByteLint(const std::string& bytes) : b(bytes), n(bytes.size()) {}

    std::vector<LintWarning> Run() {
        while (i < n) {
            unsigned char c = (unsigned char)b[i];
            if (c == '<') {
                Tag();
                continue;
            }
            if (c == '\\') {
                Step();
                if (i < n) {
                    Step();
                }
                continue;
            }
            if (!seenXml && !prefixReported && (IsLetter(c) || c == '/' || c == '"' || c == '>')) {
                Warn(line, "text before <XML>: the engine reads only a file whose first token is "
                           "<XML>, so this one is not a highlight file");
                prefixReported = true;
            }
            Step();
        }
        return warnings;
    }

  private:
    void Warn(int at, const std::string& message) { warnings.push_back({at, message}); }

    void Step() {
        if (b[i] == '\n') {
            ++line;
        }
        ++i;
    }

    void SkipBlanks() {
        while (i < n && (b[i] == ' ' || b[i] == '\t' || b[i] == '\n' || b[i] == '\r')) {
            Step();
        }
    }

    std::string Letters() {
        size_t start = i;
        while (i < n && IsLetter((unsigned char)b[i])) {
            ++i;
        }
        return b.substr(start, i - start);
    }

    // Up to and including the ">" that ends a tag that is not an item.
    void SkipTagBody() {
        char quote = 0;
        while (i < n) {
            char c = b[i];
            if (quote) {
                if (c == quote) {
                    quote = 0;
                } else if (c == '\\') {
                    Step();
                    if (i >= n) {
                        return;
                    }
                }
            } else if (c == '"') {
                quote = c;
            } else if (c == '>') {
                Step();
                return;
            } else if (c == '<') {
                return;
            }
            Step();
        }
    }

    void Declaration() {
        i += 2;
        while (i < n && !(b[i] == '>' && b[i - 1] != '\\')) {
            Step();
        }
        if (i < n) {
            Step();
        }
    }

    void Tag() {
        if (i + 1 < n && b[i + 1] == '!') {
            Declaration();
            return;
        }
        int at = line;
        Step();
        bool endTag = i < n && b[i] == '/';
        if (endTag) {
            Step();
        }
        std::string name = Letters();
        std::string upper = Upper(name);
        if (endTag) {
            if (upper == "HIGHLIGHT" && highlightDepth > 0) {
                --highlightDepth;
            } else if (upper == "BODY") {
                inBody = false;
            }
            SkipTagBody();
            return;
        }
        if (!seenXml) {
            if (upper == "XML" && i < n && b[i] == '>') {
                seenXml = true;
                Step();
                return;
            }
            if (!prefixReported) {
                prefixReported = true;
                if (name.empty() && i < n && b[i] == '?') {
                    Warn(at, "the file begins with \"<?\": the engine reads only a file whose "
                             "first token is <XML>, so this one is not a highlight file");
                } else {
                    Warn(
                        at,
                        "the first tag is <" + name +
                            ", not <XML>: the engine reads only a "
                            "file whose first token is <XML>, so this one is not a highlight file");
                }
            }
        }
        if (IsOneOf(upper, {"LINK", "META", "LOCATION", "FIELD"})) {
            Item(at, name, upper);
            return;
        }
        if (upper == "BODY") {
            inBody = true;
        } else if (upper == "HIGHLIGHT" && inBody && highlightDepth == 0) {
            ++highlightDepth;
        }
        SkipTagBody();
    }

    void Item(int at, const std::string& name, const std::string& upper) {
        bool read = upper != "FIELD";
        if (read && name != upper) {
            Warn(at, "tag <" + name + " is not in upper case: the engine finds only <" + upper +
                         ", so this item is lost");
        }
        if (i < n && b[i] == '>') {
            if (read) {
                Warn(at, "<" + name + "> without a blank after the name is not an item; write <" +
                             upper + " " + (upper == "LINK" ? "HREF" : "CONTENT") + "=...>");
            }
            Step();
            return;
        }
        if (upper == "LOCATION" && highlightDepth == 0) {
            Warn(at, "<LOCATION stands outside a <HIGHLIGHT> element: its term is not read");
        }
        for (;;) {
            SkipBlanks();
            if (i >= n) {
                return;
            }
            unsigned char c = (unsigned char)b[i];
            if (c == '>') {
                Step();
                return;
            }
            if (c == '/' && i + 1 < n && b[i + 1] == '>') {
                Warn(line, "<" + name +
                               " closed with \"/>\": only a lone \">\" ends an item, so the "
                               "attributes of the items that follow are read into this one");
                i += 2;
                return;
            }
            if (c == '<') {
                Warn(at, "<" + name + " is not closed with \">\" before the next tag");
                return;
            }
            if (IsLetter(c)) {
                Attribute(name);
                continue;
            }
            if (c == '"') {
                Step();
                while (i < n && b[i] != '"') {
                    Step();
                }
            }
            if (i < n) {
                Step();
            }
        }
    }

    void Attribute(const std::string& itemName) {
        int at = line;
        std::string name = Letters();
        std::string upper = Upper(name);
        if (IsOneOf(upper, {"HREF", "TITLE", "NAME", "CONTENT", "INSTANCE"}) && name != upper) {
            Warn(at, "attribute " + name + " of <" + itemName +
                         " is not in upper case: the engine finds only " + upper +
                         ", so its value is lost");
        }
        SkipBlanks();
        if (i >= n || b[i] != '=') {
            Warn(at,
                 "attribute " + name + " of <" + itemName +
                     " has no \"=\": it takes the value of the attribute after it, which is lost");
            return;
        }
        Step();
        SkipBlanks();
        std::string value;
        bool backslashReported = false;
        bool quoted = i < n && b[i] == '"';
        if (quoted) {
            Step();
        }
        while (i < n) {
            char c = b[i];
            if (quoted ? c == '"' : (c == ' ' || c == '\t' || c == '\n' || c == '<' || c == '>')) {
                break;
            }
            if (c == '\\') {
                if (i + 1 < n && b[i + 1] == '\\') {
                    value.push_back('\\');
                    i += 2;
                    continue;
                }
                if (!backslashReported) {
                    Warn(line, "a single backslash in the value of " + name +
                                   " makes the next character literal and disappears; write "
                                   "\\\\ for one backslash");
                    backslashReported = true;
                }
                Step();
                if (i < n) {
                    value.push_back(b[i]);
                    Step();
                }
                continue;
            }
            value.push_back(c);
            Step();
        }
        if (quoted && i < n) {
            Step();
        }
        if (!quoted && !value.empty() && value.back() == '/' && i < n && b[i] == '>') {
            Warn(at, "the value of " + name +
                         " ends in \"/\" before \">\": the slash is part of "
                         "the value, " +
                         Quoted(value));
        }
        if (upper == "INSTANCE" && !value.empty()) {
            size_t k = 0;
            while (k < value.size() && (value[k] == ' ' || value[k] == '\t')) {
                ++k;
            }
            if (k < value.size() && (value[k] == '-' || value[k] == '+')) {
                ++k;
            }
            size_t digits = k;
            while (k < value.size() && IsAsciiDigit(value[k])) {
                ++k;
            }
            const int32_t number = InstanceNumber(value.c_str());
            if (k != value.size() || digits == k) {
                Warn(at, "INSTANCE=" + Quoted(value) + " is not a whole number: the engine reads " +
                             (number == InstanceMarksNothing ? std::string("a number out of range")
                                                             : std::to_string(number)));
            }
        }
    }

    const std::string& b;
    size_t n;
    size_t i = 0;
    int line = 1;
    bool seenXml = false;
    bool prefixReported = false;
    bool inBody = false;
    int highlightDepth = 0;
    std::vector<LintWarning> warnings;
};

} // namespace

std::vector<LintWarning> LintHighlightBytes(const std::string& bytes) {
    return ByteLint(bytes).Run();
}

std::string TermNeverMatches(const std::string& term, WordRules rules) {
    if (term.empty()) {
        return "the empty term matches no word";
    }
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(term.data());
    const uint32_t length = uint32_t(term.size());
    for (uint32_t k = 0; k < length;) {
        const word_classes::Character character =
            word_classes::CharacterAt(rules, bytes, length, k);
        if (!character.word) {
            return "the term " + Quoted(term) + " holds " +
                   CharacterName(bytes + k, character.length, rules) +
                   ", which separates words, so it never matches a word";
        }
        k += character.length;
    }
    return std::string();
}

std::vector<LintWarning> LintHighlightSummary(const HighlightFileSummary& summary,
                                              WordRules rules) {
    std::vector<LintWarning> warnings;
    if (!summary.isHighlightFile) {
        return warnings;
    }
    size_t terms = 0;
    for (size_t h = 0; h < summary.highlights.size(); ++h) {
        for (size_t l = 0; l < summary.highlights[h].size(); ++l) {
            const LocationSummary& location = summary.highlights[h][l];
            std::string where =
                "highlight " + std::to_string(h + 1) + ", location " + std::to_string(l + 1);
            if (!location.hasContent) {
                warnings.push_back({0, where + " has no CONTENT (or is not a <LOCATION>): it adds "
                                               "no term"});
                continue;
            }
            ++terms;
            const std::string& term = location.content;
            if (term.empty()) {
                warnings.push_back({0, where + " has an empty CONTENT, which matches no word"});
                continue;
            }
            std::string never = TermNeverMatches(term, rules);
            if (!never.empty()) {
                warnings.push_back({0, where + ": " + never});
            }
            if (location.instance == InstanceMarksNothing) {
                warnings.push_back({0, where + ": the INSTANCE of " + Quoted(term) +
                                           " is outside 0 to " + std::to_string(MaxInstanceNumber) +
                                           " and not -1, so this location marks nothing"});
            }
        }
    }
    if (terms == 0) {
        warnings.push_back({0, "no location has a CONTENT: nothing will be marked"});
    }
    return warnings;
}
