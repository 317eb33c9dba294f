// Reads a document file block by block and hands its text on in chunks; the whole text is
// held only when the caller asks to keep it.
#pragma once

#include "TextChunker.h"
#include "TextExtractor.h"

#include <cstdint>
#include <string>

enum class StreamOutcome {
    Displayed,
    CannotOpen, // the file cannot be opened
    ReadFailed, // a read failed part of the way (a folder, an I/O error)
    Stopped,    // the receiver asked to stop
    TooLong,    // the text outgrows the 32-bit offsets of the engine's messages
};

struct StreamResult {
    StreamOutcome outcome;
    DocumentFormat format;
    int64_t textLength;
    long chunkCount;
    // UTF-8 (declared or seen), else Windows-1252: the text, the HTML references written into
    // it, and the code page its chunks were sent with.
    bool utf8 = false;
};

const int64_t kMaxDocumentText = 0x7FFFFFFF;

// A document is read in blocks of this size; its encoding is guessed from the first.
const size_t kDocumentReadBlock = 64 * 1024;

// How a document's path is spelt: in the ANSI code page, or in UTF-8, which on Windows is
// opened through the wide-character calls, with the \\?\ prefix when it is long.
enum class PathEncoding { Ansi, Utf8 };

// With sources, an HTML document's source map is filled too.
StreamResult StreamDocument(const char* path, size_t chunkSize, ChunkReceiver& receiver,
                            std::string* keptText, SourceMap* sources = nullptr,
                            PathEncoding encoding = PathEncoding::Ansi);
