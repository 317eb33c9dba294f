// What of an untrusted HTML document may stand in a page hitview writes: none of its scripts,
// event handlers, frames, plug-ins or loads, no link that leaves the opened page a hold on
// this one, and nothing that takes the place of the page's own find bar and marks.
#pragma once

#include <cstddef>
#include <string>

class HtmlTagReader;

enum class ElementRule {
    Keep,
    DropTag,      // the tag goes, what it holds stays (the fallback content of an object)
    DropElement,  // the tag and all it holds
    Preformatted, // shown as written (textarea, xmp): written as a <pre> so marks can stand in it
};

// name: lower case, as HtmlTagReader::Name gives it.
ElementRule RuleForElement(const std::string& name);

// What an attribute value says once its character references are decoded as a browser
// decodes them in attributes (a legacy name followed by "=" or a letter stays as written).
std::string DecodeAttributeValue(const char* value, size_t length);

// The scheme of a URL as a browser reads it ("javascript" for " java\tscript:x"), "//" for
// a URL naming another host, or "" for a URL relative to the page.
std::string UrlScheme(const std::string& url);

// Writes the tag of length bytes at tag (from "<" to ">") again, with only what may stay:
// the name in lower case, then each attribute that may stay, once, its value in double
// quotes; a style as SafeStyle writes it; a link's rel without "opener", and with
// "noopener noreferrer" when it names a target. Answers false when the tag itself goes (a
// meta refresh or another http-equiv).
// reader has read the tag with its attributes kept.
bool WriteSafeTag(std::string& out, const char* tag, size_t length, const HtmlTagReader& reader);

// The ids, classes and attribute names the page's own find bar and marks use start so; the
// document's own are dropped, so that it can neither hide nor forge them.
extern const char kPageNamePrefix[]; // "hitview-"
// The element each piece of a hit stands in; the document's own tags of that name go.
extern const char kMarkElement[]; // "h-m"
