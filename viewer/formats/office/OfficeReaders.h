// The three readers, each a FormatReader's pair of functions (FormattedDocument.h).
#pragma once

#include "viewer/FormattedDocument.h"

#include <cstddef>

bool RecognisesWord(const char* path, const char* firstBytes, size_t count);
FormatReadResult ReadWord(const char* path, FormattedDocument& out);
bool RecognisesOpenDocumentText(const char* path, const char* firstBytes, size_t count);
FormatReadResult ReadOpenDocumentText(const char* path, FormattedDocument& out);
bool RecognisesEpub(const char* path, const char* firstBytes, size_t count);
FormatReadResult ReadEpub(const char* path, FormattedDocument& out);

// What a package says it is, by its content: the mimetype part (which ODF and EPUB store
// first and uncompressed, so that it is read even from a package cut short), else the
// content types naming WordprocessingML's main document.
enum class PackageKind { None, Word, OpenDocumentText, Epub };
PackageKind KindOfPackage(const char* path, const char* firstBytes, size_t count);
