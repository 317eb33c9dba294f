#include "OfficeText.h"

#include <algorithm>

void OfficeText::StartPart(const std::string& name) {
    EndParagraph();
    if (!out.text.empty() && out.text.back() == '\n' &&
        (out.text.size() < 2 || out.text[out.text.size() - 2] != '\n')) {
        out.text.push_back('\n');
    }
    out.parts.push_back(name);
    paragraph = -1;
}

void OfficeText::StartParagraph(int level) {
    // A paragraph inside another (a text box in a Word paragraph) ends the line it is on.
    EndParagraph();
    ++paragraph;
    heading = level;
    open = true;
    placed = false;
}

void OfficeText::EndParagraph() {
    if (open && placed) {
        out.text.push_back('\n');
    }
    open = false;
    placed = false;
}

void OfficeText::Append(const char* text, size_t length) {
    if (length == 0 || Full()) {
        return;
    }
    if (!placed) {
        if (!open) {
            // Text outside any paragraph (EPUB's, or a stray run) is a paragraph of its own.
            ++paragraph;
            heading = 0;
            open = true;
        }
        TextPlace place;
        place.offset = int64_t(out.text.size());
        place.part = uint32_t(out.parts.empty() ? 0 : out.parts.size() - 1);
        place.paragraph = paragraph;
        place.heading = heading;
        out.places.push_back(place);
        placed = true;
    }
    out.text.append(text, length);
}

void OfficeText::Hide(int64_t start, int64_t end) {
    if (end <= start) {
        return;
    }
    std::vector<TextRange>& hidden = out.hidden;
    if (!hidden.empty() && hidden.back().end >= start) {
        hidden.back().end = std::max(hidden.back().end, end);
    } else {
        hidden.push_back({start, end});
    }
}
