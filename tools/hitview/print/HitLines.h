// One line per hit, for people and scripts: "OFFSET LENGTH WORD", or a JSON object a line.
// The offset and length count bytes of the document (of its file for plain text, of its
// text for HTML); the word, of wordLength bytes of the text, is written in UTF-8 whatever
// the document's encoding.
#pragma once

#include <cstdint>
#include <string>

class OutputWriter;
struct FormattedDocument;

enum class HitFormat { Text, Json };

// The word's bytes are as many as the hit's length: the text is the file's own bytes.
constexpr uint32_t kWordOfLength = 0xFFFFFFFFu;

// word may be null when the viewer no longer held the hit's bytes. windows1252: the
// document's text is Windows-1252 (StartShowsWindows1252). encoding, when set, is named in
// the JSON object: the document was decoded into the UTF-8 its offsets count. hidden: the
// hit lies in text the page hides, said in the JSON object ("hidden":true) and only then.
// placed: a document of a registered format, whose place of the hit the JSON object names
// (HitPlaces.h).
void WriteHitLine(OutputWriter& out, HitFormat format, int64_t offset, uint32_t length,
                  const char* word, bool windows1252 = false, const char* encoding = nullptr,
                  bool hidden = false, const FormattedDocument* placed = nullptr,
                  uint32_t wordLength = kWordOfLength);

// The text line of a hit whose word can be read in whole words of 8 bytes, up to the next
// multiple of 8 past its end: the road of most lines. false, with nothing written, for a
// word of any byte outside printable ASCII, a quote or a backslash among them, or a long
// one; WriteHitLine takes those.
bool WritePaddedTextLine(OutputWriter& out, uint32_t offset, uint32_t length, const char* word,
                         uint32_t wordLength = kWordOfLength);

// A JSON string literal of UTF-8 text: control characters, DEL and the C1 controls as \u
// escapes, the rest as it is.
void WriteJsonString(OutputWriter& out, const char* text, size_t length);
