// Plain text passes unchanged; HTML loses its tags, comments, scripts and styles, keeps
// one blank for each run of white space outside <pre>, and ends a line at block tags.
#include "TextExtractor.h"

#include "Windows1252.h"

#include <cstdint>
#include <cstring>

namespace {

char Lower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : char(c);
}

bool IsAsciiLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsAsciiDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool IsHtmlSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool EqualsIgnoringCase(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (Lower((unsigned char)a[i]) != Lower((unsigned char)b[i])) {
            return false;
        }
    }
    return true;
}

bool IsOneOf(const std::string& name, const char* const* names) {
    for (; *names; ++names) {
        if (name == *names) {
            return true;
        }
    }
    return false;
}

const char* const kBlockTags[] = {
    "address", "article", "aside",    "blockquote", "body",   "br",     "caption", "dd",   "div",
    "dl",      "dt",      "fieldset", "figcaption", "figure", "footer", "form",    "h1",   "h2",
    "h3",      "h4",      "h5",       "h6",         "header", "hr",     "li",      "main", "nav",
    "ol",      "p",       "section",  "table",      "tr",     "ul",     nullptr};
const char* const kCellTags[] = {"td", "th", nullptr};
const char* const kDroppedContentTags[] = {"script", "style", "title", nullptr};

struct NamedEntity {
    const char* name;
    uint32_t code;
};

const NamedEntity kNamedEntities[] = {
    {"amp", '&'},      {"lt", '<'},       {"gt", '>'},        {"quot", '"'},     {"apos", '\''},
    {"copy", 0xA9},    {"reg", 0xAE},     {"pound", 0xA3},    {"laquo", 0xAB},   {"raquo", 0xBB},
    {"deg", 0xB0},     {"middot", 0xB7},  {"times", 0xD7},    {"agrave", 0xE0},  {"auml", 0xE4},
    {"ccedil", 0xE7},  {"egrave", 0xE8},  {"eacute", 0xE9},   {"ouml", 0xF6},    {"uuml", 0xFC},
    {"szlig", 0xDF},   {"lsquo", 0x2018}, {"rsquo", 0x2019},  {"ldquo", 0x201C}, {"rdquo", 0x201D},
    {"ndash", 0x2013}, {"mdash", 0x2014}, {"hellip", 0x2026}, {"bull", 0x2022},  {"euro", 0x20AC},
    {"trade", 0x2122},
};

// The code point of an entity (without "&" and ";"), or 0 when it is not one we know.
uint32_t DecodeEntity(const std::string& entity) {
    if (entity.size() >= 2 && entity[0] == '#') {
        bool hex = entity[1] == 'x' || entity[1] == 'X';
        size_t i = hex ? 2 : 1;
        if (i >= entity.size()) {
            return 0;
        }
        uint32_t code = 0;
        for (; i < entity.size(); ++i) {
            unsigned char c = (unsigned char)entity[i];
            uint32_t digit;
            if (IsAsciiDigit(c)) {
                digit = c - '0';
            } else if (hex && Lower(c) >= 'a' && Lower(c) <= 'f') {
                digit = uint32_t(Lower(c) - 'a' + 10);
            } else {
                return 0;
            }
            code = code * (hex ? 16 : 10) + digit;
            if (code > 0x10FFFF) {
                return 0xFFFD;
            }
        }
        // As browsers read them: 128 to 159 name the characters of Windows-1252.
        return code >= 0x80 && code <= 0x9F ? Windows1252ToUnicode((unsigned char)code) : code;
    }
    for (const NamedEntity& named : kNamedEntities) {
        if (entity == named.name) {
            return named.code;
        }
    }
    return 0;
}

bool FindIgnoringCase(const char* text, size_t count, const char* wanted, size_t* at) {
    size_t n = std::strlen(wanted);
    for (size_t i = 0; i + n <= count; ++i) {
        if (EqualsIgnoringCase(text + i, wanted, n)) {
            *at = i + n;
            return true;
        }
    }
    return false;
}

} // namespace

