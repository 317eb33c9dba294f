// What an HTML element's own attributes say of whether its text is seen: the hidden attribute,
// and an inline style's display and visibility. Style sheets are not read: only what the
// element carries with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A range of the document text, in bytes: [start, end).
struct TextRange {
    int64_t start;
    int64_t end;
};

enum class StyleVisibility { Inherited, Visible, Hidden };

struct ElementHiding {
    bool displayNone = false; // hides it and all it holds, whatever they say
    StyleVisibility visibility = StyleVisibility::Inherited;
};

// The declarations of a style attribute's value, as written in the tag; the last of
// each property wins, as in a browser, and a value it cannot read leaves the property unset.
void ReadInlineStyle(const char* style, size_t length, ElementHiding& hiding);

// CSS's white space, and text without it at either end.
bool IsCssSpace(char c);
std::string TrimmedCss(const std::string& text);
