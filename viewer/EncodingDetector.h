// What the bytes of a document that declares nothing look like: a well-kept detector's
// answer where the platform has one.
#pragma once

#include "DocumentEncoding.h"

#include <cstddef>

// false when there is no detector, or it is not sure of an encoding this viewer reads
// other than Windows-1252 and UTF-8, which the caller tells apart on its own.
bool DetectEncoding(const char* bytes, size_t count, Encoding* encoding);
