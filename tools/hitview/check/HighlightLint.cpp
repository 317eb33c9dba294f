// The raw traps are found on the engine's own reading of the file: the reader's tokens, with
// where each stands, over the file's bytes.
#include "HighlightLint.h"

#include "base/AsciiCase.h"
#include "file/FileStream.h"
#include "highlight/TermDictionary.h"
#include "reader/TagNode.h"
#include "text/Utf8.h"
#include "text/WordClasses.h"
#include "text/Windows1252.h"

#include <cstdlib>
#include <cstring>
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

// The bytes in memory as a stream the reader reads one byte a call; tell answers the bytes
// delivered, which is how the reader says where its tokens stand.
struct MemoryStream {
    FileStream stream; // first, so that the reader's callbacks find the rest from its address
    const std::string* bytes;
    uint32_t delivered;

    static MemoryStream& Of(FileStream* stream) { return *reinterpret_cast<MemoryStream*>(stream); }

    static int32_t Read(FileStream* stream, void* buffer, uint32_t length) {
        MemoryStream& memory = Of(stream);
        const size_t left = memory.bytes->size() - memory.delivered;
        const uint32_t count = uint32_t(length < left ? length : left);
        std::memcpy(buffer, memory.bytes->data() + memory.delivered, count);
        memory.delivered += count;
        return int32_t(count);
    }

    static int32_t Tell(FileStream* stream) { return int32_t(Of(stream).delivered); }
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The file walked as the engine's reader walks it, by the reader's own tokens, values and text
// runs; where a warning needs what the reader drops on the way (a backslash, a blank), the
// bytes at the offsets the reader gives show it.
class ByteLint {
  public:
    explicit ByteLint(const std::string& bytes)
        : b(bytes), memory{FileStream(), &bytes, 0}, reader(nullptr, &memory.stream, &reading) {
        memory.stream.read = MemoryStream::Read;
        memory.stream.tell = MemoryStream::Tell;
    }

    std::vector<LintWarning> Run() {
        reader.EmptySlots();
        if (!reader.valueBuffer) {
            return warnings;
        }
        Prefix();
        for (;;) {
            char* token = reader.NextToken();
            if (!token || EqualNoCase(token, "</XML>")) {
                break;
            }
            if (EqualNoCase(token, "<HEAD>") || BeginsWithNoCase(token, "<BODY")) {
                Element(token, false, LineAt(reader.Consumed()));
            } else if (!token[0]) {
                reader.GetChar(); // the double quote left unread
            }
        }
        return warnings;
    }

  private:
    void Warn(int at, const std::string& message) { warnings.push_back({at, message}); }

    // The reader keeps the first TQ_LIST_CAPACITY entries of a list and reads the rest
    // without keeping them.
    void ListLimit(int at, const std::string& what, size_t count, const char* entries) {
        if (count <= size_t(TQ_LIST_CAPACITY)) {
            return;
        }
        warnings.push_back({at,
                            what + " holds " + std::to_string(count) + " " + entries +
                                "; the engine keeps the first " + std::to_string(TQ_LIST_CAPACITY) +
                                ", so the other " +
                                std::to_string(count - size_t(TQ_LIST_CAPACITY)) + " are not read" +
                                (std::string(entries) == "locations"
                                     ? ": split them into more <HIGHLIGHT> elements"
                                     : ""),
                            true});
    }

    int LineAt(uint32_t offset) {
        if (offset < lineOffset) {
            lineOffset = 0;
            line = 1;
        }
        for (; lineOffset < offset && lineOffset < b.size(); ++lineOffset) {
            line += b[lineOffset] == '\n';
        }
        return line;
    }

    char ByteAt(size_t offset) const { return offset < b.size() ? b[offset] : 0; }

    // Up to and including the "<XML>" the engine needs as the first token. A file that begins
    // otherwise is named once, and linted on from a later "<XML>", as it reads once mended.
    void Prefix() {
        bool reported = false;
        for (;;) {
            uint32_t start = 0;
            char* token = reader.NextToken(&start);
            if (!token || EqualNoCase(token, "<XML>")) {
                return;
            }
            if (!reported) {
                reported = true;
                PrefixWarning(token, start);
            }
            if (!token[0]) {
                reader.GetChar();
            }
        }
    }

    void PrefixWarning(const std::string& token, uint32_t start) {
        const int at = LineAt(start);
        if (token.empty() || token[0] != '<') {
            Warn(at, "text before <XML>: the engine reads only a file whose first token is "
                     "<XML>, so this one is not a highlight file");
        } else if (token == "<" && ByteAt(start + 1) == '?') {
            Warn(at, "the file begins with \"<?\": the engine reads only a file whose "
                     "first token is <XML>, so this one is not a highlight file");
        } else {
            Warn(at, "the first tag is " + TagName(token) +
                         ", not <XML>: the engine reads only a file whose first token is <XML>, "
                         "so this one is not a highlight file");
        }
    }

