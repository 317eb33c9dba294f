// Parsed highlight files for tests, and a text description of their element trees.
#pragma once

#include "reader/HighlightDocument.h"
#include "support/Fixtures.h"

#include <memory>
#include <string>

// One line per element and item, indented, every list in stored order (newest first):
//   head <HEAD> </HEAD>
//     item <META > [CONTENT=10240] [NAME=BYTES]
// A value cut off by the end of input shows as [NAME]. A count that differs from its
// list's length is reported in the text.
std::string DescribeTree(const HighlightDocument& document);

// A highlight file parsed through an opened stream, as the open command does it.
struct ParsedFile {
    std::unique_ptr<ScratchFile> scratch;
    std::unique_ptr<OpenedStream> opened;
    std::unique_ptr<HighlightDocument> document;
    int32_t answer = 0;

    static std::unique_ptr<ParsedFile> FromText(const std::string& text);
    static std::unique_ptr<ParsedFile> FromPath(const std::string& path);
    const HighlightDocument& Doc() const { return *document; }
};
