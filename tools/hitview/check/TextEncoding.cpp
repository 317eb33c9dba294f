// Windows-1252 or UTF-8: what the start of a document shows, and the UTF-8 form of its words.
#include "TextEncoding.h"

#include "viewer/DocumentStreamer.h"
#include "viewer/TextExtractor.h"
#include "text/Windows1252.h"

#include <cstdio>

std::string DocumentStart(const std::string& path) {
    std::string start;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        start.resize(kDocumentReadBlock);
        start.resize(std::fread(&start[0], 1, start.size(), file));
        std::fclose(file);
    }
    return start;
}

WordRules DocumentWordRules(const std::string& start, bool byCharacter) {
    if (!byCharacter) {
        return WordRules::Bytes;
    }
    return GuessUtf8(start.data(), start.size()) ? WordRules::Utf8 : WordRules::Windows1252;
}

bool StartShowsWindows1252(const char* firstBytes, size_t count) {
    // The block may end inside a character: only bytes that no UTF-8 text holds show it.
    return !GuessUtf8(firstBytes, count) && !IsValidUtf8(firstBytes, count, true);
}

void AppendWordUtf8(std::string& out, const char* word, size_t length, bool windows1252) {
    if (!windows1252 && IsValidUtf8(word, length)) {
        out.append(word, length);
        return;
    }
    for (size_t i = 0; i < length; ++i) {
        AppendUtf8(out, Windows1252ToCodePoint((unsigned char)word[i]));
    }
}
