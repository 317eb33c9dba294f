// The formats hitview reads besides text and HTML, each through its own library.
#pragma once

// Registers every reader this build has with the viewer; before the first document is read.
void RegisterDocumentFormats();
