// Plain text passes unchanged; HTML loses its tags, comments, scripts and styles, keeps
// one blank for each run of white space outside <pre>, and ends a line at block tags.
#include "TextExtractor.h"

#include "HtmlEntities.h"
#include "text/Windows1252.h"
#include "base/AsciiCase.h"
#include "text/Utf8.h"

#include <cstdint>
#include <cstring>

namespace {

char Lower(unsigned char c) {
    return char(AsciiLower(c));
}

// The five white-space bytes of HTML. A no-break space and a vertical tab are not among them, so
// TextByte passes them on uncollapsed.
bool IsHtmlSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// Asked for every tag, and of every element open at some: the first letter tells most apart.
bool IsOneOf(const std::string& name, const char* const* names) {
    // An empty name is in no table, and name.c_str() + 1 below needs at least one character. The
    // comparison minds case: name must come in lower case, as the tables are written, and each
    // table must end in nullptr.
    if (name.empty()) {
        return false;
    }
    for (; *names; ++names) {
        if (**names == name[0] && std::strcmp(*names + 1, name.c_str() + 1) == 0) {
            return true;
        }
    }
    return false;
}

// Elements that stand on lines of their own, and those that also stand apart by a blank line.
// A list box's options are lines, as a browser's text of the page has them.
const char* const kBlockTags[] = {
    "address", "article", "aside",  "blockquote", "body",     "caption", "center",   "dd",
    "details", "dialog",  "dir",    "div",        "dl",       "dt",      "fieldset", "figcaption",
    "figure",  "footer",  "form",   "header",     "hgroup",   "hr",      "legend",   "main",
    "menu",    "nav",     "ol",     "section",    "summary",  "table",   "tbody",    "tfoot",
    "thead",   "ul",      "select", "option",     "optgroup", nullptr};
// Start and end tag both go through BlankLine, which tops the newlines up to two: the end of one
// paragraph and the start of the next leave one blank line between them, not two.
const char* const kParagraphTags[] = {"p", "h1", "h2", "h3", "h4", "h5", "h6", "li", "tr", nullptr};
const char* const kPreformattedTags[] = {"pre", "listing", nullptr};
// A blank parts each cell from its neighbour. It goes through TextByte, so the end of one cell and
// the start of the next give one blank outside preformatted text.
const char* const kCellTags[] = {"td", "th", nullptr};
// Elements that never hold text, and so have no end tag to wait for.
const char* const kVoidTags[] = {"area", "base", "br",    "col",    "embed", "hr",  "img",  "input",
                                 "link", "meta", "param", "source", "track", "wbr", nullptr};
// Their content is raw text, up to their end tag, and a browser running scripts never shows it.
const char* const kHiddenRawTags[] = {"script", "style",   "title",    "noscript",
                                      "iframe", "noembed", "noframes", nullptr};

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
    // Once something other than a digit is held, the number is over: in "#12a3" the 3 follows the
    // letter and is kept as text to come.
    for (size_t i = digitsStart; i < entity.size(); ++i) {
        if (!isDigit((unsigned char)entity[i])) {
            return false;
        }
    }
    size_t digits = entity.size() - digitsStart;
    // The lone zero is overwritten, so "#0065" is held as "#0", "#0", "#6", "#65". A number of
    // several digits therefore never starts with a zero.
    if (digits == 1 && entity[digitsStart] == '0') {
        entity[digitsStart] = char(c);
        return true;
    }
    // With no leading zero, eight digits are at least 10000000, already past 0x10FFFF even when
    // read as decimal, so a ninth can be dropped. A false answer tells the caller to append c
    // itself.
    return digits >= 8;
}

// On success *at is the position just past the match, at most count; on failure it is left unset.
// Comparing i + n with count, rather than subtracting, keeps a block shorter than wanted from
// wrapping round.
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

