// A tag is written again from what the browser will read in it, never copied: an attribute
// is judged by its decoded value, and what is written back is quoted so that it cannot be
// read another way.
#include "SafeMarkup.h"

#include "SafeStyle.h"
#include "base/AsciiCase.h"
#include "viewer/HtmlEntities.h"
#include "viewer/HtmlTagReader.h"
#include "text/Utf8.h"

#include <cstring>
#include <string>
#include <unordered_set>

const char kPageNamePrefix[] = "hitview-";
const char kMarkElement[] = "h-m";

namespace {

bool IsOneOf(const std::string& name, const char* const* names) {
    for (; *names; ++names) {
        if (name == *names) {
            return true;
        }
    }
    return false;
}

bool IsAsciiAlnum(unsigned char c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c);
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Scripts and what holds them, frames, and what loads a plug-in or moves the page's base.
const char* const kDroppedElements[] = {"script",  "noscript", "template", "iframe",
                                        "noembed", "noframes", nullptr};
// A link element only ever loads (a style sheet, an icon, a preload); the page's own mark
// element is the page's alone.
const char* const kDroppedTags[] = {"frame",  "frameset", "object",     "embed",
                                    "applet", "param",    "base",       "fencedframe",
                                    "portal", "link",     kMarkElement, nullptr};
const char* const kPreformattedElements[] = {"textarea", "xmp", "plaintext", nullptr};

// Attributes whose value the browser loads: kept only for a part of the page ("#id") or data
// held in the value itself. On a file: page a URL relative to it may reach any local file.
const char* const kLoadingAttributes[] = {
    "src",        "srcset",   "imagesrcset", "href",    "xlink:href", "poster",
    "background", "data",     "codebase",    "archive", "manifest",   "lowsrc",
    "dynsrc",     "longdesc", "classid",     "icon",    "profile",    nullptr};
// Dropped whatever their value: they send the page elsewhere or write a document of their own.
const char* const kDroppedAttributes[] = {"ping",
                                          "srcdoc",
                                          "action",
                                          "formaction",
                                          "xml:base",
                                          "attributionsrc",
                                          "autofocus",
                                          "contenteditable",
                                          "http-equiv",
                                          "nonce",
                                          "popover",
                                          "popovertarget",
                                          "popovertargetaction",
                                          "command",
                                          "commandfor",
                                          "inert",
                                          nullptr};
// SVG's presentation attributes that CSS reads a url() or an image from.
const char* const kCssUrlAttributes[] = {"fill",       "stroke", "filter",        "clip-path",
                                         "mask",       "marker", "marker-start",  "marker-mid",
                                         "marker-end", "cursor", "color-profile", nullptr};
// An SVG animation's values for the attribute it names (a list parted by ";"): an href's too.
const char* const kAnimationElements[] = {"animate",          "set",          "animatemotion",
                                          "animatetransform", "animatecolor", nullptr};
const char* const kAnimationValues[] = {"to", "from", "by", "values", nullptr};
// What a link may lead to.
const char* const kLinkSchemes[] = {"",    "//",   "http", "https", "mailto", "ftp",
                                    "tel", "news", "file", "irc",   nullptr};

bool IsNameByte(unsigned char c) {
    return IsAsciiAlnum(c) || c == '-' || c == '_' || c == ':' || c == '.';
}

std::string LowerName(const char* bytes, size_t length) {
    std::string name;
    for (size_t i = 0; i < length; ++i) {
        if (!IsNameByte((unsigned char)bytes[i])) {
            return std::string();
        }
        name.push_back(char(AsciiLower((unsigned char)bytes[i])));
    }
    return name;
}

// A value CSS reads that loads nothing: as SafeStyle would write it.
bool CssLoadsNothing(const std::string& value) {
    return SafeStyle(value) == value;
}

// A URL that fetches nothing: a part of the page, or data held in the URL itself.
bool LoadsNothing(const std::string& url) {
    size_t begin = url.find_first_not_of(" \t\n\f\r");
    return (begin != std::string::npos && url[begin] == '#') || UrlScheme(url) == "data";
}

// values: an animation's list parted by ";"; href: it animates an attribute that loads.
bool AnimatesWithoutLoads(const std::string& values, bool href) {
    size_t start = 0;
    while (start <= values.size()) {
        size_t end = values.find(';', start);
        std::string value = values.substr(start, end == std::string::npos ? end : end - start);
        bool safe = href ? LoadsNothing(value) : UrlScheme(value).empty() && CssLoadsNothing(value);
        if (!safe) {
            return false;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return true;
}

bool MayStay(const std::string& element, const std::string& name, const std::string& value,
             bool animatesLoad) {
    if (name.empty() || StartsWith(name, "on") || StartsWith(name, "data-hitview") ||
        IsOneOf(name, kDroppedAttributes)) {
        return false;
    }
    std::string scheme = UrlScheme(value);
    if (scheme == "javascript" || scheme == "vbscript") {
        return false;
    }
    if (name == "id" && StartsWith(value, kPageNamePrefix)) {
        return false;
    }
    bool link = element == "a" || element == "area";
    if (link && name == "href") {
        return IsOneOf(scheme, kLinkSchemes);
    }
    if (name == "srcset" || name == "imagesrcset") {
        return false; // each of its candidates a load
    }
    if (IsOneOf(name, kLoadingAttributes)) {
        return LoadsNothing(value);
    }
    if (IsOneOf(name, kCssUrlAttributes)) {
        return CssLoadsNothing(value);
    }
    if (IsOneOf(element, kAnimationElements) && IsOneOf(name, kAnimationValues)) {
        return AnimatesWithoutLoads(value, animatesLoad);
    }
    return true;
}

// The class value without the page's own class names.
std::string OwnClasses(const std::string& value) {
    std::string kept;
    size_t i = 0;
    while (i < value.size()) {
        size_t end = value.find_first_of(" \t\n\f\r", i);
        if (end == std::string::npos) {
            end = value.size();
        }
        std::string token = value.substr(i, end - i);
        if (!token.empty() && !StartsWith(token, kPageNamePrefix)) {
            kept += (kept.empty() ? "" : " ") + token;
        }
        i = end + 1;
    }
    return kept;
}

// A control character as a reference: the browser reads the same, a terminal nothing.
bool AppendControl(std::string& out, char c) {
    unsigned char u = (unsigned char)c;
    if ((u >= 0x20 && u != 0x7F) || u == '\t' || u == '\n' || u == '\r' || u == '\f') {
        return false;
    }
    out += "&#" + std::to_string(unsigned(u)) + ";";
    return true;
}

void WriteQuoted(std::string& out, const std::string& value) {
    out.push_back('"');
    for (char c : value) {
        if (c == '"') {
            out += "&quot;";
        } else if (!AppendControl(out, c)) {
            out.push_back(c);
        }
    }
    out.push_back('"');
}

// A value decoded already, written so that it reads back the same.
void WriteQuotedText(std::string& out, const std::string& value) {
    out.push_back('"');
    for (char c : value) {
        if (c == '"') {
            out += "&quot;";
        } else if (c == '&') {
            out += "&amp;";
        } else if (!AppendControl(out, c)) {
            out.push_back(c);
        }
    }
    out.push_back('"');
}

} // namespace

ElementRule RuleForElement(const std::string& name) {
    if (IsOneOf(name, kDroppedElements)) {
        return ElementRule::DropElement;
    }
    if (IsOneOf(name, kDroppedTags) || StartsWith(name, kPageNamePrefix)) {
        return ElementRule::DropTag;
    }
    if (IsOneOf(name, kPreformattedElements)) {
        return ElementRule::Preformatted;
    }
    return ElementRule::Keep;
}

std::string DecodeAttributeValue(const char* value, size_t length) {
    std::string decoded;
    size_t i = 0;
    while (i < length) {
        if (value[i] != '&') {
            decoded.push_back(value[i++]);
            continue;
        }
        size_t start = i + 1;
        size_t end = start;
        while (end < length && end - start < kLongestNamedReference &&
               (IsAsciiAlnum((unsigned char)value[end]) || (end == start && value[end] == '#'))) {
            ++end;
        }
        if (end < length && value[end] == ';' && end - start < kLongestNamedReference) {
            ++end;
        }
        CharacterReference reference;
        size_t used = MatchCharacterReference(value + start, end - start, &reference);
        bool legacyBeforeName =
            used > 0 && value[start] != '#' && value[start + used - 1] != ';' &&
            start + used < length &&
            (value[start + used] == '=' || IsAsciiAlnum((unsigned char)value[start + used]));
        if (used == 0 || legacyBeforeName) {
            decoded.push_back('&');
            ++i;
            continue;
        }
        for (int k = 0; k < reference.count; ++k) {
            AppendUtf8(decoded, reference.codes[k]);
        }
        i = start + used;
    }
    return decoded;
}

std::string UrlScheme(const std::string& url) {
    std::string cleaned;
    for (char c : url) {
        if (c != '\t' && c != '\n' && c != '\r') {
            cleaned.push_back(c);
        }
    }
    size_t begin = 0;
    while (begin < cleaned.size() && (unsigned char)cleaned[begin] <= 0x20) {
        ++begin;
    }
    auto slash = [&](size_t i) {
        return i < cleaned.size() && (cleaned[i] == '/' || cleaned[i] == '\\');
    };
    if (slash(begin) && slash(begin + 1)) {
        return "//";
    }
    if (begin == cleaned.size() || !IsAsciiLetter((unsigned char)cleaned[begin])) {
        return std::string();
    }
    size_t end = begin + 1;
    while (end < cleaned.size() &&
           (IsAsciiAlnum((unsigned char)cleaned[end]) || cleaned[end] == '+' ||
            cleaned[end] == '-' || cleaned[end] == '.')) {
        ++end;
    }
    if (end == cleaned.size() || cleaned[end] != ':') {
        return std::string();
    }
    std::string scheme;
    for (size_t i = begin; i < end; ++i) {
        scheme.push_back(char(AsciiLower((unsigned char)cleaned[i])));
    }
    return scheme;
}

namespace {

// The rel of a link that may open another tab or window: never with a hold on this page.
std::string LinkRel(const std::string& value, bool target) {
    std::string kept;
    bool noopener = false;
    bool noreferrer = false;
    size_t i = 0;
    while (i < value.size()) {
        size_t end = value.find_first_of(" \t\n\f\r", i);
        if (end == std::string::npos) {
            end = value.size();
        }
        std::string token = LowerName(value.data() + i, end - i);
        if (!token.empty() && token != "opener") {
            noopener = noopener || token == "noopener";
            noreferrer = noreferrer || token == "noreferrer";
            kept += (kept.empty() ? "" : " ") + token;
        }
        i = end + 1;
    }
    if (target && !noopener) {
        kept += kept.empty() ? "noopener" : " noopener";
    }
    if (target && !noreferrer) {
        kept += " noreferrer";
    }
    return kept;
}

// What an animation element's attributeName says, in lower case.
std::string AnimatedAttribute(const char* bytes, const HtmlTagReader& reader) {
    for (const HtmlAttributeSpan& span : reader.Attributes()) {
        if (LowerName(bytes + span.nameStart, span.nameEnd - span.nameStart) == "attributename") {
            std::string value =
                DecodeAttributeValue(bytes + span.valueStart, span.valueEnd - span.valueStart);
            for (char& c : value) {
                c = char(AsciiLower((unsigned char)c));
            }
            return value;
        }
    }
    return std::string();
}

} // namespace

bool WriteSafeTag(std::string& out, const char* tag, size_t length, const HtmlTagReader& reader) {
    size_t begin = reader.EndTag() ? 2 : 1;
    if (length < begin) {
        return false;
    }
    const char* bytes = tag + begin;
    std::string element = LowerName(bytes, reader.NameLength());
    if (element.empty()) {
        return false;
    }
    if (reader.EndTag()) {
        out += "</" + element + ">";
        return true;
    }
    bool animatesLoad = false;
    if (IsOneOf(element, kAnimationElements)) {
        std::string animated = AnimatedAttribute(bytes, reader);
        animatesLoad =
            IsOneOf(animated, kLoadingAttributes) ||
            (animated.size() >= 5 && animated.compare(animated.size() - 5, 5, ":href") == 0);
    }
    bool link = element == "a" || element == "area" || element == "form";
    bool target = false;
    std::string rel;
    std::string attributes;
    std::unordered_set<std::string> seen;
    for (const HtmlAttributeSpan& span : reader.Attributes()) {
        std::string name = LowerName(bytes + span.nameStart, span.nameEnd - span.nameStart);
        if (name.empty() || !seen.insert(name).second) {
            continue; // a browser keeps the first of two
        }
        std::string raw(bytes + span.valueStart, span.valueEnd - span.valueStart);
        std::string value = DecodeAttributeValue(raw.data(), raw.size());
        if (element == "meta" && name == "http-equiv") {
            return false; // a refresh, a cookie, a policy of the document's own
        }
        if (link && name == "rel") {
            rel = value;
            continue; // written last, once target is known
        }
        if (!MayStay(element, name, value, animatesLoad)) {
            continue;
        }
        target = target || (link && name == "target");
        attributes.push_back(' ');
        attributes += name;
        if (name == "class") {
            attributes.push_back('=');
            WriteQuoted(attributes, OwnClasses(raw));
        } else if (name == "style") {
            attributes.push_back('=');
            WriteQuotedText(attributes, SafeStyle(value));
        } else if (span.hasValue) {
            attributes.push_back('=');
            WriteQuoted(attributes, raw);
        }
    }
    std::string safeRel = link ? LinkRel(rel, target) : std::string();
    if (!safeRel.empty()) {
        attributes += " rel=";
        WriteQuoted(attributes, safeRel);
    }
    out += "<" + element + attributes + (reader.SelfClosing() ? " />" : ">");
    return true;
}
