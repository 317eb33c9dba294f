// PDF documents: their text in reading order with each word's page and box, read through
// Poppler where hitview is built with it (TQ_PDF). Poppler is GPL: nothing of this folder
// goes into the DLLs, and a build without Poppler still recognises a PDF, to say what
// reading one needs instead of showing its bytes as text.
#pragma once

#include "viewer/FormattedDocument.h"

#include <cstddef>
#include <string>

// Registers the PDF reader (without Poppler, the one that says what it needs).
void RegisterPdfFormat();
// Whether this build reads PDF at all.
bool PdfFormatBuilt();

// A PDF says so in its first 1,024 bytes, whatever its name.
bool RecognisesPdf(const char* path, const char* firstBytes, size_t count);

// The text: words separated by a space, lines by a newline, and paragraphs and pages by a
// blank line; one place per word (and per run of punctuation at its ends, so that a mark over
// a word leaves its comma out), all in the one part "pages", paragraphs numbered over the
// whole document.
FormatReadResult ReadPdf(const char* path, FormattedDocument& out);

// What a build without Poppler answers.
extern const char kPdfNeedsPoppler[];
