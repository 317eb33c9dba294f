// The readers of Word documents, OpenDocument text and EPUB books, for a program to
// register before it reads any document.
#pragma once

// Registers the three readers (again: no change) and readies the XML library for the
// threads that read documents.
void RegisterOfficeFormats();
