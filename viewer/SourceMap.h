// Where the text the viewer extracts from an HTML document came from in the document's bytes,
// and where the document's markup lies: enough to mark each hit in the document itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SourceRange {
    int64_t start;
    int64_t end;
};

struct TextOrigin {
    int64_t text;
    int64_t source;
    uint32_t textLength;
    uint32_t sourceLength;
    // The text stands for all of its source at once (a character reference), not byte for
    // byte.
    bool whole;
};

enum class MarkupKind : uint8_t {
    Tag,         // "<name ...>" or "</name ...>"
    Comment,     // a comment, doctype or "<?...>", or a tag the file ends inside
    HiddenText,  // the content of script, style, title and the like: never shown as text
    LiteralText, // the content of xmp and plaintext: shown as written, "&" and "<" too
};

struct MarkupPiece {
    int64_t start;
    int64_t end;
    MarkupKind kind;
};

class SourceMap {
  public:
    void Clear();
    // One byte of text at offset text, made from sourceLength bytes at source.
    void AddTextByte(int64_t text, int64_t source, uint32_t sourceLength, bool whole);
    void AddMarkup(MarkupKind kind, int64_t start, int64_t end);
    void SetSourceLength(int64_t length) { sourceLength = length; }

    // The source bytes that hold text [offset, offset + length), one range for each stretch
    // without markup in it, so that each can be marked on its own. Text the viewer made
    // itself, such as the line break after a paragraph, comes from nowhere and is left out.
    std::vector<SourceRange> SourceOf(int64_t offset, uint32_t length) const;

    // Both in the order of the source.
    const std::vector<TextOrigin>& Origins() const { return origins; }
    const std::vector<MarkupPiece>& Markup() const { return markup; }
    int64_t SourceLength() const { return sourceLength; }

  private:
    std::vector<TextOrigin> origins;
    std::vector<MarkupPiece> markup;
    int64_t sourceLength = 0;
};
