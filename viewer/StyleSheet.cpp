// A small reader of style sheets, as far as hiding goes: it keeps only the rules that set
// display or visibility, and only the selectors it can match exactly against the elements
// open around a piece of text. Every limit leaves rules out rather than guessing at them.
#include "StyleSheet.h"

#include "base/AsciiCase.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Bytes from 0x80 up are the parts of UTF-8 characters, so a non-ASCII name stays in one piece.
bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || (unsigned char)c >= 0x80;
}

std::string Lower(const std::string& text) {
    std::string lower;
    for (char c : text) {
        lower.push_back(char(AsciiLower((unsigned char)c)));
    }
    return lower;
}

// The text without its comments; strings are kept as they are, a comment in one included.
std::string WithoutComments(const std::string& css) {
    std::string out;
    out.reserve(css.size());
    char quote = 0;
    for (size_t i = 0; i < css.size(); ++i) {
        const char c = css[i];
        if (quote) {
            out.push_back(c);
            if (c == '\\' && i + 1 < css.size()) {
                // The escaped character is copied along with its backslash, so an escaped quote
                // does not end the string.
                out.push_back(css[++i]);
            } else if (c == quote || c == '\n') {
                // A line break ends a string left open, so one missing quote does not turn the
                // rest of the sheet into a string. Step follows the same rule, which keeps the two
                // in agreement on where strings end.
                quote = 0;
            }
        } else if (c == '/' && i + 1 < css.size() && css[i + 1] == '*') {
            const size_t close = css.find("*/", i + 2);
            // Stops on the closing "/", which ++i passes; an unclosed comment swallows the rest of
            // the text.
            i = close == std::string::npos ? css.size() : close + 1;
            // A space takes the comment's place, so the words on either side of it do not run
            // together.
            out.push_back(' ');
        } else {
            if (c == '"' || c == '\'') {
                quote = c;
            }
            out.push_back(c);
        }
    }
    return out;
}

// From i, past a string that starts there, or one character; nesting counted in depth.
size_t Step(const std::string& css, size_t i) {
    const char quote = css[i];
    if (quote != '"' && quote != '\'') {
        return i + 1;
    }
    for (++i; i < css.size(); ++i) {
        if (css[i] == '\\') {
            ++i;
        } else if (css[i] == quote || css[i] == '\n') {
            return i + 1;
        }
    }
    return css.size();
}

// Where the block opened by the "{" before i ends: just after its "}", or the text's end.
size_t BlockEnd(const std::string& css, size_t i) {
    int depth = 1;
    while (i < css.size()) {
        const char c = css[i];
        // c is read before the step, so a quote moves i past its whole string and the braces in it
        // are not counted.
        i = Step(css, i);
        if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return i;
        }
    }
    return css.size();
}

// "url(x)", "url('x')" or "'x'" at the start of text; the rest is left in rest.
bool ImportAddress(const std::string& text, std::string& address, std::string& rest) {
    std::string t = TrimmedCss(text);
    size_t i = 0;
    bool url = t.size() >= 4 && Lower(t.substr(0, 4)) == "url(";
    if (url) {
        i = 4;
        while (i < t.size() && IsCssSpace(t[i])) {
            ++i;
        }
    }
    if (i < t.size() && (t[i] == '"' || t[i] == '\'')) {
        const size_t end = t.find(t[i], i + 1);
        if (end == std::string::npos) {
            return false;
        }
        address = t.substr(i + 1, end - i - 1);
        i = end + 1;
        if (url) {
            // Inside url( the closing parenthesis is needed as well, and whatever stands between
            // the quote and it is skipped.
            i = t.find(')', i);
            if (i == std::string::npos) {
                return false;
            }
            ++i;
        }
    } else if (url) {
        const size_t end = t.find(')', i);
        if (end == std::string::npos) {
            return false;
        }
        address = TrimmedCss(t.substr(i, end - i));
        i = end + 1;
    } else {
        return false;
    }
    rest = t.substr(i);
    return true;
}