// The extension is asked first and can only answer Html; any other name, or a null path, leaves
// the decision to the first bytes.
DocumentFormat GuessDocumentFormat(const char* path, const char* firstBytes, size_t count) {
    if (path) {
        const char* name = path;
        for (const char* p = path; *p; ++p) {
            if (*p == '/' || *p == '\\') {
                name = p + 1;
            }
        }
        // Only the last part of the path is searched, so a dot in a folder's name is not taken for
        // an extension: "site.html/notes" has none.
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
    // A UTF-8 byte order mark may stand before the markup, and would otherwise hide the opening
    // from the comparison.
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
        // i never passes count, so the subtraction cannot wrap, and the length test keeps the
        // comparison inside the block.
        if (count - i >= n && EqualNoCase(firstBytes + i, opening, n)) {
            return DocumentFormat::Html;
        }
    }
    return DocumentFormat::PlainText;
}

// A charset named in the block decides alone, whatever the bytes look like; only without one are
// the bytes themselves judged.
bool GuessUtf8(const char* firstBytes, size_t count) {
    size_t at;
    if (FindIgnoringCase(firstBytes, count, "charset=", &at)) {
        // The value may be quoted on its own or stand inside a longer quoted attribute, so an
        // opening quote or blanks are passed over first.
        while (at < count &&
               (firstBytes[at] == '"' || firstBytes[at] == '\'' || firstBytes[at] == ' ')) {
            ++at;
        }
        return (count - at >= 5 && EqualNoCase(firstBytes + at, "utf-8", 5)) ||
               (count - at >= 4 && EqualNoCase(firstBytes + at, "utf8", 4));
    }
    // Pure ASCII is valid UTF-8 too but proves nothing, so at least one byte from 0x80 up is
    // needed for a yes.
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
    // at is the source offset of the byte in hand, counted over all pieces. It moves on only after
    // FeedHtml returns, so the handlers use at for where the byte starts and at + 1 for where it
    // ends. All parsing state lives in members, so a piece may end anywhere, even inside a tag or
    // a reference.
    for (size_t i = 0; i < length; ++i, ++at) {
        FeedHtml((unsigned char)data[i], out);
    }
}

void TextExtractor::Finish(std::string& out) {
    if (format != DocumentFormat::Html) {
        return;
    }
    // Settled before the switch, because the reference may stand in a textarea: the state then
    // goes back to RawText, whose own ending still has to run below.
    if (state == State::Entity) {
        FlushEntity(out);
        state = entityReturn;
    }
    switch (state) {
    // A file that ends in "<" or "</" has opened no tag, so the bytes held back are given out as
    // text, each with its own place in the source.
    case State::TagOpen:
        From(markupStart, 1, false);
        TextByte('<', out);
        break;
    case State::EndTagOpen:
        From(markupStart, 1, false);
        TextByte('<', out);
        From(markupStart + 1, 1, false);
        TextByte('/', out);
        break;
    case State::Tag:
    case State::MarkupOpen:
    case State::Comment:
    case State::Declaration:
        // A browser drops a tag the file ends inside, and a comment runs to the end.
        EndMarkup(MarkupKind::Comment, at);
        break;
    case State::RawText:
        // An end tag cut short, such as "</scr", never became one and belongs to the content.
        FlushRawPending(out);
        if (map && raw != Raw::Escapable) {
            map->AddMarkup(raw == Raw::Hidden ? MarkupKind::HiddenText : MarkupKind::LiteralText,
                           rawStart, at);
        }
        break;
    default:
        break;
    }
    state = State::Text;
    if (map) {
        map->SetSourceLength(at);
    }
}

// Each byte of HTML text goes out here, with origin set beforehand by From or Made. Inside a
// template the byte is dropped before any counter moves, so last, newlines and emitted still
// describe the text really written.
void TextExtractor::Put(unsigned char c, std::string& out) {
    if (templateDepth > 0) {
        return;
    }
    out.push_back(char(c));
    if (hiddenRanges && TextHidden()) {
        // Ranges are half open and counted in output bytes: hidden bytes 10, 11 and 12 make one
        // range {10, 13}, grown at its end, and a shown byte in between starts a new one.
        if (!hiddenRanges->empty() && hiddenRanges->back().end == emitted) {
            ++hiddenRanges->back().end;
        } else {
            hiddenRanges->push_back({emitted, emitted + 1});
        }
    }
    // An origin of length zero marks a byte that stands for no source text, such as a line break
    // made for a block tag, and it gets no entry.
    if (map && origin.length) {
        map->AddTextByte(emitted, origin.start, origin.length, origin.whole);
    }
    // emitted, not out.size(), is the position in the whole text, so the ranges and the map hold
    // even if out is emptied between pieces.
    ++emitted;
    last = c;
    newlines = c == '\n' ? newlines + 1 : 0;
}

