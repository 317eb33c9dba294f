// One line per hit, for people and scripts: "OFFSET LENGTH WORD", or a JSON object a line.
#pragma once

#include <cstdint>
#include <string>

class OutputWriter;

enum class HitFormat { Text, Json };

// word may be null when the viewer no longer held the hit's bytes.
void WriteHitLine(OutputWriter& out, HitFormat format, int64_t offset, uint32_t length,
                  const char* word);

// A JSON string literal of 8-bit text: valid UTF-8 passes through, any other byte above
// 0x7F is read as Windows-1252/Latin-1 and written as a \u escape.
void WriteJsonString(OutputWriter& out, const char* text, size_t length);
