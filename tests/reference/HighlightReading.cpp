// The highlight-file format read as its rules state it: characters with escapes and dropped
// declarations, tokens, attribute values and text runs; the head, the body and its highlights
// kept in file order; then the questions the open command asks of them.
#include "reference/HighlightReading.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace reference {

namespace {

constexpr char kKeptAttributeNames[][13] = {"HREF",    "BYTETEMPLATE", "TITLE",    "NAME",
                                            "CONTENT", "UNITS",        "WEIGHT",   "PAGE",
                                            "MARKER",  "POSITION",     "INSTANCE", "LENGTH"};
constexpr char kItemTags[][11] = {"<LINK", "<META", "<FIELD", "<LOCATION", "<HIGHLIGHT", "<BODY"};

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool BeginsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[i]) != Lower(prefix[i])) {
            return false;
        }
    }
    return true;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && BeginsWithIgnoringCase(a, b);
}

template <size_t N, size_t M> bool IsOneOf(const std::string& name, const char (&table)[N][M]) {
    for (const char* entry : table) {
        if (EqualIgnoringCase(name, entry)) {
            return true;
        }
    }
    return false;
}

bool IsLetter(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsWhiteSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// The bytes the stream delivers from the file.
std::string InTextMode(const std::string& file) {
    std::string data;
    for (size_t i = 0; i < file.size() && file[i] != '\x1A'; ++i) {
        if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') {
            continue;
        }
        data += file[i];
    }
    return data;
}

using Value = std::optional<std::string>; // none: the end of input cut it off

struct Attribute {
    std::string name;
    Value value;
};

struct Item {
    std::string name;
    std::vector<Attribute> attributes; // file order
};

struct Element {
    std::vector<Item> items;       // file order
    std::vector<Element> children; // file order; only a body has any
};

// The value of the attribute written last under exactly that name, and whether there is one.
const Attribute* LastAttribute(const Item& item, const char* name) {
    for (auto attribute = item.attributes.rbegin(); attribute != item.attributes.rend();
         ++attribute) {
        if (attribute->name == name) {
            return &*attribute;
        }
    }
    return nullptr;
}

// An INSTANCE as atoi reads it, without its wrapping: white space, a sign, then digits,
// none of them reading as 0; beyond the range of interest a number stays out of it.
int64_t InstanceValue(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{1} << 40);
    }
    return negative ? -value : value;
}

class Reader {
  public:
    explicit Reader(std::string data) : data(std::move(data)) {}

    HighlightReading Read() {
        HighlightReading reading;
        std::optional<std::string> token = NextToken();
        if (!token || !EqualIgnoringCase(*token, "<XML>")) {
            return reading;
        }
        reading.isHighlightFile = true;
        std::optional<Element> head, body;
        while ((token = NextToken()) && !EqualIgnoringCase(*token, "</XML>")) {
            if (EqualIgnoringCase(*token, "<HEAD>")) {
                head = ReadElement(*token);
            } else if (BeginsWithIgnoringCase(*token, "<BODY")) {
                body = ReadElement(*token);
                NoteContents(*body, reading.contents);
            } else if (token->empty()) {
                GetChar(); // the double quote that ended it, which would end every token
            }
        }
        if (body) {
            TakeTerms(*body, reading.additions);
        }
        if (head) {
            TakeHref(*head, reading);
        }
        return reading;
    }

  private:
    bool ReadByte(unsigned char& byte) {
        if (at == data.size()) {
            return false;
        }
        byte = static_cast<unsigned char>(data[at++]);
        return true;
    }

    // 0 at the end of input, which a zero byte also reads as.
    int GetChar() {
        for (;;) {
            if (pushBack) {
                return std::exchange(pushBack, 0);
            }
            if (lookAhead) {
                return std::exchange(lookAhead, 0);
            }
            unsigned char byte;
            if (!ReadByte(byte)) {
                return 0;
            }
            if (byte == '\\') {
                return ReadByte(byte) ? byte : 0;
            }
            if (byte != '<') {
                return byte;
            }
            unsigned char next;
            if (!ReadByte(next)) {
                return '<';
            }
            if (next != '!') {
                lookAhead = next;
                return '<';
            }
            SkipDeclaration();
        }
    }

    // Straight from the stream: no slots, no escapes, only a backslash keeps a ">" going.
    void SkipDeclaration() {
        unsigned char byte;
        unsigned char previous = 0;
        while (ReadByte(byte)) {
            if (byte == '>' && previous != '\\') {
                return;
            }
            previous = byte;
        }
    }

    void SkipWhiteSpace() {
        int c;
        do {
            c = GetChar();
        } while (IsWhiteSpace(c));
        pushBack = c;
    }

    std::optional<std::string> NextToken() {
        SkipWhiteSpace();
        std::string token;
        for (;;) {
            const int c = GetChar();
            if (c == 0) {
                return std::nullopt;
            }
            if (c == '"') {
                pushBack = c;
                return token;
            }
            if (IsLetter(c) || c == '<' || c == '/' || c == '>') {
                if (token.size() < kTokenCharacters || c == '>') {
                    token += static_cast<char>(c);
                }
                if (c != '>') {
                    continue;
                }
            } else if (c == '=') {
                // Before any token character the engine drops it rather than read it forever.
                if (!token.empty()) {
                    pushBack = c;
                }
            } else if (c == '\n') {
                SkipWhiteSpace();
            }
            if (!token.empty()) {
                return token;
            }
        }
    }

