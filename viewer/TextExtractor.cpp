// Plain text passes unchanged; HTML loses its tags, comments, scripts and styles, keeps
// one blank for each run of white space outside <pre>, and ends a line at block tags.
#include "TextExtractor.h"

#include "HtmlEntities.h"
#include "Windows1252.h"
#include "base/AsciiCase.h"
#include "base/Utf8.h"

#include <cstdint>
#include <cstring>

namespace {

char Lower(unsigned char c) {
    return char(AsciiLower(c));
}

bool IsHtmlSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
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

// Folds c, the next digit of the number a numeric reference in entity holds, into it without
// lengthening it, when it can: a leading zero changes nothing, and past eight digits the
// number is beyond Unicode whatever follows. Keeps the held-back text short however long
// the number is written; answers whether c was folded.
bool FoldedDigit(std::string& entity, unsigned char c) {
    if (entity.empty() || entity[0] != '#') {
        return false;
    }
    bool hex = entity.size() >= 2 && (entity[1] == 'x' || entity[1] == 'X');
    auto isDigit = [hex](unsigned char d) {
        return IsAsciiDigit(d) || (hex && ((d | 0x20) >= 'a' && (d | 0x20) <= 'f'));
    };
    size_t digitsStart = hex ? 2 : 1;
    if (!isDigit(c)) {
        return false;
    }
    for (size_t i = digitsStart; i < entity.size(); ++i) {
        if (!isDigit((unsigned char)entity[i])) {
            return false;
        }
    }
    size_t digits = entity.size() - digitsStart;
    if (digits == 1 && entity[digitsStart] == '0') {
        entity[digitsStart] = char(c);
        return true;
    }
    return digits >= 8;
}

bool FindIgnoringCase(const char* text, size_t count, const char* wanted, size_t* at) {
    size_t n = std::strlen(wanted);
    for (size_t i = 0; i + n <= count; ++i) {
        if (EqualNoCase(text + i, wanted, n)) {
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
                if (EqualNoCase(dot, ext)) {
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
        if (count - i >= n && EqualNoCase(firstBytes + i, opening, n)) {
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
        return (count - at >= 5 && EqualNoCase(firstBytes + at, "utf-8", 5)) ||
               (count - at >= 4 && EqualNoCase(firstBytes + at, "utf8", 4));
    }
    bool high = false;
    for (size_t i = 0; i < count && !high; ++i) {
        high = (unsigned char)firstBytes[i] >= 0x80;
    }
    // The block may end inside a character.
    return high && IsValidUtf8(firstBytes, count, true);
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
        FlushEntity(out);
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

void TextExtractor::FlushEntity(std::string& out) {
    CharacterReference reference;
    size_t used = MatchCharacterReference(entity.data(), entity.size(), &reference);
    if (used == 0) {
        Put('&', out);
    } else if (reference.count == 1 && reference.codes[0] == 0xA0) {
        // A blank that does not collapse; as a byte of its own it would join two words.
        Put(' ', out);
    } else if (utf8) {
        std::string bytes;
        for (int i = 0; i < reference.count; ++i) {
            AppendUtf8(bytes, reference.codes[i]);
        }
        for (char c : bytes) {
            TextByte((unsigned char)c, out);
        }
    } else {
        int bytes[2];
        bool held = true;
        for (int i = 0; i < reference.count; ++i) {
            bytes[i] = UnicodeToWindows1252(reference.codes[i]);
            held = held && bytes[i] >= 0;
        }
        // One '?' for a character the page lacks: a delimiter like "&" and ";", but it
        // leaves no word of the reference's name in the text.
        for (int i = 0; held && i < reference.count; ++i) {
            TextByte((unsigned char)bytes[i], out);
        }
        if (!held) {
            Put('?', out);
        }
    }
    for (size_t i = used; i < entity.size(); ++i) {
        TextByte((unsigned char)entity[i], out);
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
            entity.push_back(';');
            FlushEntity(out);
            state = State::Text;
        } else if (IsAsciiLetter(c) || IsAsciiDigit(c) || (c == '#' && entity.empty())) {
            if (!FoldedDigit(entity, c)) {
                entity.push_back(char(c));
            }
            // No reference is longer: what follows is text.
            if (entity.size() == kLongestNamedReference) {
                FlushEntity(out);
                state = State::Text;
            }
        } else {
            FlushEntity(out);
            state = State::Text;
            FeedHtml(c, out);
        }
        return;
    }
}
