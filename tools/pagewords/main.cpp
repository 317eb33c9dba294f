// pagewords: the words of a document as the viewer reads it and the engine splits it, one a
// line, so that a script can set them against the words another reader finds, with no word
// rule of its own.
//
//   pagewords document FILE   the viewer's text of FILE, less the text its page hides
//   pagewords text FILE       FILE's bytes as UTF-8 text
#include "viewer/DocumentStreamer.h"
#include "text/Utf8.h"
#include "text/Windows1252.h"
#include "text/WordClasses.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

class Nowhere : public ChunkReceiver {
  public:
    bool OnChunk(int64_t, const char*, size_t) override { return true; }
};

// Each word on a line of its own, in UTF-8.
void PrintWords(const std::string& text, WordRules rules) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const auto length = uint32_t(text.size());
    std::string word;
    for (uint32_t at = 0; at < length;) {
        const word_classes::Character character =
            word_classes::CharacterAt(rules, bytes, length, at);
        const uint32_t size = character.length ? character.length : 1;
        if (character.word) {
            if (rules == WordRules::Windows1252) {
                AppendUtf8(word, Windows1252ToCodePoint(bytes[at]));
            } else {
                word.append(text, at, size);
            }
        } else if (!word.empty()) {
            std::printf("%s\n", word.c_str());
            word.clear();
        }
        at += size;
    }
    if (!word.empty()) {
        std::printf("%s\n", word.c_str());
    }
}

int Usage() {
    std::fprintf(stderr, "usage: pagewords document FILE | pagewords text FILE\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return Usage();
    }
    const char* path = argv[2];
    if (std::strcmp(argv[1], "text") == 0) {
        std::FILE* file = std::fopen(path, "rb");
        if (!file) {
            std::fprintf(stderr, "pagewords: cannot open %s\n", path);
            return 1;
        }
        std::string text;
        char block[65536];
        for (size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) {
            text.append(block, got);
        }
        std::fclose(file);
        PrintWords(text, WordRules::Utf8);
        return 0;
    }
    if (std::strcmp(argv[1], "document") != 0) {
        return Usage();
    }
    Nowhere nowhere;
    std::string text;
    std::vector<TextRange> hidden;
    const StreamResult read = StreamDocument(path, kDocumentReadBlock, nowhere, &text, nullptr,
                                             PathEncoding::Utf8, &hidden);
    if (read.outcome != StreamOutcome::Displayed) {
        std::fprintf(stderr, "pagewords: cannot read %s\n", path);
        return 1;
    }
    // Chromium leaves hidden text out of what it shows: what stood either side of it meets.
    std::string visible;
    int64_t from = 0;
    for (const TextRange& range : hidden) {
        visible.append(text, size_t(from), size_t(range.start - from));
        from = range.end;
    }
    visible.append(text, size_t(from), std::string::npos);
    PrintWords(visible, read.utf8 ? WordRules::Utf8 : WordRules::Windows1252);
    return 0;
}
