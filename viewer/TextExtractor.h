// Turns the bytes of a document file, piece by piece, into the text the viewer shows and
// counts hit offsets in: plain text as it is, HTML as the text between its tags.
#pragma once

#include <cstddef>
#include <string>

enum class DocumentFormat { PlainText, Html };

// By the file name's extension, else by whether the first bytes open an HTML document.
DocumentFormat GuessDocumentFormat(const char* path, const char* firstBytes, size_t count);
// Whether an HTML document is UTF-8: by its declared charset, else by its first bytes.
bool GuessUtf8(const char* firstBytes, size_t count);

class TextExtractor {
  public:
    // Entities are written in the document's own encoding: UTF-8, or Windows-1252.
    explicit TextExtractor(DocumentFormat format, bool utf8 = false) : format(format), utf8(utf8) {}

    // Appends the text of the next piece of the file to out. Pieces may end anywhere,
    // inside a tag, a comment or an entity.
    void Feed(const char* data, size_t length, std::string& out);
    // Appends what an unfinished entity at the end of the file held back.
    void Finish(std::string& out);

    DocumentFormat Format() const { return format; }

  private:
    enum class State {
        Text,
        TagOpen,     // just after "<"
        TagName,     // the name of a tag, or of an end tag after "</"
        TagBody,     // attributes, up to ">"
        TagQuote,    // a quoted attribute value
        MarkupOpen,  // just after "<!"
        Comment,     // after "<!--", up to "-->"
        Declaration, // "<!...>" or "<?...>"
        RawText,     // the content of script, style and title, dropped
        Entity,      // after "&"
    };

    void FeedHtml(unsigned char c, std::string& out);
    void TextByte(unsigned char c, std::string& out);
    void EndTag(std::string& out);
    void FlushEntity(std::string& out);
    void Put(unsigned char c, std::string& out);
    void LineBreak(std::string& out);

    DocumentFormat format;
    bool utf8;
    State state = State::Text;
    std::string tagName; // lower case, cut at 15 characters
    bool endTagSeen = false;
    char quote = 0;
    int dashes = 0;     // "-" seen in a row inside a comment, or after "<!"
    std::string rawEnd; // "</script" while inside a script, and so on
    size_t rawMatched = 0;
    std::string entity; // the characters after "&", while they may still form a reference
    int preDepth = 0;   // inside <pre>, white space is kept as written
    unsigned char last = '\n';
};
