// A small reading of CSS's tokens, enough to find every name a browser reads as a function
// or an at-rule: escapes are decoded in names ("u\72l(" is url), strings and comments are
// stepped over where a browser steps over them, so nothing hides a load from this reading.
#include "SafeStyle.h"

#include "base/AsciiCase.h"
#include "text/Utf8.h"

#include <cstdint>
#include <set>

namespace {

// Functions whose arguments name something to fetch.
const std::set<std::string> kLoadingFunctions = {
    "image-set",          "-webkit-image-set", "image",        "cross-fade",
    "-webkit-cross-fade", "element",           "-moz-element", "src"};
// At-rules that fetch: a style sheet, a font.
const std::set<std::string> kLoadingRules = {"import", "font-face"};

bool IsHexDigit(unsigned char c) {
    return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsNewline(unsigned char c) {
    return c == '\n' || c == '\r' || c == '\f';
}

bool IsSpace(unsigned char c) {
    return c == ' ' || c == '\t' || IsNewline(c);
}

bool IsNameByte(unsigned char c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '-' || c == '_' || c >= 0x80;
}

class StyleRewriter {
  public:
    explicit StyleRewriter(const std::string& css) : css(css) {}

    std::string Rewrite() {
        while (at < css.size()) {
            unsigned char c = Byte(at);
            if (c == '/' && Byte(at + 1) == '*') {
                SkipComment();
                out.push_back(' ');
            } else if (c == '"' || c == '\'') {
                size_t start = at;
                SkipString();
                Emit(start, at);
            } else if (css.compare(at, 4, "<!--") == 0) {
                at += 4;
            } else if (css.compare(at, 3, "-->") == 0) {
                at += 3;
            } else if (IsNameByte(c) || ValidEscape(at)) {
                Name();
            } else if (c == '@') {
                AtRule();
            } else {
                Emit(at, at + 1);
                ++at;
            }
        }
        return out;
    }

  private:
    unsigned char Byte(size_t i) const { return i < css.size() ? (unsigned char)css[i] : 0; }

    bool ValidEscape(size_t i) const {
        return Byte(i) == '\\' && i + 1 < css.size() && !IsNewline(Byte(i + 1));
    }

    // Copies css[from, to) with what could end the element or reach a terminal escaped.
    void Emit(size_t from, size_t to) {
        static const char hex[] = "0123456789abcdef";
        for (size_t i = from; i < to; ++i) {
            unsigned char c = Byte(i);
            // Inside svg the browser decodes references in a style before CSS reads it:
            // "u&#114;l(" would be url( there. An "&" that could begin one is escaped.
            bool reference = c == '&' && (Byte(i + 1) == '#' || IsAsciiLetter(Byte(i + 1)));
            if (c == '<' || reference || c == 0x7F || (c < 0x20 && !IsSpace(c))) {
                out.push_back('\\');
                if (c >= 0x10) {
                    out.push_back(hex[c >> 4]);
                }
                out.push_back(hex[c & 15]);
                out.push_back(' ');
            } else {
                out.push_back(char(c));
            }
        }
    }

    void SkipComment() {
        size_t end = css.find("*/", at + 2);
        at = end == std::string::npos ? css.size() : end + 2;
    }

    // At a quote: to past its closing quote, or to the newline that ends it unclosed.
    void SkipString() {
        unsigned char quote = Byte(at++);
        while (at < css.size()) {
            unsigned char c = Byte(at);
            if (c == quote) {
                ++at;
                return;
            }
            if (IsNewline(c)) {
                return;
            }
            at += c == '\\' ? 2 : 1;
        }
        at = css.size();
    }

    // At a valid escape: the code point it names; at moves past it.
    uint32_t ReadEscape() {
        ++at;
        if (!IsHexDigit(Byte(at))) {
            return Byte(at++);
        }
        uint32_t code = 0;
        for (int digits = 0; digits < 6 && IsHexDigit(Byte(at)); ++digits, ++at) {
            unsigned char c = Byte(at);
            code = code * 16 + uint32_t(IsAsciiDigit(c) ? c - '0' : AsciiLower(c) - 'a' + 10);
        }
        if (Byte(at) == '\r' && Byte(at + 1) == '\n') {
            at += 2;
        } else if (IsSpace(Byte(at))) {
            ++at;
        }
        return code;
    }

    // A name as the browser reads it: escapes decoded, ASCII letters in lower case.
    std::string ReadName() {
        std::string name;
        while (at < css.size()) {
            if (ValidEscape(at)) {
                uint32_t code = ReadEscape();
                if (code < 0x80) {
                    name.push_back(char(AsciiLower((unsigned char)code)));
                } else {
                    AppendUtf8(name, code);
                }
            } else if (IsNameByte(Byte(at))) {
                name.push_back(char(AsciiLower(Byte(at++))));
            } else {
                break;
            }
        }
        return name;
    }

    // From an opening bracket to past the one that closes it, over strings and comments.
    void SkipBlock() {
        int depth = 0;
        while (at < css.size()) {
            unsigned char c = Byte(at);
            if (c == '"' || c == '\'') {
                SkipString();
                continue;
            }
            if (c == '/' && Byte(at + 1) == '*') {
                SkipComment();
                continue;
            }
            if (ValidEscape(at)) {
                ReadEscape();
                continue;
            }
            ++at;
            if (c == '(' || c == '[' || c == '{') {
                ++depth;
            } else if ((c == ')' || c == ']' || c == '}') && --depth <= 0) {
                return;
            }
        }
    }

    // After "url": the whole call, kept only when it names a part of the page.
    void Url(size_t start) {
        size_t open = at;
        ++at;
        while (IsSpace(Byte(at))) {
            ++at;
        }
        unsigned char first = Byte(at);
        bool quoted = first == '"' || first == '\'';
        bool fragment = (quoted ? Byte(at + 1) : first) == '#';
        if (quoted) {
            at = open;
            SkipBlock();
        } else {
            // An unquoted URL ends at the first ")" that is not escaped, as a bad one does.
            while (at < css.size() && Byte(at) != ')') {
                at += ValidEscape(at) ? 2 : 1;
            }
            at = at < css.size() ? at + 1 : at;
        }
        if (fragment) {
            Emit(start, at);
        } else {
            out += "none";
        }
    }

    void Name() {
        size_t start = at;
        std::string name = ReadName();
        if (Byte(at) != '(') {
            Emit(start, at);
        } else if (name == "url") {
            Url(start);
        } else if (kLoadingFunctions.count(name) > 0) {
            SkipBlock();
            out += "none";
        } else {
            Emit(start, at);
        }
    }

    void AtRule() {
        size_t start = at++;
        std::string name = ReadName();
        if (kLoadingRules.count(name) == 0) {
            Emit(start, at);
            return;
        }
        // The rule goes to its ";" or through its block, as a browser reads its end.
        while (at < css.size()) {
            unsigned char c = Byte(at);
            if (c == ';') {
                ++at;
                return;
            }
            if (c == '{') {
                SkipBlock();
                return;
            }
            if (c == '}') {
                return; // the end of the block the rule stood in
            }
            if (c == '(' || c == '[') {
                SkipBlock();
            } else if (c == '"' || c == '\'') {
                SkipString();
            } else if (c == '/' && Byte(at + 1) == '*') {
                SkipComment();
            } else {
                at += ValidEscape(at) ? 2 : 1;
            }
        }
    }

    const std::string& css;
    size_t at = 0;
    std::string out;
};

} // namespace

std::string SafeStyle(const std::string& css) {
    return StyleRewriter(css).Rewrite();
}
