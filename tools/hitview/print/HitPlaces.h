// hits --json for a document of a registered format: where each hit stands in it, as its
// reader placed the text (FormattedDocument.h).
#pragma once

#include "viewer/FormattedDocument.h"

#include <cstdint>

class OutputWriter;

// The fields of the place the text at offset lies in, each after a comma:
// "part":"word/document.xml","paragraph":3 and, on a page, "page":2,"box":[l,t,r,b] in points
// to two decimals. Nothing where the document has no place there.
void WriteHitPlace(OutputWriter& out, const FormattedDocument& document, int64_t offset);
