// The page of a document of a registered format (Word, OpenDocument, EPUB, PDF): not its own
// markup, which never reaches the page, but a plain rendering of its structure as its reader
// placed the text: each part under a title of its name, each paragraph a <p>, each heading
// an <h1> to <h6>, what the document hides hidden, the hits marked as on any page.
#pragma once

#include "HtmlPage.h"

#include "viewer/FormattedDocument.h"

#include <string>
#include <vector>

class OutputWriter;

// text: the document's text as the viewer kept it; marked: sorted and merged.
void WriteFormattedPage(OutputWriter& out, const HtmlPage& page, const std::string& text,
                        const FormattedDocument& document, const std::vector<ViewerHit>& marked);