    Value ReadAttributeValue() {
        SkipWhiteSpace();
        int c;
        do {
            c = GetChar();
            if (c == 0) {
                return std::nullopt;
            }
        } while (c != '=');
        SkipWhiteSpace();
        std::string value;
        bool quoted = false;
        for (;;) {
            c = GetChar();
            if (c == 0) {
                return std::nullopt;
            }
            if (quoted) {
                if (c == '"') {
                    return value;
                }
            } else if (c == '"') {
                quoted = true;
                value.clear();
                continue;
            } else if (c == '\n' || c == ' ') {
                return value;
            } else if (c == '<' || c == '>') {
                pushBack = c;
                return value;
            }
            if (value.size() < kValueCharacters) {
                value += static_cast<char>(c);
            }
        }
    }

    void SkipTextRun() {
        int c = GetChar();
        if (c == '"') {
            while ((c = GetChar()) != '"') {
                if (c == 0) {
                    return;
                }
            }
            return;
        }
        for (;; c = GetChar()) {
            if (c == 0) {
                return;
            }
            if (c == '<') {
                pushBack = c;
                return;
            }
        }
    }

    // Name and value pairs up to the lone ">" of an opening tag.
    std::vector<Attribute> ReadAttributes() {
        std::vector<Attribute> attributes;
        for (;;) {
            std::optional<std::string> name = NextToken();
            if (!name || BeginsWithIgnoringCase(*name, ">")) {
                return attributes;
            }
            Value value = ReadAttributeValue();
            if (IsOneOf(*name, kKeptAttributeNames) && attributes.size() < kListEntries) {
                attributes.push_back({*name, value});
            }
        }
    }

    Element ReadElement(const std::string& name) {
        const bool closed = !name.empty() && name.back() == '>';
        if (!closed) {
            ReadAttributes(); // an element's own attributes are never asked for
        }
        // As its closing token reads: "</" and the name's letters, cut as a token is, and ">".
        std::string letters = name.size() > 1 ? name.substr(1, name.size() - (closed ? 2 : 1)) : "";
        letters.resize(std::min(letters.size(), kTokenCharacters - 2));
        const std::string endTag = "</" + letters + ">";
        const bool isBody = BeginsWithIgnoringCase(name, "<BODY");
        Element element;
        for (;;) {
            std::optional<std::string> token = NextToken();
            if (!token || BeginsWithIgnoringCase(*token, endTag)) {
                return element;
            }
            if (isBody && BeginsWithIgnoringCase(*token, "<HIGHLIGHT")) {
                Element child = ReadElement(*token);
                if (element.children.size() < kListEntries) {
                    element.children.push_back(std::move(child));
                }
            } else if (IsOneOf(*token, kItemTags)) {
                Item item{*token, ReadAttributes()};
                if (element.items.size() < kListEntries) {
                    element.items.push_back(std::move(item));
                }
            } else {
                SkipTextRun();
            }
        }
    }

    static void NoteContents(const Element& body, std::set<std::string>& contents) {
        for (const Element& highlight : body.children) {
            for (const Item& item : highlight.items) {
                if (item.name == "<LOCATION") {
                    for (const Attribute& attribute : item.attributes) {
                        if (attribute.name == "CONTENT" && attribute.value) {
                            contents.insert(*attribute.value);
                        }
                    }
                }
            }
        }
    }

    // Names are asked for exactly, in upper case; a missing or empty INSTANCE is -1. A number
    // is read as atoi reads it, and one that is neither -1 nor 0 to 32,767 adds nothing.
    static void TakeTerms(const Element& body, std::vector<TermAddition>& additions) {
        for (const Element& highlight : body.children) {
            for (const Item& item : highlight.items) {
                if (item.name != "<LOCATION") {
                    continue;
                }
                const Attribute* content = LastAttribute(item, "CONTENT");
                if (!content || !content->value) {
                    continue;
                }
                const Attribute* instance = LastAttribute(item, "INSTANCE");
                int64_t number = -1;
                if (instance && instance->value && !instance->value->empty()) {
                    number = InstanceValue(*instance->value);
                }
                if (number >= -1 && number <= kLargestInstance) {
                    additions.push_back({*content->value, static_cast<int32_t>(number)});
                }
            }
        }
    }

    // The link written last that has an HREF, and its HREF written last.
    static void TakeHref(const Element& head, HighlightReading& reading) {
        for (auto item = head.items.rbegin(); item != head.items.rend(); ++item) {
            if (item->name != "<LINK") {
                continue;
            }
            if (const Attribute* href = LastAttribute(*item, "HREF")) {
                reading.hasHref = href->value.has_value();
                reading.href = href->value.value_or("");
                return;
            }
        }
    }

    std::string data;
    size_t at = 0;
    int pushBack = 0;  // 0: empty
    int lookAhead = 0; // the byte after a "<"; 0: empty
};

} // namespace

bool HighlightReading::Opens(size_t documentPathCapacity) const {
    return !isHighlightFile || (hasHref && href.size() < documentPathCapacity);
}

HighlightReading ReadHighlightFile(const std::string& fileBytes) {
    return Reader(InTextMode(fileBytes)).Read();
}

} // namespace reference
