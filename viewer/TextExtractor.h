// Turns the bytes of a document file, piece by piece, into the text the viewer shows and
// counts hit offsets in: plain text as it is, HTML as the text between its tags.
#pragma once

#include "HiddenText.h"
#include "HtmlTagReader.h"
#include "SourceMap.h"
#include "StyleSheet.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Plain text and HTML are read as they stream; the others whole, by the reader registered
// for each (FormattedDocument.h).
enum class DocumentFormat { PlainText, Html, Pdf, Docx, Odt, Epub, Email };

// By the file name's extension, else by whether the first bytes open an HTML document.
DocumentFormat GuessDocumentFormat(const char* path, const char* firstBytes, size_t count);
// Whether an HTML document is UTF-8: by its declared charset, else by its first bytes.
bool GuessUtf8(const char* firstBytes, size_t count);

class TextExtractor {
  public:
    // Entities are written in the document's own encoding: UTF-8, or Windows-1252.
    explicit TextExtractor(DocumentFormat format, bool utf8 = false) : format(format), utf8(utf8) {}

    // From now on, where each byte of HTML text comes from, and where the markup lies, is
    // added to map.
    void RecordSources(SourceMap* sourceMap) { map = sourceMap; }
    // From now on, the ranges of HTML text its elements hide (the hidden attribute, an inline
    // style's display:none or visibility:hidden) are added to ranges, in order, merged. The
    // text is still put out as before: only where it lies is told.
    void RecordHidden(std::vector<TextRange>* ranges) { hiddenRanges = ranges; }
    // While hiding is recorded, the page's <style> elements tell what they hide as well, and
    // with a source, so do the style sheets its <link> elements and their @import name.
    void ReadStyleSheets(StyleSheetSource* source) { sheetSource = source; }

    // Appends the text of the next piece of the file to out. Pieces may end anywhere,
    // inside a tag, a comment or an entity.
    void Feed(const char* data, size_t length, std::string& out);
    // Appends what an unfinished entity at the end of the file held back.
    void Finish(std::string& out);

    DocumentFormat Format() const { return format; }
    bool Utf8() const { return utf8; }

  private:
    enum class State {
        Text,
        TagOpen,     // just after "<"
        EndTagOpen,  // just after "</"
        Tag,         // a tag's name and attributes, up to ">"
        MarkupOpen,  // just after "<!"
        Comment,     // after "<!--", up to "-->"
        Declaration, // "<!...>", "<?...>" or "</...>" not naming an element
        RawText,     // the content of script, textarea and the like, up to its end tag
        Entity,      // after "&"
    };
    // How the content of a raw-text element is shown.
    enum class Raw {
        Hidden,    // script, style, title, noscript, iframe: not at all
        Escapable, // textarea: as written, references decoded
        Literal,   // xmp: as written
        Endless,   // plaintext: as written, to the end of the file
    };

    void FeedHtml(unsigned char c, std::string& out);
    void RawByte(unsigned char c, std::string& out);
    void RawContent(unsigned char c, int64_t source, std::string& out);
    void FlushRawPending(std::string& out);
    void TagEnded(std::string& out);
    void StartTag(const std::string& name, std::string& out);
    void CloseTag(const std::string& name, std::string& out);
    void EnterRawText(Raw kind, const std::string& name);
    void CommentByte(unsigned char c);
    void EndMarkup(MarkupKind kind, int64_t end);
    void FlushEntity(std::string& out);
    void TextByte(unsigned char c, std::string& out);
    void Put(unsigned char c, std::string& out);
    void LineBreak(std::string& out);
    void BlankLine(std::string& out);
    // Where the bytes put next come from; Made() for text the viewer adds.
    void From(int64_t start, uint32_t length, bool whole) { origin = {start, length, whole}; }
    void Made() { origin.length = 0; }
    void OpenElement(const std::string& name);
    // Closes what the start tag of name ends by itself: an open <li> at the next <li>, a <p>
    // at a block, and the like.
    void EndImplied(const std::string& name);
    // The value of the tag's attribute, as written, when the tag has it within the bytes kept.
    bool Attribute(const char* name, std::string& value) const;
    void ReadStyleTag(const std::string& name);
    void CloseElement(const std::string& name);
    bool TextHidden() const {
        return !open.empty() && (open.back().displayNone || open.back().visibilityHidden);
    }

    // An element that may hold text, while it is open, for what it hides.
    struct Open {
        std::string name;
        bool displayNone;      // it or one around it
        bool visibilityHidden; // as it inherits and says
    };
    // Deeper than this, elements are not followed: their end tags then close what is open.
    static constexpr size_t kOpenKept = 512;
    // A tag's bytes kept for its attributes; a longer one is read as far as this.
    static constexpr size_t kTagBytesKept = 64 * 1024;
    // Of an element's id and class attribute, kept while it is open.
    static constexpr size_t kNameBytesKept = 1024;

    struct Origin {
        int64_t start;
        uint32_t length;
        bool whole;
    };

    DocumentFormat format;
    bool utf8;
    SourceMap* map = nullptr;
    std::vector<TextRange>* hiddenRanges = nullptr;
    std::vector<Open> open;
    std::vector<StyledElement> styledPath; // the same elements, as selectors see them
    StyleSheets sheets;
    StyleSheetSource* sheetSource = nullptr;
    std::string styleText;     // of the <style> being read, while its rules apply
    bool styleCapture = false; // inside a <style> whose rules apply
    std::string tagBytes;      // of the tag being read, from its name on, while hiding is recorded
    State state = State::Text;
    int64_t at = 0;      // offset in the file of the byte being read
    int64_t emitted = 0; // bytes of text so far
    Origin origin{0, 0, false};
    int64_t markupStart = 0; // where the "<" of the markup being read stands
    HtmlTagReader tag;
    int commentStart = 0; // bytes read of a comment's body: "<!-->" and "<!--->" end it at once
    int dashes = 0;       // "-" seen in a row inside a comment, or after "<!"
    bool bang = false;    // "--!" seen inside a comment
    Raw raw = Raw::Hidden;
    std::string rawEnd;     // "</script" while inside a script, and so on
    std::string rawPending; // the bytes of what may be its end tag, as written
    int64_t rawPendingAt = 0;
    bool rawEndMatched = false; // all of rawEnd seen: the next byte tells if the tag ends
    int64_t rawStart = 0;
    std::string entity;      // the characters after "&", while they may still form a reference
    int64_t entityStart = 0; // where its "&" stands
    int64_t entityEnd = 0;   // just after its last byte read
    State entityReturn = State::Text;
    int preDepth = 0;      // inside <pre>, white space is kept as written
    int templateDepth = 0; // inside <template>, nothing is shown
    bool literalSpace = false;
    int skipNewline = 0; // a line feed just after <pre> or <textarea> is not text
    unsigned char last = '\n';
    int newlines = 2; // at the end of the text so far; the text starts with no blank line
};
