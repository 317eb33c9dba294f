// Plain text passes unchanged; HTML loses its tags, comments, scripts and styles, keeps
// one blank for each run of white space outside <pre>, and ends a line at block tags.
#include "TextExtractor.h"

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
    unsigned char byte;
};

// Windows-1252 bytes, the code page the engine's word rules are written for.
const NamedEntity kNamedEntities[] = {
    {"amp", '&'},     {"lt", '<'},      {"gt", '>'},      {"quot", '"'},   {"apos", '\''},
    {"nbsp", ' '},    {"copy", 0xA9},   {"reg", 0xAE},    {"lsquo", 0x91}, {"rsquo", 0x92},
    {"ldquo", 0x93},  {"rdquo", 0x94},  {"ndash", 0x96},  {"mdash", 0x97}, {"hellip", 0x85},
    {"eacute", 0xE9}, {"egrave", 0xE8}, {"agrave", 0xE0}, {"uuml", 0xFC},  {"ouml", 0xF6},
    {"auml", 0xE4},   {"szlig", 0xDF},  {"ccedil", 0xE7}, {"euro", 0x80},  {"middot", 0xB7},
};

struct CodePoint {
    unsigned long code;
    unsigned char byte;
};

const CodePoint kWindows1252Extras[] = {
    {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2013, 0x96},
    {0x2014, 0x97}, {0x2026, 0x85}, {0x20AC, 0x80}, {0x2022, 0x95}, {0x2122, 0x99},
};

// 0 when the entity is not one we know.
unsigned char DecodeEntity(const std::string& entity) {
    if (!entity.empty() && entity[0] == '#') {
        unsigned long code = 0;
        size_t i = 1;
        bool hex = entity.size() > 1 && (entity[1] == 'x' || entity[1] == 'X');
        if (hex) {
            i = 2;
        }
        if (i >= entity.size()) {
            return 0;
        }
        for (; i < entity.size(); ++i) {
            unsigned char c = (unsigned char)entity[i];
            unsigned digit;
            if (IsAsciiDigit(c)) {
                digit = c - '0';
            } else if (hex && Lower(c) >= 'a' && Lower(c) <= 'f') {
                digit = unsigned(Lower(c) - 'a' + 10);
            } else {
                return 0;
            }
            code = code * (hex ? 16 : 10) + digit;
            if (code > 0x10FFFF) {
                return '?';
            }
        }
        if (code == 0) {
            return 0;
        }
        if (code <= 0xFF) {
            return (unsigned char)code;
        }
        for (const CodePoint& extra : kWindows1252Extras) {
            if (extra.code == code) {
                return extra.byte;
            }
        }
        return '?';
    }
    for (const NamedEntity& named : kNamedEntities) {
        if (entity == named.name) {
            return named.byte;
        }
    }
    return 0;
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
    unsigned char decoded = terminated ? DecodeEntity(entity) : 0;
    if (decoded) {
        Put(decoded, out);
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