    // An opening token without its ">": "<LINK>" gives "<LINK".
    static std::string TagName(const std::string& token) {
        return token.size() > 1 && token.back() == '>' ? token.substr(0, token.size() - 1) : token;
    }

    // A head, a body or a highlight, to its end tag; at is the line of its opening tag.
    void Element(const char* opening, bool inHighlight, int at) {
        const std::string token = opening;
        char endTag[EndTagSize];
        EndTagOf(token.c_str(), endTag);
        const bool isBody = BeginsWithNoCase(token.c_str(), "<BODY");
        const std::string what = inHighlight ? "highlight " + std::to_string(highlights)
                                             : "<" + TagName(token).substr(1) + ">";
        if (token.empty() || token.back() != '>') {
            Pairs(std::string(), 0, false);
        }
        size_t items = 0;
        size_t children = 0;
        for (;;) {
            uint32_t start = 0;
            char* next = reader.NextToken(&start);
            if (!next || BeginsWithNoCase(next, endTag)) {
                break;
            }
            if (isBody && BeginsWithNoCase(next, "<HIGHLIGHT")) {
                ++children;
                ++highlights;
                Element(next, true, LineAt(start));
            } else if (IsItemTag(next)) {
                ++items;
                Item(next, LineAt(start), inHighlight);
            } else {
                ItemWithoutBlank(next, LineAt(start));
                reader.SkipTextRun();
            }
        }
        ListLimit(at, what, items, inHighlight ? "locations" : "items");
        ListLimit(at, what, children, "highlights");
    }

    static bool IsLintedItem(const std::string& upper) {
        return IsOneOf(upper, {"LINK", "META", "LOCATION", "FIELD"});
    }

    // A name the engine finds only in upper case; FIELD, which it never reads, is let be.
    void ItemCase(const std::string& name, const std::string& upper, int at) {
        if (upper != "FIELD" && name != upper) {
            Warn(at, "tag <" + name + " is not in upper case: the engine finds only <" + upper +
                         ", so this item is lost");
        }
    }

    // "<LINK>": a token the reader takes for no item, whose text it skips.
    void ItemWithoutBlank(const std::string& token, int at) {
        if (token.size() < 3 || token[0] != '<' || token.back() != '>') {
            return;
        }
        const std::string name = token.substr(1, token.size() - 2);
        const std::string upper = Upper(name);
        if (!IsLintedItem(upper)) {
            return;
        }
        ItemCase(name, upper, at);
        if (upper != "FIELD") {
            Warn(at, "<" + name + "> without a blank after the name is not an item; write <" +
                         upper + " " + (upper == "LINK" ? "HREF" : "CONTENT") + "=...>");
        }
    }

    void Item(const char* opening, int at, bool inHighlight) {
        const std::string name = std::string(opening).substr(1);
        const std::string upper = Upper(name);
        const bool linted = IsLintedItem(upper);
        if (linted) {
            ItemCase(name, upper, at);
            if (upper == "LOCATION" && !inHighlight) {
                Warn(at, "<LOCATION stands outside a <HIGHLIGHT> element: its term is not read");
            }
        }
        Pairs(name, at, linted);
    }

    // The pairs as the reader reads them, up to the lone ">" of the opening tag.
    void Pairs(const std::string& itemName, int at, bool lint) {
        bool closedReported = false;
        for (;;) {
            uint32_t start = 0;
            char* next = reader.NextToken(&start);
            if (!next || next[0] == '>') {
                return;
            }
            const std::string token = next;
            bool lintValue = false;
            if (lint && token[0] == '<' && !closedReported) {
                Warn(at, "<" + itemName + " is not closed with \">\" before the next tag");
                closedReported = true;
            }
            size_t letters = 0;
            while (letters < token.size() && IsLetter((unsigned char)token[letters])) {
                ++letters;
            }
            const uint32_t before = reader.Consumed();
            if (lint && letters > 0) {
                lintValue =
                    AttributeName(itemName, token.substr(0, letters), LineAt(start), before);
            }
            if (lint && token.size() >= 2 && token.compare(token.size() - 2, 2, "/>") == 0) {
                Warn(LineAt(start + uint32_t(token.size()) - 2),
                     "<" + itemName +
                         " closed with \"/>\": only a lone \">\" ends an item, so the "
                         "attributes of the items that follow are read into this one");
                lint = false;
                lintValue = false;
            }
            const char* value = reader.ReadAttributeValue();
            if (lintValue) {
                Value(token.substr(0, letters), LineAt(start), before, reader.Consumed(), value);
            }
        }
    }