// A length of a media feature in CSS pixels; false for a unit not known here.
bool Pixels(const std::string& value, double& pixels) {
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    if (end == value.c_str()) {
        return false;
    }
    const std::string unit = TrimmedCss(end);
    // Only zero may go without a unit: "0" is taken, "600" is not.
    if (unit == "px" || (unit.empty() && number == 0)) {
        pixels = number;
    } else if (unit == "em" || unit == "rem") {
        // Both units count as 16 pixels, whatever font size a sheet sets: "40em" is 640.
        pixels = number * 16;
    } else {
        return false;
    }
    return true;
}

// One "(feature: value)" of a media query, in lower case, without its parentheses.
bool FeatureApplies(const std::string& feature) {
    const size_t colon = feature.find(':');
    // Without a colon, substr takes the whole feature as its name, so "(color)" has an empty
    // value. The range form "(width >= 600px)" becomes a name that is not known here.
    const std::string name = TrimmedCss(feature.substr(0, colon));
    const std::string value =
        colon == std::string::npos ? "" : TrimmedCss(feature.substr(colon + 1));
    double pixels = 0;
    const double width = StyleSheets::kScreenWidth;
    const double height = StyleSheets::kScreenHeight;
    // When Pixels cannot read the value, the test falls through the names below and ends at the
    // final false.
    if (name == "min-width" && Pixels(value, pixels)) {
        return width >= pixels;
    }
    if (name == "max-width" && Pixels(value, pixels)) {
        return width <= pixels;
    }
    if (name == "min-height" && Pixels(value, pixels)) {
        return height >= pixels;
    }
    if (name == "max-height" && Pixels(value, pixels)) {
        return height <= pixels;
    }
    if (name == "orientation") {
        return value == "landscape";
    }
    if (name == "prefers-color-scheme") {
        return value == "light";
    }
    if (name == "prefers-reduced-motion" || name == "prefers-contrast") {
        return value == "no-preference";
    }
    if (name == "hover" || name == "any-hover") {
        return value.empty() || value == "hover";
    }
    if (name == "pointer" || name == "any-pointer") {
        return value.empty() || value == "fine";
    }
    if (name == "color") {
        return value.empty();
    }
    return false; // not known here: its rules are left out
}

bool QueryApplies(const std::string& query) {
    std::string rest = TrimmedCss(query);
    bool negated = false;
    // Takes w off the front of rest only as a whole word, followed by white space or the end, so a
    // name that merely begins with "not" is not taken for a negation.
    auto word = [&rest](const char* w) {
        const size_t n = std::char_traits<char>::length(w);
        if (rest.compare(0, n, w) == 0 && (rest.size() == n || IsCssSpace(rest[n]))) {
            rest = TrimmedCss(rest.substr(n));
            return true;
        }
        return false;
    };
    if (word("not")) {
        negated = true;
    } else {
        // The result does not matter: "only screen" means the same as "screen".
        word("only");
    }
    bool applies = true;
    if (!rest.empty() && rest[0] != '(') {
        size_t end = 0;
        while (end < rest.size() && IsNameChar(rest[end])) {
            ++end;
        }
        const std::string type = rest.substr(0, end);
        // Other types, such as print, do not apply, but reading goes on, since a "not" in front
        // may still turn the answer round.
        applies = type == "all" || type == "screen";
        rest = TrimmedCss(rest.substr(end));
        if (!rest.empty() && !word("and")) {
            return false;
        }
    }
    while (!rest.empty()) {
        if (rest[0] != '(') {
            // A query that cannot be read returns false directly, past the negation below, so
            // "not" cannot make it apply.
            return false;
        }
        const size_t close = rest.find(')');
        if (close == std::string::npos) {
            return false;
        }
        applies = applies && FeatureApplies(rest.substr(1, close - 1));
        rest = TrimmedCss(rest.substr(close + 1));
        if (!rest.empty() && !word("and")) {
            return false;
        }
    }
    // The negation covers the whole query, not just its type: "not print and (color)" is not
    // (false and true), so it applies.
    return negated ? !applies : applies;
}

