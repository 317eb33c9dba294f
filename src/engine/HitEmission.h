// The viewer's text chunks answered with one hit request per matching word.
#pragma once

#include <windows.h>

#include "text/WordRules.h"

struct EngineInstance;
struct TextChunk;

void OnTextChunk(EngineInstance* instance, const TextChunk* chunk,
                 WordRules rules = WordRules::Bytes);
// VWN_TEXT_ENCODED: 1 when the code page is one the engine splits by character, else 0
// with nothing scanned.
LRESULT OnEncodedTextChunk(EngineInstance* instance, WPARAM codePage, const TextChunk* chunk);
