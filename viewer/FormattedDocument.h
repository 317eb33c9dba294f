// Documents that are not text to begin with (PDF, word processors' packages, e-books, mail)
// are read whole by a reader made for their format, each through the library for it. The
// reader gives the document's text in reading order, as UTF-8, and where each piece of it
// stands in the document; the viewer then chunks that text as any other. The readers link
// libraries the viewer's own DLL does not, so they are registered by the program that has
// them (hitview natively), before it reads any document.
#pragma once

#include "TextExtractor.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Where the text from offset on (up to the next place) stands in the document.
struct TextPlace {
    int64_t offset = 0;     // in bytes of the document's UTF-8 text
    uint32_t part = 0;      // an index into FormattedDocument::parts
    int32_t paragraph = -1; // within the part, from 0; -1 where the part has none
    int32_t page = 0;       // a paginated document's page, from 1; 0 where it has no pages
    // On a page, the box of the text in points from the page's top left: left, top, right,
    // bottom. All zero where it has no page.
    float box[4] = {0, 0, 0, 0};
    // The level of the heading the text is, 1 to 6; 0 for any other text.
    int32_t heading = 0;
};

struct FormattedDocument {
    std::string text;
    // The parts the places name, as a reader of the document would: "word/document.xml",
    // "chapter2.xhtml", "header", "text/plain part 1".
    std::vector<std::string> parts;
    // Ordered by offset; a reader that knows each word's box gives a place per word.
    std::vector<TextPlace> places;
    // The ranges of the text that the document itself hides (an EPUB chapter's hidden HTML),
    // in order, apart.
    std::vector<TextRange> hidden;

    void Clear() {
        text.clear();
        parts.clear();
        places.clear();
        hidden.clear();
    }
};

enum class FormatOutcome {
    Read,
    Damaged,   // the file says it is of the format but cannot be read as it
    Encrypted, // it can be read only with a password
    Failed,    // it could not be read for another cause (an I/O error, memory)
};

struct FormatReadResult {
    FormatOutcome outcome = FormatOutcome::Read;
    // Why it was not read, in a few words for a line of its own: "its cross-reference table
    // is damaged", "it needs a password".
    std::string why;
};

struct FormatReader {
    DocumentFormat format;
    const char* name; // "PDF", "Word document"
    // Whether the file is of this format, by its content (magic bytes, a package's content
    // types), not only by its name; the first block of the file is given, and the reader may
    // open the file at path to look further.
    bool (*recognises)(const char* path, const char* firstBytes, size_t count);
    // Reads the whole document into out (cleared first). It must never crash or hang on a
    // damaged or hostile file: every document is untrusted.
    FormatReadResult (*read)(const char* path, FormattedDocument& out);
};

// Adds a reader; one already registered (the same read function) is not added twice. Done
// before any document is read: the list is not guarded for threads that read meanwhile.
void RegisterFormatReader(const FormatReader& reader);
// The registered reader that recognises the file, or null when none does.
const FormatReader* FindFormatReader(const char* path, const char* firstBytes, size_t count);
// The place the text at offset lies in, or null when the document has none.
const TextPlace* PlaceOf(const FormattedDocument& document, int64_t offset);