// Whether the element's class attribute holds the class as one of its names.
bool HasClass(const std::string& classes, const std::string& wanted) {
    size_t i = 0;
    while (i < classes.size()) {
        while (i < classes.size() && IsCssSpace(classes[i])) {
            ++i;
        }
        size_t end = i;
        while (end < classes.size() && !IsCssSpace(classes[end])) {
            ++end;
        }
        // Whole names are compared, with their case: "hide" is not found in "hide-sm" or "Hide".
        if (end > i && classes.compare(i, end - i, wanted) == 0) {
            return true;
        }
        i = end;
    }
    return false;
}

} // namespace

bool StyleSheets::MediaApplies(const std::string& query) {
    const std::string lower = Lower(TrimmedCss(query));
    // No condition is no restriction, as in a plain "@import 'a.css'", whose rest is empty.
    if (lower.empty()) {
        return true;
    }
    size_t start = 0;
    while (start <= lower.size()) {
        size_t comma = lower.find(',', start);
        if (comma == std::string::npos) {
            comma = lower.size();
        }
        // The commas of a list mean "or": the first query that applies decides.
        if (QueryApplies(lower.substr(start, comma - start))) {
            return true;
        }
        start = comma + 1;
    }
    return false;
}

void StyleSheets::Add(const std::string& css, const std::string& from, StyleSheetSource* source) {
    // Comments go before parsing starts, so the code that looks for braces, semicolons and names
    // need not know of them. Imported sheets get the same treatment in AddText.
    AddText(WithoutComments(css), from, source, 0);
}

// Reads one sheet, or the content of a block within one, statement by statement. Blocks of @media
// that apply, and imports, are handled by a call to itself at the point where they stand, so rules
// reach AddRule in the order in which they count. Depth grows only with imports.
void StyleSheets::AddText(const std::string& css, const std::string& from, StyleSheetSource* source,
                          int depth) {
    bytesRead += css.size();
    size_t i = 0;
    while (i < css.size()) {
        // A stray "}" is skipped here; the loop below that collects the prelude would otherwise
        // make it part of the next selector.
        while (i < css.size() && (IsCssSpace(css[i]) || css[i] == ';' || css[i] == '}')) {
            ++i;
        }
        if (i >= css.size()) {
            return;
        }
        // The prelude: up to the "{" of its block, or the ";" that ends a statement.
        const size_t start = i;
        while (i < css.size() && css[i] != '{' && css[i] != ';') {
            i = Step(css, i);
        }
        const std::string prelude = css.substr(start, i - start);
        const bool block = i < css.size() && css[i] == '{';
        const size_t blockStart = i + 1;
        // Without a block this is the place after the ";", or one past the end of the text if none
        // came; the loop's test takes care of both.
        const size_t end = block ? BlockEnd(css, blockStart) : i + 1;
        const std::string content =
            block ? css.substr(blockStart, std::max(blockStart, end - 1) - blockStart) : "";
        i = end;
        // For a block with nothing before it the prelude is empty and prelude[0] is the null
        // character, so it goes to AddRule, which finds no selector in it.
        if (prelude[0] != '@') {
            if (block) {
                AddRule(prelude, content);
            }
            continue;
        }
        size_t nameEnd = 1;
        // The name ends at the first character that cannot belong to it, so "@media(color)" is
        // read like "@media (color)".
        while (nameEnd < prelude.size() && IsNameChar(prelude[nameEnd])) {
            ++nameEnd;
        }
        const std::string keyword = Lower(prelude.substr(1, nameEnd - 1));
        const std::string condition = prelude.substr(nameEnd);
        std::string address;
        std::string media;
        if (keyword == "media" && block) {
            // Decided once, while reading, against the fixed screen size; the rules kept carry no
            // condition.
            if (MediaApplies(condition)) {
                AddText(content, from, source, depth);
            }
        } else if (keyword == "layer" && block) {
            AddText(content, from, source, depth);
        } else if (keyword == "import" && !block && source && depth < kImportDepth &&
                   ImportAddress(condition, address, media) && MediaApplies(media) &&
                   bytesRead < kSheetBytesKept) {
            std::string imported;
            std::string importedFrom;
            // The conditions above run in order: ImportAddress fills address and media before
            // MediaApplies uses media, and the test of bytesRead keeps this subtraction from
            // wrapping below zero.
            if (source->Read(from, address, kSheetBytesKept - bytesRead, imported, importedFrom)) {
                // importedFrom becomes the base for addresses inside the imported sheet, and depth
                // + 1 puts an end to sheets that import each other. Its rules are added before
                // those that follow the import, so the latter win a tie.
                AddText(WithoutComments(imported), importedFrom, source, depth + 1);
            }
        }
        // Any other at-rule (@supports, @font-face, @page...) is left out with its block.
    }
}