DocumentFormat GuessDocumentFormat(const char* path, const char* firstBytes, size_t count) {
    if (path) {
        const char* name = path;
        for (const char* p = path; *p; ++p) {
            if (*p == '/' || *p == '\\') {
                name = p + 1;
            }
        }
        const char* dot = std::strrchr(name, '.');
        if (dot) {
            static const char* const htmlExtensions[] = {".htm", ".html", ".xhtml", ".shtml"};
            for (const char* ext : htmlExtensions) {
                if (std::strlen(dot) == std::strlen(ext) &&
                    EqualsIgnoringCase(dot, ext, std::strlen(ext))) {
                    return DocumentFormat::Html;
                }
            }
        }
    }
    size_t i = 0;
    if (count >= 3 && (unsigned char)firstBytes[0] == 0xEF &&
        (unsigned char)firstBytes[1] == 0xBB && (unsigned char)firstBytes[2] == 0xBF) {
        i = 3;
    }
    while (i < count && IsHtmlSpace((unsigned char)firstBytes[i])) {
        ++i;
    }
    static const char* const openings[] = {"<!doctype html", "<html"};
    for (const char* opening : openings) {
        size_t n = std::strlen(opening);
        if (count - i >= n && EqualsIgnoringCase(firstBytes + i, opening, n)) {
            return DocumentFormat::Html;
        }
    }
    return DocumentFormat::PlainText;
}

bool GuessUtf8(const char* firstBytes, size_t count) {
    size_t at;
    if (FindIgnoringCase(firstBytes, count, "charset=", &at)) {
        while (at < count &&
               (firstBytes[at] == '"' || firstBytes[at] == '\'' || firstBytes[at] == ' ')) {
            ++at;
        }
        return (count - at >= 5 && EqualsIgnoringCase(firstBytes + at, "utf-8", 5)) ||
               (count - at >= 4 && EqualsIgnoringCase(firstBytes + at, "utf8", 4));
    }
    bool high = false;
    for (size_t i = 0; i < count; ++i) {
        unsigned char c = (unsigned char)firstBytes[i];
        if (c < 0x80) {
            continue;
        }
        high = true;
        size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        if (n == 0 || c > 0xF4) {
            return false;
        }
        if (i + n > count) {
            break; // cut by the end of the block
        }
        for (size_t k = 1; k < n; ++k) {
            if (((unsigned char)firstBytes[i + k] & 0xC0) != 0x80) {
                return false;
            }
        }
        i += n - 1;
    }
    return high;
}

void TextExtractor::Feed(const char* data, size_t length, std::string& out) {
    if (format == DocumentFormat::PlainText) {
        out.append(data, length);
        return;
    }
    for (size_t i = 0; i < length; ++i) {
        FeedHtml((unsigned char)data[i], out);
    }
}

void TextExtractor::Finish(std::string& out) {
    if (format != DocumentFormat::Html) {
        return;
    }
    if (state == State::Entity) {
        FlushEntity(out, false);
    } else if (state == State::TagOpen) {
        TextByte('<', out);
    }
    state = State::Text;
}

void TextExtractor::Put(unsigned char c, std::string& out) {
    out.push_back(char(c));
    last = c;
}

void TextExtractor::LineBreak(std::string& out) {
    if (last != '\n') {
        Put('\n', out);
    }
}

void TextExtractor::TextByte(unsigned char c, std::string& out) {
    if (preDepth == 0 && IsHtmlSpace(c)) {
        if (last != ' ' && last != '\n') {
            Put(' ', out);
        }
        return;
    }
    Put(c, out);
}

