// Opening a file by a path in the ANSI code page or in UTF-8, however long.
#pragma once

#include <cstdint>
#include <cstdio>

// In the C run-time's text mode ("r"). A UTF-8 path is opened on Windows through the wide
// calls, with the \\?\ prefix once it is too long for the others; elsewhere paths are bytes
// already. Null when the file cannot be opened, or the path is no UTF-8.
FILE* OpenForReading(const char* path, bool utf8);
// The file's size in bytes; false when it has none to tell.
bool SizeOfFile(const char* path, bool utf8, int64_t* size);