// Gathers the declarations that bear on hiding first, then stores one rule for each pair of
// selector and declaration: "a, b" with both display and visibility makes four.
void StyleSheets::AddRule(const std::string& selectors, const std::string& block) {
    struct Declared {
        std::string text;
        bool important;
    };
    std::vector<Declared> declared;
    size_t start = 0;
    while (start < block.size()) {
        size_t end = block.find(';', start);
        if (end == std::string::npos) {
            end = block.size();
        }
        const std::string declaration = block.substr(start, end - start);
        start = end + 1;
        const size_t colon = declaration.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        const std::string property = Lower(TrimmedCss(declaration.substr(0, colon)));
        if (property != "display" && property != "visibility") {
            continue;
        }
        std::string value = Lower(TrimmedCss(declaration.substr(colon + 1)));
        const size_t bang = value.find('!');
        // Kept apart from the text because Apply handles important and other rules in separate
        // calls; the "!important" left in the text is removed later by ReadInlineStyle.
        const bool important =
            bang != std::string::npos && TrimmedCss(value.substr(bang + 1)) == "important";
        declared.push_back({property + ":" + value, important});
    }
    if (declared.empty()) {
        return;
    }
    // Each selector of the list, read or left out on its own.
    size_t from = 0;
    while (from <= selectors.size()) {
        size_t comma = selectors.find(',', from);
        if (comma == std::string::npos) {
            comma = selectors.size();
        }
        const std::string selector = TrimmedCss(selectors.substr(from, comma - from));
        from = comma + 1;
        std::vector<Compound> compounds;
        bool readable = !selector.empty();
        bool child = false;
        uint32_t ids = 0;
        uint32_t classes = 0;
        uint32_t names = 0;
        // A character that is not read here is not consumed either; the loop ends because readable
        // turns false.
        for (size_t i = 0; readable && i < selector.size();) {
            if (IsCssSpace(selector[i])) {
                ++i;
                continue;
            }
            if (selector[i] == '>') {
                // A ">" needs a compound before it and cannot follow another ">". One left at the
                // end keeps child true and is refused after the loop.
                readable = !compounds.empty() && !child;
                child = true;
                ++i;
                continue;
            }
            Compound compound;
            // The mark sits on the compound to the right of the ">": "ul > li" gives ul, then li
            // with child set.
            compound.child = child && !compounds.empty();
            child = false;
            if (selector[i] == '*') {
                ++i;
            } else {
                while (i < selector.size() && IsNameChar(selector[i])) {
                    // Element names are lowered, classes and ids keep their case. Matches compares
                    // exactly, so the elements it is given must have lower-case names.
                    compound.name.push_back(char(AsciiLower((unsigned char)selector[i++])));
                }
                // "*" leaves the name empty, which matches any element and adds nothing to the
                // specificity.
                names += compound.name.empty() ? 0 : 1;
            }
            while (readable && i < selector.size() && (selector[i] == '.' || selector[i] == '#')) {
                const char kind = selector[i++];
                std::string name;
                while (i < selector.size() && IsNameChar(selector[i])) {
                    name.push_back(selector[i++]);
                }
                readable = !name.empty();
                if (kind == '.') {
                    compound.classes.push_back(name);
                    ++classes;
                } else {
                    compound.id = name;
                    ++ids;
                }
            }
            // Pseudo-classes, attributes, sibling combinators, escapes: not read here.
            readable =
                readable && (i >= selector.size() || IsCssSpace(selector[i]) || selector[i] == '>');
            compounds.push_back(compound);
            readable = readable && compounds.size() <= kCompoundsKept;
        }
        if (!readable || child || compounds.empty()) {
            continue;
        }
        for (const Declared& d : declared) {
            if (rules.size() >= kRulesKept) {
                return;
            }
            // Ids, classes and names take one byte each, so a single number compares them in that
            // order: "#menu li.off" gives 0x010101. The cap of 255 keeps a long selector from
            // carrying into the byte above. The running count of declarations settles ties.
            rules.push_back(
                {compounds,
                 std::min(ids, 255u) << 16 | std::min(classes, 255u) << 8 | std::min(names, 255u),
                 declarations++, d.important, d.text});
        }
    }
}

