// One tag of an HTML document read byte by byte as a browser's tokenizer reads it, so that
// the viewer and whatever rewrites the document agree on where each tag ends.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Positions count the bytes fed since Start.
struct HtmlAttributeSpan {
    size_t nameStart;
    size_t nameEnd;
    size_t valueStart; // the value without its quotes
    size_t valueEnd;
    bool hasValue;
};

class HtmlTagReader {
  public:
    static constexpr size_t kNameKept = 15;

    // Called after "<" or "</", before the name's first letter is fed. With keepAttributes,
    // where each attribute's name and value lie is kept for Attributes().
    void Start(bool endTag, bool keepAttributes = false);
    // true when c was the ">" that ends the tag.
    bool Feed(unsigned char c);

    bool EndTag() const { return endTag; }
    bool SelfClosing() const { return selfClosing; }
    // Lower case, cut at kNameKept characters: enough to tell every element HTML knows.
    const std::string& Name() const { return name; }
    size_t NameLength() const { return nameLength; } // the whole name, from position 0
    const std::vector<HtmlAttributeSpan>& Attributes() const { return attributes; }

  private:
    enum class State {
        Name,
        BeforeAttributeName,
        AttributeName,
        AfterAttributeName,
        BeforeValue,
        DoubleQuoted,
        SingleQuoted,
        Unquoted,
        AfterQuotedValue,
        SelfClosingStart,
    };

    bool Step(unsigned char c);
    void BeginAttribute();
    void EndName();

    State state = State::Name;
    bool endTag = false;
    bool selfClosing = false;
    bool keep = false;
    std::string name;
    size_t nameLength = 0;
    size_t at = 0; // position of the byte being read
    std::vector<HtmlAttributeSpan> attributes;
};
