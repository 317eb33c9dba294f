// A style attribute read as far as hiding goes: "property: value [!important]" declarations
// split at ";", names and keywords in any case, comments left out.
#include "HiddenText.h"

#include "base/AsciiCase.h"

#include <string>

bool IsCssSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Both scans stop where they meet, so text of nothing but white space comes back empty.
std::string TrimmedCss(const std::string& text) {
    size_t first = 0;
    size_t end = text.size();
    while (first < end && IsCssSpace(text[first])) {
        ++first;
    }
    while (end > first && IsCssSpace(text[end - 1])) {
        --end;
    }
    return text.substr(first, end - first);
}

namespace {

// The value without a trailing "!important", lower case.
std::string Keyword(const std::string& value) {
    std::string lower;
    for (char c : value) {
        lower.push_back(char(AsciiLower((unsigned char)c)));
    }
    size_t bang = lower.find('!');
    // What follows the "!" is trimmed before the comparison, so "none ! important" also becomes
    // "none"; with any other tail the value stays whole.
    if (bang != std::string::npos && TrimmedCss(lower.substr(bang + 1)) == "important") {
        lower.resize(bang);
    }
    return TrimmedCss(lower);
}

void Declare(const std::string& declaration, ElementHiding& hiding) {
    size_t colon = declaration.find(':');
    if (colon == std::string::npos) {
        return;
    }
    std::string property = Keyword(declaration.substr(0, colon));
    std::string value = Keyword(declaration.substr(colon + 1));
    if (property == "display") {
        // An empty value, as in "display:", leaves what an earlier declaration decided.
        if (!value.empty()) {
            hiding.displayNone = value == "none";
        }
    } else if (property == "visibility") {
        if (value == "hidden" || value == "collapse") {
            hiding.visibility = StyleVisibility::Hidden;
        } else if (value == "visible" || value == "initial") {
            hiding.visibility = StyleVisibility::Visible;
        } else if (value == "inherit" || value == "unset" || value == "revert") {
            hiding.visibility = StyleVisibility::Inherited;
        }
    }
}

} // namespace

// Only the properties that are declared get overwritten; the rest of hiding stays as the caller
// passed it, which lets StyleSheets::Apply run rule after rule over one object.
void ReadInlineStyle(const char* style, size_t length, ElementHiding& hiding) {
    std::string declaration;
    for (size_t i = 0; i < length; ++i) {
        if (style[i] == '/' && i + 1 < length && style[i + 1] == '*') {
            size_t close = std::string(style + i + 2, length - i - 2).find("*/");
            i = close == std::string::npos ? length : i + 2 + close + 1;
            continue;
        }
        if (style[i] == ';') {
            Declare(declaration, hiding);
            declaration.clear();
        } else {
            declaration.push_back(style[i]);
        }
    }
    // The last declaration needs no ";". After a closing ";" the text is empty, has no colon, and
    // Declare ignores it.
    Declare(declaration, hiding);
}
