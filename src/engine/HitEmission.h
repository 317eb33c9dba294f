// The viewer's text chunks answered with one hit request per matching word.
#pragma once

struct EngineInstance;
struct TextChunk;

void OnTextChunk(EngineInstance* instance, const TextChunk* chunk);
