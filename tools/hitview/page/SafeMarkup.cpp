// A tag is written again from what the browser will read in it, never copied: an attribute
// is judged by its decoded value, and what is written back is quoted so that it cannot be
// read another way.
#include "SafeMarkup.h"

#include "base/AsciiCase.h"
#include "viewer/HtmlEntities.h"
#include "viewer/HtmlTagReader.h"
#include "text/Utf8.h"

#include <cstring>
#include <vector>

const char kPageNamePrefix[] = "hitview-";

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
const char* const kDroppedTags[] = {"frame", "frameset", "object",      "embed",  "applet",
                                    "param", "base",     "fencedframe", "portal", nullptr};
const char* const kPreformattedElements[] = {"textarea", "xmp", "plaintext", nullptr};

// Attributes whose value the browser loads: kept only for a URL relative to the page.
const char* const kLoadingAttributes[] = {
    "src",        "srcset",   "imagesrcset", "href",    "xlink:href", "poster",
    "background", "data",     "codebase",    "archive", "manifest",   "lowsrc",
    "dynsrc",     "longdesc", "classid",     "icon",    "profile",    nullptr};
// Dropped whatever their value: they send the page elsewhere or write a document of their own.
const char* const kDroppedAttributes[] = {
    "ping",      "srcdoc",          "action",     "formaction", "xml:base", "attributionsrc",
    "autofocus", "contenteditable", "http-equiv", "nonce",      nullptr};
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

// A value CSS reads: each url() in it names a part of the page ("#id") or a file beside it.
// An escape or a string could spell a URL of another place in ways not worth reading here.
bool CssLoadsOnlyFromBeside(const std::string& value) {
    if (value.find_first_of("\\\"'") != std::string::npos) {
        return false;
    }
    std::string lower;
    for (char c : value) {
        lower.push_back(char(AsciiLower((unsigned char)c)));
    }
    for (size_t at = lower.find("url("); at != std::string::npos; at = lower.find("url(", at + 4)) {
        size_t end = lower.find(')', at);
        std::string target = value.substr(at + 4, end == std::string::npos ? end : end - at - 4);
        if (!UrlScheme(target).empty()) {
            return false;
        }
    }
    return true;
}

bool AnimatesOnlyFromBeside(const std::string& values) {
    size_t start = 0;
    while (start <= values.size()) {
        size_t end = values.find(';', start);
        std::string value = values.substr(start, end == std::string::npos ? end : end - start);
        if (!UrlScheme(value).empty() || !CssLoadsOnlyFromBeside(value)) {
            return false;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return true;
}

bool MayStay(const std::string& element, const std::string& name, const std::string& value) {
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
        return value.find_first_of(":\\") == std::string::npos &&
               value.find("//") == std::string::npos;
    }
    if (IsOneOf(name, kLoadingAttributes)) {
        return scheme.empty();
    }
    if (IsOneOf(name, kCssUrlAttributes)) {
        return CssLoadsOnlyFromBeside(value);
    }
    if (IsOneOf(element, kAnimationElements) && IsOneOf(name, kAnimationValues)) {
        return AnimatesOnlyFromBeside(value);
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

void WriteQuoted(std::string& out, const std::string& value) {
    out.push_back('"');
    for (char c : value) {
        if (c == '"') {
            out += "&quot;";
        } else {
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
    if (IsOneOf(name, kDroppedTags)) {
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
    std::string attributes;
    std::vector<std::string> seen;
    for (const HtmlAttributeSpan& span : reader.Attributes()) {
        std::string name = LowerName(bytes + span.nameStart, span.nameEnd - span.nameStart);
        bool repeated = false;
        for (const std::string& earlier : seen) {
            repeated = repeated || earlier == name;
        }
        if (name.empty() || repeated) {
            continue; // a browser keeps the first of two
        }
        seen.push_back(name);
        std::string raw(bytes + span.valueStart, span.valueEnd - span.valueStart);
        std::string value = DecodeAttributeValue(raw.data(), raw.size());
        if (element == "meta" && name == "http-equiv") {
            return false; // a refresh, a cookie, a policy of the document's own
        }
        if (!MayStay(element, name, value)) {
            continue;
        }
        attributes.push_back(' ');
        attributes += name;
        if (name == "class") {
            attributes.push_back('=');
            WriteQuoted(attributes, OwnClasses(raw));
        } else if (span.hasValue) {
            attributes.push_back('=');
            WriteQuoted(attributes, raw);
        }
    }
    out += "<" + element + attributes + (reader.SelfClosing() ? " />" : ">");
    return true;
}
