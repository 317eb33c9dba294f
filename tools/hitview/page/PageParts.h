// The pieces every page of show --html is made of, whatever the document: its head with the
// find bar, its marks, and text escaped so that it can never become markup.
#pragma once

#include "HtmlPage.h"

#include <cstddef>
#include <string>
#include <vector>

class OutputWriter;

// Text as text: "&", "<", ">" and '"' as references, control characters as numbered ones.
void WriteEscaped(OutputWriter& out, const char* text, size_t length);
// Text from outside the document (a title, a path), whatever its encoding.
void WriteCharacters(OutputWriter& out, const std::string& text);
// The index in marked of the mark the page opens at.
size_t OpeningMark(const std::vector<ViewerHit>& marked, int64_t firstHit);
// The page up to the end of its head, which is left open; with withTitle, its title. style,
// in the page's own layer, adds rules of a kind of page to those of the marks.
void WriteHead(OutputWriter& out, const HtmlPage& page, bool utf8, bool withTitle,
               const char* style = "");
// continued: a later piece of the hit the mark before began; opening: the page opens here.
void OpenMark(OutputWriter& out, bool continued, bool opening);
void CloseMark(OutputWriter& out);