// The path runs from the outermost element to the one being asked about, which must match the
// selector's last compound. From there the search works outward through the other compounds,
// trying further candidates when a nearer one leads nowhere.
bool StyleSheets::Matches(const Rule& rule, const std::vector<StyledElement>& path) {
    auto compoundMatches = [this](const Compound& c, const StyledElement& e) {
        ++steps;
        if (!c.name.empty() && c.name != e.name) {
            return false;
        }
        if (!c.id.empty() && c.id != e.id) {
            return false;
        }
        for (const std::string& name : c.classes) {
            if (!HasClass(e.classes, name)) {
                return false;
            }
        }
        return true;
    };
    // AddRule stores no rule without compounds, so count - 1 does not wrap.
    const size_t count = rule.compounds.size();
    if (path.empty() || !compoundMatches(rule.compounds[count - 1], path.back())) {
        return false;
    }
    // failed[c * depth + p]: compound c cannot match element p with the rest matched outside
    // it; each pair is tried once, so a long chain of descendants stays linear in the path.
    const size_t depth = path.size();
    std::vector<char> failed(count * depth, 0);
    struct Frame {
        size_t compound;
        size_t element;
    };
    // Compound c matched at element p: can those outside it match above p?
    std::vector<Frame> pending{{count - 1, depth - 1}};
    while (!pending.empty()) {
        const Frame f = pending.back();
        pending.pop_back();
        // The first compound has found its element, so the whole selector matches.
        if (f.compound == 0) {
            return true;
        }
        const size_t next = f.compound - 1;
        const bool child = rule.compounds[f.compound].child;
        // Every fitting ancestor is queued, not just the nearest. For "div > p span" on the path
        // div, p, section, p, span, the inner p fails because its parent is section, while the
        // outer p succeeds.
        for (size_t p = f.element; p > 0; --p) {
            const size_t at = p - 1;
            char& seen = failed[next * depth + at];
            if (!seen) {
                // Marked before the test, whatever its outcome: a pair that matches is queued
                // once, and trying it again from another frame could add nothing.
                seen = 1;
                if (compoundMatches(rule.compounds[next], path[at])) {
                    pending.push_back({next, at});
                }
            }
            // After ">" only the direct parent may match, so the search stops after one element.
            if (child) {
                break;
            }
        }
    }
    return false;
}

void StyleSheets::Apply(const std::vector<StyledElement>& path, bool important,
                        ElementHiding& hiding) {
    // steps counts the compounds compared. Once the budget is used up the rules are dropped, and
    // hiding is left as it was passed in.
    if (steps > matchSteps) {
        rules.clear();
        return;
    }
    std::vector<const Rule*> matched;
    for (const Rule& rule : rules) {
        if (steps > matchSteps) {
            // matched points into rules, so nothing may use it after this; returning at once also
            // means no half-finished set of rules is applied.
            rules.clear();
            return;
        }
        if (rule.important == important && Matches(rule, path)) {
            matched.push_back(&rule);
        }
    }
    // Weakest first, because each later rule overwrites the earlier ones: for an element p of
    // class x, ".x" (256) is applied after "p" (1), wherever the two stand in the sheet. No two
    // rules share an order, so the result is fixed.
    std::sort(matched.begin(), matched.end(), [](const Rule* a, const Rule* b) {
        if (a->specificity != b->specificity) {
            return a->specificity < b->specificity;
        }
        return a->order < b->order;
    });
    for (const Rule* rule : matched) {
        // Overwrites what hiding already holds, so when the caller makes one call for normal and
        // one for important rules, the later call wins.
        ReadInlineStyle(rule->declaration.data(), rule->declaration.size(), hiding);
    }
}