void TextExtractor::LineBreak(std::string& out) {
    Made();
    // Nothing is added when the text already stands at the start of a line, so nested blocks
    // opening or closing together make one line end.
    if (newlines == 0) {
        Put('\n', out);
    }
}

void TextExtractor::BlankLine(std::string& out) {
    Made();
    // The template test is needed to end the loop: Put writes nothing there, so newlines would
    // never reach two. After "a" two newlines are written, after "a" and a newline only one.
    while (newlines < 2 && templateDepth == 0) {
        Put('\n', out);
    }
}

void TextExtractor::TextByte(unsigned char c, std::string& out) {
    if (preDepth == 0 && !literalSpace && IsHtmlSpace(c)) {
        // White space after a blank or a newline is dropped, so a run becomes one blank and no
        // line starts with one. It also keeps newlines intact, so the indentation between two
        // block tags does not count as text.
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
    // Folded digits leave the entity shorter than its source: what follows the reference
    // is the end of both.
    int64_t referenceEnd = entityEnd - int64_t(entity.size() - used);
    From(entityStart, uint32_t(referenceEnd - entityStart), used != 0);
    // No reference after all: the "&" is text, and the loop at the end sends the held bytes after
    // it.
    if (used == 0) {
        Put('&', out);
    } else if (reference.count == 1 && reference.codes[0] == 0xA0) {
        // A blank that does not collapse; as a byte of its own it would join two words.
        Put(' ', out);
    } else if (utf8) {
        // From was called once for the whole reference, so each byte of the character points back
        // to the same source range. TextByte lets a white-space character written as a reference
        // collapse like a plain one.
        std::string bytes;
        for (int i = 0; i < reference.count; ++i) {
            AppendUtf8(bytes, reference.codes[i]);
        }
        for (char c : bytes) {
            TextByte((unsigned char)c, out);
        }
    } else {
        // Room for two codes, the most a named reference stands for in HTML. They are all
        // converted before any is written, so a pair with one character the page lacks becomes a
        // single "?" and not half a pair.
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
    // What the reference did not use is plain text, byte for byte. It needs no second reading, as
    // only letters, digits, "#" and ";" are ever held and none of them opens markup.
    for (size_t i = used; i < entity.size(); ++i) {
        From(referenceEnd + int64_t(i - used), 1, false);
        TextByte((unsigned char)entity[i], out);
    }
    entity.clear();
}

// markupStart was set at the "<", and end is one past the last byte. The state goes back to Text
// here, so a caller that wants another state must set it afterwards.
void TextExtractor::EndMarkup(MarkupKind kind, int64_t end) {
    if (map) {
        map->AddMarkup(kind, markupStart, end);
    }
    state = State::Text;
}

void TextExtractor::EnterRawText(Raw kind, const std::string& name) {
    state = State::RawText;
    raw = kind;
    // Endless content gets an empty end to look for: RawByte's length test then never holds, and
    // the content runs to the end of the file.
    rawEnd = kind == Raw::Endless ? std::string() : "</" + name;
    rawPending.clear();
    rawEndMatched = false;
    // at is still on the ">" of the start tag, so the content begins one byte later.
    rawStart = at + 1;
    literalSpace = kind != Raw::Hidden;
}

void TextExtractor::StartTag(const std::string& name, std::string& out) {
    if (IsOneOf(name, kHiddenRawTags)) {
        EnterRawText(Raw::Hidden, name);
    } else if (name == "textarea") {
        // The blank comes before EnterRawText, which turns literalSpace on: written after it, the
        // blank would no longer collapse with one already there.
        Made();
        TextByte(' ', out);
        EnterRawText(Raw::Escapable, name);
        // A newline straight after the start tag is not content. 1 tells FeedHtml that it may be a
        // line feed, or a carriage return with or without one.
        skipNewline = 1;
    } else if (name == "xmp" || name == "plaintext") {
        LineBreak(out);
        EnterRawText(name == "xmp" ? Raw::Literal : Raw::Endless, name);
    } else if (name == "template") {
        // A depth and not a flag, as templates nest. The content is still parsed, so that the
        // matching end tag is found, while Put discards its text.
        ++templateDepth;
    } else if (IsOneOf(name, kPreformattedTags)) {
        LineBreak(out);
        ++preDepth;
        skipNewline = 1;
    } else if (name == "br") {
        // Put directly and not LineBreak: two line break tags in a row must give two newlines.
        Made();
        Put('\n', out);
    } else if (IsOneOf(name, kParagraphTags)) {
        BlankLine(out);
    } else if (IsOneOf(name, kBlockTags)) {
        LineBreak(out);
    } else if (IsOneOf(name, kCellTags)) {
        Made();
        TextByte(' ', out);
    }
}

// End tags of hidden raw elements reach this method too, but match no branch and write nothing.
void TextExtractor::CloseTag(const std::string& name, std::string& out) {
    if (name == "template") {
        // A stray end tag must not take the depth below zero, or the next real template would
        // count as closed and its text would show. The same goes for preDepth below.
        templateDepth = templateDepth > 0 ? templateDepth - 1 : 0;
    } else if (IsOneOf(name, kPreformattedTags)) {
        preDepth = preDepth > 0 ? preDepth - 1 : 0;
        LineBreak(out);
    } else if (name == "br") {
        Made();
        Put('\n', out); // "</br>" is read as "<br>"
    } else if (name == "textarea") {
        Made();
        TextByte(' ', out);
    } else if (name == "xmp" || IsOneOf(name, kBlockTags)) {
        LineBreak(out);
    } else if (IsOneOf(name, kParagraphTags)) {
        BlankLine(out);
    } else if (IsOneOf(name, kCellTags)) {
        Made();
        TextByte(' ', out);
    }
}

// The first attribute of that name wins. One without a value answers true with an empty string;
// when there is none, value keeps what it held, so callers pass an empty string. The spans are
// offsets into tagBytes, which starts at the first letter of the tag's name.
bool TextExtractor::Attribute(const char* name, std::string& value) const {
    const size_t length = std::strlen(name);
    for (const HtmlAttributeSpan& span : tag.Attributes()) {
        if (span.nameEnd > tagBytes.size() || span.valueEnd > tagBytes.size()) {
            continue; // beyond what was kept of a long tag
        }
        if (span.nameEnd - span.nameStart == length &&
            EqualNoCase(tagBytes.data() + span.nameStart, name, length)) {
            value = span.hasValue
                        ? tagBytes.substr(span.valueStart, span.valueEnd - span.valueStart)
                        : std::string();
            return true;
        }
    }
    return false;
}

void TextExtractor::ReadStyleTag(const std::string& name) {
    std::string media;
    // A sheet in a template or for other media is passed over. styleCapture then stays false, and
    // RawContent throws the element's text away.
    if (templateDepth > 0 || (Attribute("media", media) && !StyleSheets::MediaApplies(media))) {
        return;
    }
    if (name == "style") {
        // Only starts the collecting: RawContent adds the bytes as they come, and TagEnded hands
        // the finished sheet over at the end tag.
        styleCapture = true;
        styleText.clear();
        return;
    }
    std::string rel;
    std::string href;
    if (!sheetSource || !Attribute("rel", rel) || !Attribute("href", href)) {
        return;
    }
    // "stylesheet" among the link's relations, and not as an alternative a reader picks.
    bool sheet = false;
    bool alternate = false;
    // Cuts rel at white space. Two blanks in a row give an empty word, which matches neither name.
    // For "alternate stylesheet" both flags are set, and the sheet is not read.
    for (size_t start = 0; start < rel.size();) {
        size_t end = start;
        while (end < rel.size() && !IsHtmlSpace((unsigned char)rel[end])) {
            ++end;
        }
        const size_t n = end - start;
        sheet = sheet || (n == 10 && EqualNoCase(rel.data() + start, "stylesheet", 10));
        alternate = alternate || (n == 9 && EqualNoCase(rel.data() + start, "alternate", 9));
        start = end + 1;
    }
    std::string css;
    std::string address;
    if (sheet && !alternate &&
        sheetSource->Read("", href, StyleSheets::kSheetBytesKept, css, address)) {
        sheets.Add(css, address, sheetSource);
    }
}

// The elements a start tag ends when they are open, as a browser's parser ends them, within
// the nearest of the elements that bound the search.
struct ImpliedEnd {
    // A start tag named in starts looks outwards from the innermost open element. ends is tested
    // before bounds at each one, so the first element found in ends is closed unless a bound was
    // met on the way.
    const char* const* starts;
    const char* const* ends;
    const char* const* bounds;
};
const char* const kListItem[] = {"li", nullptr};
// The elements that hold a list of their own: an item inside one is not the outer list's.
const char* const kListBounds[] = {
    "ul",       "ol",      "menu", "dir",    "table",   "td",         "th",
    "dl",       "section", "nav",  "aside",  "article", "blockquote", "details",
    "fieldset", "figure",  "form", "header", "footer",  "main",       nullptr};
const char* const kDefinition[] = {"dt", "dd", nullptr};
const char* const kDefinitionBounds[] = {"dl",         "table",   "td", "th", "section", "nav",
                                         "blockquote", "details", "ul", "ol", "form",    nullptr};
const char* const kOption[] = {"option", nullptr};
const char* const kOptionGroup[] = {"optgroup", nullptr};
const char* const kOptions[] = {"option", "optgroup", nullptr};
const char* const kSelectBounds[] = {"select", "datalist", nullptr};
const char* const kCell[] = {"td", "th", nullptr};
const char* const kRowBounds[] = {"tr", "table", nullptr};
const char* const kRow[] = {"tr", nullptr};
const char* const kRowParts[] = {"tr", "td", "th", nullptr};
const char* const kSection[] = {"tbody", "thead", "tfoot", nullptr};
const char* const kSectionParts[] = {"tr", "td", "th", "tbody", "thead", "tfoot", nullptr};
// The table itself stops the search, so a row or cell of an inner table leaves those of the outer
// table open.
const char* const kTableBounds[] = {"table", nullptr};
const char* const kParagraph[] = {"p", nullptr};
const char* const kParagraphEnders[] = {
    "address", "article", "aside",   "blockquote", "center",     "details", "dialog",
    "dir",     "div",     "dl",      "fieldset",   "figcaption", "figure",  "footer",
    "form",    "h1",      "h2",      "h3",         "h4",         "h5",      "h6",
    "header",  "hgroup",  "hr",      "main",       "menu",       "nav",     "ol",
    "p",       "pre",     "section", "summary",    "table",      "ul",      "li",
    "dd",      "dt",      "listing", "xmp",        "plaintext",  nullptr};
// A paragraph open outside one of these stays open: a div in a table cell does not end the p
// around the table.
const char* const kParagraphBounds[] = {"button", "table",    "td",   "th",   "caption",
                                        "object", "template", "html", nullptr};
const ImpliedEnd kImpliedEnds[] = {
    {kListItem, kListItem, kListBounds},
    {kDefinition, kDefinition, kDefinitionBounds},
    {kOption, kOption, kSelectBounds},
    {kOptionGroup, kOptions, kSelectBounds},
    {kCell, kCell, kRowBounds},
    {kRow, kRowParts, kTableBounds},
    {kSection, kSectionParts, kTableBounds},
    {kParagraphEnders, kParagraph, kParagraphBounds},
};

void TextExtractor::EndImplied(const std::string& name) {
    // The search goes on after a matching row, as a name may start two: "li" ends an open item
    // with all inside it, and then a paragraph still open within the bounds.
    for (const ImpliedEnd& implied : kImpliedEnds) {
        if (!IsOneOf(name, implied.starts)) {
            continue;
        }
        for (size_t i = open.size(); i > 0; --i) {
            if (IsOneOf(open[i - 1].name, implied.ends)) {
                // open and styledPath are cut to the same length, here and in CloseElement, so
                // that one index means the same element in both.
                open.resize(i - 1);
                styledPath.resize(i - 1);
                break;
            }
            if (IsOneOf(open[i - 1].name, implied.bounds)) {
                break;
            }
        }
    }
}

void TextExtractor::OpenElement(const std::string& name) {
    // A void element has no end tag to take it off again, so it is never put on. Past the limit an
    // element is not tracked, and its text takes the hiding of the innermost one that is.
    if (IsOneOf(name, kVoidTags) || open.size() >= kOpenKept) {
        return;
    }
    StyledElement element{name, std::string(), std::string()};
    Attribute("id", element.id);
    Attribute("class", element.classes);
    // Kept for every element open around the text; one longer than a page would write
    // matches no selector rather than holding the bytes.
    if (element.id.size() > kNameBytesKept) {
        element.id.clear();
    }
    if (element.classes.size() > kNameBytesKept) {
        element.classes.clear();
    }
    std::string hiddenValue;
    // until-found is opened by a browser's find, as a closed details is.
    const bool hiddenAttribute =
        Attribute("hidden", hiddenValue) &&
        !(hiddenValue.size() == 11 && EqualNoCase(hiddenValue.data(), "until-found", 11));
    // Added before the sheets are applied, so that the path they match ends in the element itself,
    // with its ancestors before it.
    styledPath.push_back(std::move(element));
    ElementHiding hiding;
    // The order of these three steps decides who wins: the sheets, then the style attribute, then
    // the sheets again with the flag set. What the last pass sets stands over the attribute, as
    // CSS ranks an important rule in a sheet above a plain inline one.
    if (!sheets.Empty()) {
        sheets.Apply(styledPath, false, hiding);
    }
    std::string style;
    if (Attribute("style", style)) {
        ReadInlineStyle(style.data(), style.size(), hiding);
    }
    if (!sheets.Empty()) {
        sheets.Apply(styledPath, true, hiding);
    }
    // The new element is not yet in open, so back() is its parent, whose state already sums up all
    // its ancestors.
    const bool outerNone = !open.empty() && open.back().displayNone;
    const bool outerHidden = !open.empty() && open.back().visibilityHidden;
    // The two kinds inherit differently. Once an ancestor has no display, nothing inside can bring
    // it back; visibility is only a default, so a visible element inside a hidden one is shown.
    open.push_back({name, outerNone || hiddenAttribute || hiding.displayNone,
                    hiding.visibility == StyleVisibility::Inherited
                        ? outerHidden
                        : hiding.visibility == StyleVisibility::Hidden});
}

void TextExtractor::CloseElement(const std::string& name) {
    // The nearest open element of that name is closed. An end tag that matches none changes
    // nothing.
    for (size_t i = open.size(); i > 0; --i) {
        if (open[i - 1].name == name) {
            open.resize(i - 1); // and whatever was left open inside it
            styledPath.resize(i - 1);
            return;
        }
    }
}

void TextExtractor::TagEnded(std::string& out) {
    // Comes first, since it sets the state to Text: StartTag below may move on to RawText, which a
    // later call would undo.
    EndMarkup(MarkupKind::Tag, at + 1);
    // The line a hidden block stands on is the text around it, not its own.
    if (tag.EndTag()) {
        if (hiddenRanges) {
            CloseElement(tag.Name());
            if (styleCapture && tag.Name() == "style") {
                // The sheet counts from here on: OpenElement applies sheets as an element opens,
                // so those already open keep the hiding they were given.
                sheets.Add(styleText, std::string(), sheetSource);
                styleText.clear();
                styleCapture = false;
            }
        }
        CloseTag(tag.Name(), out);
    } else {
        // The elements it ends end before the line it may start, which is not theirs.
        if (hiddenRanges) {
            EndImplied(tag.Name());
        }
        StartTag(tag.Name(), out);
        // The order is tied to the steps before: StartTag has written the line break while the
        // parent is still innermost, and for a style element it has entered raw text, so
        // collecting starts with the next byte.
        if (hiddenRanges) {
            if (tag.Name() == "style" || tag.Name() == "link") {
                ReadStyleTag(tag.Name());
            }
            OpenElement(tag.Name());
        }
    }
}

// source is passed in because bytes held back in rawPending lie before at when they are finally
// let out.
void TextExtractor::RawContent(unsigned char c, int64_t source, std::string& out) {
    if (raw == Raw::Hidden) {
        if (styleCapture && styleText.size() < StyleSheets::kSheetBytesKept) {
            styleText.push_back(char(c));
        }
        return;
    }
    From(source, 1, false);
    TextByte(c, out);
}

void TextExtractor::FlushRawPending(std::string& out) {
    // The held bytes stood side by side in the source, so each one's place is rawPendingAt plus
    // its index.
    for (size_t i = 0; i < rawPending.size(); ++i) {
        RawContent((unsigned char)rawPending[i], rawPendingAt + int64_t(i), out);
    }
    rawPending.clear();
    rawEndMatched = false;
}

// Looks for rawEnd in the content, holding in rawPending whatever has matched so far. The name
// must also end there: "</scripts" matches "</script" and then goes on with an "s", so the held
// bytes are let out as content.
void TextExtractor::RawByte(unsigned char c, std::string& out) {
    if (rawEndMatched) {
        if (IsHtmlSpace(c) || c == '/' || c == '>') {
            // The end tag: read again from its "<" as a tag of its own.
            if (map && raw != Raw::Escapable) {
                map->AddMarkup(raw == Raw::Hidden ? MarkupKind::HiddenText
                                                  : MarkupKind::LiteralText,
                               rawStart, rawPendingAt);
            }
            // Switched off before the end tag is handled, so that the blank or line break it makes
            // follows the ordinary rules for white space.
            literalSpace = false;
            markupStart = rawPendingAt;
            tag.Start(true);
            // The first two held bytes are "</", which Start(true) already stands for; the name
            // after them is fed as if read from the file, and then c.
            for (size_t i = 2; i < rawPending.size(); ++i) {
                tag.Feed((unsigned char)rawPending[i]);
            }
            rawPending.clear();
            rawEndMatched = false;
            state = State::Tag;
            if (tag.Feed(c)) {
                TagEnded(out);
            }
            return;
        }
        FlushRawPending(out);
    }
    size_t matched = rawPending.size();
    if (matched < rawEnd.size() && Lower(c) == rawEnd[matched]) {
        if (matched == 0) {
            rawPendingAt = at;
        }
        rawPending.push_back(char(c));
        rawEndMatched = rawPending.size() == rawEnd.size();
        return;
    }
    if (matched > 0) {
        FlushRawPending(out);
        // rawPending is empty now, so this goes one call deep at most. In "<</script>" the second
        // "<" breaks the first match and begins the one that succeeds.
        RawByte(c, out); // it may open another end tag
        return;
    }
    // Only a textarea has its references decoded; in the other raw elements "&" is an ordinary
    // byte. entityReturn brings the reading back into the content afterwards.
    if (raw == Raw::Escapable && c == '&') {
        entity.clear();
        entityStart = at;
        entityEnd = at + 1;
        entityReturn = State::RawText;
        state = State::Entity;
        return;
    }
    RawContent(c, at, out);
}

void TextExtractor::CommentByte(unsigned char c) {
    // commentStart counts the dashes directly after the opening, and 2 means the opening is past.
    // When both come at once they already count as the closing pair, so "<!---->" ends at its ">".
    if (commentStart < 2) {
        // "<!-->" and "<!--->" are whole comments.
        if (c == '>') {
            EndMarkup(MarkupKind::Comment, at + 1);
            return;
        }
        if (c == '-') {
            if (++commentStart == 2) {
                dashes = 2;
            }
            return;
        }
        dashes = commentStart;
        commentStart = 2;
    }
    if (c == '-') {
        // "--!>" closes a comment like "-->". A dash after the "!" starts a new count, so "--!->"
        // does not close it, but "--!-->" does.
        dashes = bang ? 1 : dashes + 1;
        bang = false;
    } else if (c == '>' && (dashes >= 2 || bang)) {
        EndMarkup(MarkupKind::Comment, at + 1);
    } else if (c == '!' && dashes >= 2) {
        bang = true;
        dashes = 0;
    } else {
        dashes = 0;
        bang = false;
    }
}

void TextExtractor::FeedHtml(unsigned char c, std::string& out) {
    // 1 waits for a carriage return or a line feed, 2 for the line feed after a carriage return.
    // Of "\r\n\nb" the first two bytes are dropped and "\nb" stays. Any other byte ends the wait
    // and is read as usual.
    if (skipNewline && (state == State::Text || state == State::RawText)) {
        bool carriageReturn = c == '\r' && skipNewline == 1;
        skipNewline = carriageReturn ? 2 : 0;
        if (carriageReturn || c == '\n') {
            return;
        }
    }
    switch (state) {
    case State::Text:
        if (c == '<') {
            markupStart = at;
            state = State::TagOpen;
        } else if (c == '&') {
            entity.clear();
            entityStart = at;
            entityEnd = at + 1;
            entityReturn = State::Text;
            state = State::Entity;
        } else {
            From(at, 1, false);
            TextByte(c, out);
        }
        return;
    case State::TagOpen:
        if (IsAsciiLetter(c)) {
            tag.Start(false, hiddenRanges != nullptr);
            tag.Feed(c);
            // Starts with the letter just fed to tag, so that positions in tagBytes and in the
            // tag's spans agree; the Tag state adds the rest up to its limit.
            tagBytes.assign(1, char(c));
            state = State::Tag;
        } else if (c == '/') {
            state = State::EndTagOpen;
        } else if (c == '!') {
            dashes = 0;
            state = State::MarkupOpen;
        } else if (c == '?') {
            state = State::Declaration;
        } else {
            // "a < b": the "<" was text.
            From(markupStart, 1, false);
            TextByte('<', out);
            state = State::Text;
            // The state is already Text, so c is read afresh and may open markup of its own, as
            // the second "<" of "<<b>" does.
            FeedHtml(c, out);
        }
        return;
    case State::EndTagOpen:
        if (IsAsciiLetter(c)) {
            tag.Start(true);
            tag.Feed(c);
            state = State::Tag;
        } else if (c == '>') {
            EndMarkup(MarkupKind::Comment, at + 1); // "</>" is nothing at all
        } else {
            // Not a name, so everything up to the next ">" is dropped, as a browser does with
            // "</3>".
            state = State::Declaration;
        }
        return;
    case State::Tag:
        if (hiddenRanges && !tag.EndTag() && tagBytes.size() < kTagBytesKept) {
            tagBytes.push_back(char(c));
        }
        if (tag.Feed(c)) {
            TagEnded(out);
        }
        return;
    case State::MarkupOpen:
        // dashes serves here to count the two of "<!--". After a single one the state stays as it
        // is, waiting for the next byte.
        if (c == '-' && ++dashes == 2) {
            dashes = 0;
            bang = false;
            commentStart = 0;
            state = State::Comment;
        } else if (c != '-') {
            state = State::Declaration;
            // Read again as a declaration, so that "<!>" ends at once instead of running on to a
            // later ">".
            FeedHtml(c, out);
        }
        return;
    case State::Comment:
        CommentByte(c);
        return;
    case State::Declaration:
        if (c == '>') {
            EndMarkup(MarkupKind::Comment, at + 1);
        }
        return;
    case State::RawText:
        RawByte(c, out);
        return;
    case State::Entity:
        if (c == ';') {
            entity.push_back(';');
            entityEnd = at + 1;
            FlushEntity(out);
            state = entityReturn;
        } else if (IsAsciiLetter(c) || IsAsciiDigit(c) || (c == '#' && entity.empty())) {
            // A folded digit is not appended, yet entityEnd below still moves past it: that is how
            // the source range stays right when entity is shorter than what was written.
            if (!FoldedDigit(entity, c)) {
                entity.push_back(char(c));
            }
            entityEnd = at + 1;
            // No reference is longer: what follows is text.
            if (entity.size() == kLongestNamedReference) {
                FlushEntity(out);
                state = entityReturn;
            }
        } else {
            // c is not part of the reference. The state must change before c is read again, or it
            // would come back to this branch without end; in "&lt<b>" the second "<" then opens a
            // tag.
            FlushEntity(out);
            state = entityReturn;
            FeedHtml(c, out);
        }
        return;
    }
}
