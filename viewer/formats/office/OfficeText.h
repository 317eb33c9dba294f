// The text of a document as its reader walks it: a line per paragraph, a blank line between
// parts, and a place where each paragraph's text starts.
#pragma once

#include "viewer/FormattedDocument.h"

#include <string>

class OfficeText {
  public:
    explicit OfficeText(FormattedDocument& out) : out(out) {}

    // The paragraphs that follow are the part's, counted from 0.
    void StartPart(const std::string& name);
    // A paragraph, a heading of level 1 to 6 or 0 for any other; its place is recorded when
    // it gets text, so an empty paragraph leaves no line, though it is counted.
    void StartParagraph(int heading = 0);
    void EndParagraph();
    void Append(const std::string& text) { Append(text.data(), text.size()); }
    void Append(const char* text, size_t length);
    // Where the text appended next starts.
    int64_t Length() const { return int64_t(out.text.size()); }
    // A range of the text the document hides; in order, after those before.
    void Hide(int64_t start, int64_t end);
    // Past this, nothing more is taken: the engine's offsets end at 2 GiB.
    bool Full() const { return out.text.size() >= kFullText; }

  private:
    static constexpr size_t kFullText = 0x7FFFFFFF;

    FormattedDocument& out;
    int32_t paragraph = -1;
    int heading = 0;
    bool open = false;   // a paragraph is being read
    bool placed = false; // and has its place
};