    // False when the name has no "=", so that the value the reader takes is another's; after
    // is where the reader stopped behind the name.
    bool AttributeName(const std::string& itemName, const std::string& name, int at,
                       uint32_t after) {
        const std::string upper = Upper(name);
        if (IsOneOf(upper, {"HREF", "TITLE", "NAME", "CONTENT", "INSTANCE"}) && name != upper) {
            Warn(at, "attribute " + name + " of <" + itemName +
                         " is not in upper case: the engine finds only " + upper +
                         ", so its value is lost");
        }
        size_t k = after;
        while (k < b.size() && IsBlank(b[k])) {
            ++k;
        }
        if (ByteAt(k) != '=') {
            Warn(at,
                 "attribute " + name + " of <" + itemName +
                     " has no \"=\": it takes the value of the attribute after it, which is lost");
            return false;
        }
        return true;
    }

    // The value the reader read from the bytes between before and after: its escapes are
    // seen in the bytes, the rest in what the reader kept.
    void Value(const std::string& name, int at, uint32_t before, uint32_t after, const char* read) {
        size_t k = before;
        while (k < after && b[k] != '=') {
            k += b[k] == '\\' ? 2 : 1;
        }
        ++k;
        while (k < after && IsBlank(b[k])) {
            ++k;
        }
        const bool quoted = ByteAt(k) == '"';
        for (; k < after; ++k) {
            if (b[k] == '\\') {
                if (ByteAt(k + 1) != '\\') {
                    Warn(LineAt(uint32_t(k)), "a single backslash in the value of " + name +
                                                  " makes the next character literal and "
                                                  "disappears; write \\\\ for one backslash");
                    break;
                }
                ++k;
            }
        }
        if (!read) {
            return;
        }
        const std::string value = read;
        if (!quoted && !value.empty() && value.back() == '/' && ByteAt(after) == '>') {
            Warn(at, "the value of " + name +
                         " ends in \"/\" before \">\": the slash is part of "
                         "the value, " +
                         Quoted(value));
        }
        if (Upper(name) == "INSTANCE" && !value.empty()) {
            InstanceValue(value, at);
        }
    }

    void InstanceValue(const std::string& value, int at) {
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

    const std::string& b;
    MemoryStream memory;
    ReadingState reading;
    TagReader reader;
    uint32_t lineOffset = 0;
    int line = 1;
    size_t highlights = 0; // of the body, so far
    std::vector<LintWarning> warnings;
};

} // namespace

std::vector<LintWarning> LintHighlightBytes(const std::string& bytes) {
    return ByteLint(bytes).Run();
}

std::vector<LintWarning> LintListLimits(const std::string& bytes) {
    std::vector<LintWarning> limits;
    for (const LintWarning& warning : LintHighlightBytes(bytes)) {
        if (warning.pastLimit) {
            limits.push_back(warning);
        }
    }
    return limits;
}

std::string TermNeverMatches(const std::string& whole, WordRules rules, bool prefixes) {
    if (whole.empty()) {
        return "the empty term matches no word";
    }
    const bool prefix = prefixes && whole.back() == '*';
    if (prefix && whole.size() == 1) {
        return "the term \"*\" begins no word, so it marks none";
    }
    const std::string term = prefix ? whole.substr(0, whole.size() - 1) : whole;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(term.data());
    const uint32_t length = uint32_t(term.size());
    for (uint32_t k = 0; k < length;) {
        const word_classes::Character character =
            word_classes::CharacterAt(rules, bytes, length, k);
        if (!character.word) {
            return "the term " + Quoted(whole) + " holds " +
                   CharacterName(bytes + k, character.length, rules) +
                   ", which separates words, so it never matches a word";
        }
        k += character.length;
    }
    return std::string();
}

std::vector<LintWarning> LintHighlightSummary(const HighlightFileSummary& summary, WordRules rules,
                                              bool prefixes) {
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
            std::string never = TermNeverMatches(term, rules, prefixes);
            if (!never.empty()) {
                warnings.push_back({0, where + ": " + never});
            }
            if (location.instance == InstanceMarksNothing) {
                warnings.push_back({0, where + ": the INSTANCE of " + Quoted(term) +
                                           " is outside 0 to " +
                                           std::to_string(TQ_INSTANCE_NUMBER_MAX) +
                                           " and not -1, so this location marks nothing"});
            }
        }
    }
    if (terms == 0) {
        warnings.push_back({0, "no location has a CONTENT: nothing will be marked"});
    }
    return warnings;
}
