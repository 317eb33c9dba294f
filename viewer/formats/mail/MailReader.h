// E-mail (RFC 5322 messages with MIME, as .eml files hold them) read through GMime: the
// headers a reader looks at, then the text of the message, then its attachments by name.
#pragma once

#include "viewer/FormattedDocument.h"

#include <cstddef>

// Whether the first bytes of a file are a message's header block: field lines (and their
// folded continuations) up to a blank line, naming who sent it or how it came.
bool LooksLikeMail(const char* firstBytes, size_t count);

// The message in bytes as its text: From, To, Cc, Subject and Date; each text part, an HTML
// part as the text a browser shows of it; of alternatives only the last one it can show, as
// a mail reader shows one; then a line naming each attachment.
FormatReadResult ReadMailBytes(const char* bytes, size_t count, FormattedDocument& out);
FormatReadResult ReadMail(const char* path, FormattedDocument& out);

// Registers the reader with the viewer; once is enough, more is harmless.
void RegisterMailFormat();

// A message file is read whole; one larger than this is refused rather than held.
const size_t kMaxMailBytes = size_t(256) << 20;
// Parts nested deeper than this (a hostile message's multiparts in multiparts) are not read.
const int kMaxMailDepth = 32;
