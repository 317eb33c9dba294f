// Reads a document file block by block and hands its text on in chunks; the whole text is
// held only when the caller asks to keep it.
#pragma once

#include "DocumentEncoding.h"
#include "FormattedDocument.h"
#include "FileOffsets.h"
#include "TextChunker.h"
#include "TextExtractor.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum class StreamOutcome {
    Displayed,
    CannotOpen, // the file cannot be opened
    ReadFailed, // a read failed part of the way (a folder, an I/O error)
    Stopped,    // the receiver asked to stop
    TooLong,    // the text outgrows the 32-bit offsets of the engine's messages
    Unreadable, // a reader of its format recognised it but could not read it (problem says why)
};

struct StreamResult {
    StreamOutcome outcome;
    DocumentFormat format;
    int64_t textLength;
    long chunkCount;
    // The text, the HTML references written into it and the code page its chunks were sent
    // with are UTF-8, else Windows-1252: UTF-8 for every encoding but Windows-1252, and for a
    // Windows-1252 page that refers to a character Windows-1252 lacks.
    bool utf8 = false;
    // What the document's bytes were read as, and what told.
    Encoding encoding = Encoding::Windows1252;
    EncodingSource encodingSource = EncodingSource::Default;
    // Why a document of a registered format was Unreadable: damaged, encrypted.
    std::string problem = {};
    // The registered reader that read it (or could not); null for text and HTML.
    const FormatReader* reader = nullptr;
};

// Whether the text was decoded from the document's bytes rather than taken as they are: an
// HTML document's source map then counts bytes of its UTF-8, not of the file.
inline bool TextIsDecoded(const StreamResult& result) {
    return result.encoding != Encoding::Utf8 &&
           !(result.encoding == Encoding::Windows1252 && !result.utf8);
}

const int64_t kMaxDocumentText = 0x7FFFFFFF;

// A document is read in blocks of this size; its encoding is found from the first.
const size_t kDocumentReadBlock = 64 * 1024;

// How a document's path is spelt: in the ANSI code page, or in UTF-8, which on Windows is
// opened through the wide-character calls, with the \\?\ prefix when it is long.
enum class PathEncoding { Ansi, Utf8 };

struct DocumentReading {
    DocumentFormat format;
    EncodingChoice choice;
    bool utf8; // its text is sent as UTF-8
    // The registered reader of its format, which reads it whole; null for text and HTML.
    const FormatReader* reader = nullptr;
};

// How the viewer reads the document at path, whose first block is given.
DocumentReading ReadingOf(const char* path, const char* firstBytes, size_t count,
                          PathEncoding encoding = PathEncoding::Ansi);

// Opens a file of the document's own (a style sheet it links to) as the document is opened.
std::FILE* OpenDocumentFile(const char* path, PathEncoding encoding);

// With sources, an HTML document's source map is filled too; with hidden, the ranges of its
// text that its elements hide (TextExtractor::RecordHidden); with formatted, a document of a
// registered format leaves there its parts and places (its text only in keptText). With
// fileOffsets, plain text that is decoded tells where its characters lie in the file, from the
// chunk being handed over on (what came before it is forgotten); any other text is the file's
// own bytes, or HTML or a registered format, whose offsets stay those of its text.
StreamResult StreamDocument(const char* path, size_t chunkSize, ChunkReceiver& receiver,
                            std::string* keptText, SourceMap* sources = nullptr,
                            PathEncoding encoding = PathEncoding::Ansi,
                            std::vector<TextRange>* hidden = nullptr,
                            FormattedDocument* formatted = nullptr,
                            FileOffsets* fileOffsets = nullptr);