void TextExtractor::FlushEntity(std::string& out, bool terminated) {
    uint32_t code = terminated ? DecodeEntity(entity) : 0;
    if (terminated && (code == 0xA0 || entity == "nbsp")) {
        // A blank that does not collapse; as a byte of its own it would join two words.
        Put(' ', out);
    } else if (code) {
        if (utf8) {
            std::string bytes;
            AppendUtf8(bytes, code);
            for (char c : bytes) {
                Put((unsigned char)c, out);
            }
        } else {
            int byte = UnicodeToWindows1252(code);
            Put(byte > 0 ? (unsigned char)byte : '?', out);
        }
    } else {
        Put('&', out);
        for (char c : entity) {
            Put((unsigned char)c, out);
        }
        if (terminated) {
            Put(';', out);
        }
    }
    entity.clear();
}

void TextExtractor::EndTag(std::string& out) {
    state = State::Text;
    if (!endTagSeen && IsOneOf(tagName, kDroppedContentTags)) {
        state = State::RawText;
        rawEnd = "</" + tagName;
        rawMatched = 0;
        return;
    }
    if (tagName == "pre") {
        if (endTagSeen) {
            preDepth = preDepth > 0 ? preDepth - 1 : 0;
        } else {
            ++preDepth;
        }
        LineBreak(out);
    } else if (IsOneOf(tagName, kBlockTags)) {
        LineBreak(out);
    } else if (IsOneOf(tagName, kCellTags)) {
        TextByte(' ', out);
    }
}

void TextExtractor::FeedHtml(unsigned char c, std::string& out) {
    switch (state) {
    case State::Text:
        if (c == '<') {
            state = State::TagOpen;
        } else if (c == '&') {
            entity.clear();
            state = State::Entity;
        } else {
            TextByte(c, out);
        }
        return;
    case State::TagOpen:
        if (IsAsciiLetter(c)) {
            tagName.assign(1, Lower(c));
            endTagSeen = false;
            state = State::TagName;
        } else if (c == '/') {
            tagName.clear();
            endTagSeen = true;
            state = State::TagName;
        } else if (c == '!') {
            dashes = 0;
            state = State::MarkupOpen;
        } else if (c == '?') {
            state = State::Declaration;
        } else {
            // "a < b": the "<" was text.
            TextByte('<', out);
            state = State::Text;
            FeedHtml(c, out);
        }
        return;
    case State::TagName:
        if (IsAsciiLetter(c) || IsAsciiDigit(c)) {
            if (tagName.size() < 15) {
                tagName.push_back(Lower(c));
            }
        } else if (c == '>') {
            EndTag(out);
        } else {
            state = State::TagBody;
        }
        return;
    case State::TagBody:
        if (c == '"' || c == '\'') {
            quote = char(c);
            state = State::TagQuote;
        } else if (c == '>') {
            EndTag(out);
        }
        return;
    case State::TagQuote:
        if (c == (unsigned char)quote) {
            state = State::TagBody;
        }
        return;
    case State::MarkupOpen:
        if (c == '-') {
            if (++dashes == 2) {
                dashes = 0;
                state = State::Comment;
            }
        } else if (c == '>') {
            state = State::Text;
        } else {
            state = State::Declaration;
        }
        return;
    case State::Comment:
        if (c == '-') {
            ++dashes;
        } else if (c == '>' && dashes >= 2) {
            state = State::Text;
        } else {
            dashes = 0;
        }
        return;
    case State::Declaration:
        if (c == '>') {
            state = State::Text;
        }
        return;
    case State::RawText:
        if (Lower(c) == rawEnd[rawMatched]) {
            if (++rawMatched == rawEnd.size()) {
                tagName = rawEnd.substr(2);
                endTagSeen = true;
                state = State::TagBody;
            }
        } else {
            rawMatched = (c == '<') ? 1 : 0;
        }
        return;
    case State::Entity:
        if (c == ';') {
            FlushEntity(out, true);
            state = State::Text;
        } else if ((IsAsciiLetter(c) || IsAsciiDigit(c) || (c == '#' && entity.empty())) &&
                   entity.size() < 12) {
            entity.push_back(char(c));
        } else {
            FlushEntity(out, false);
            state = State::Text;
            FeedHtml(c, out);
        }
        return;
    }
}
