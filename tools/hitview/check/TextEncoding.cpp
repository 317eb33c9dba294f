// How the viewer reads a document, as hitview reports it, and the UTF-8 form of its words.
#include "TextEncoding.h"

#include "viewer/DocumentStreamer.h"
#include "viewer/TextExtractor.h"
#include "text/Windows1252.h"

#include <cstdio>

// An empty file and one that cannot be opened both give an empty string.
std::string DocumentStart(const std::string& path) {
    std::string start;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        start.resize(kDocumentReadBlock);
        // Cut to the count fread returned, or a file shorter than the block would end in zero
        // bytes that the encoding guess would take for text.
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

// A block whose last byte is a lone 0xC3 may only be cut short, but 0xE9 followed by a space is
// not UTF-8 anywhere.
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
        // The cast keeps bytes from 0x80 up from turning negative where char is signed. The word
        // "caf" plus 0xE9, not valid UTF-8, comes out as five bytes ending in 0xC3 0xA9.
        AppendUtf8(out, Windows1252ToCodePoint((unsigned char)word[i]));
    }
}

DocumentReading DocumentReadingOf(const std::string& path) {
    const std::string start = DocumentStart(path);
    if (start.empty()) {
        return DocumentReading{DocumentFormat::PlainText,
                               EncodingChoice{Encoding::Windows1252, EncodingSource::Default, 0},
                               false};
    }
    return ReadingOf(path.c_str(), start.data(), start.size());
}

WordRules DocumentWordRules(const DocumentReading& reading, bool byCharacter) {
    if (!byCharacter) {
        return WordRules::Bytes;
    }
    return reading.utf8 ? WordRules::Utf8 : WordRules::Windows1252;
}

std::string DescribeEncoding(const DocumentReading& reading) {
    // Indexed by the value of EncodingSource, so the order here must follow that enumeration.
    static const char* const kSources[] = {"by its byte order mark", "declared", "detected",
                                           "by default"};
    std::string text = std::string(InfoOf(reading.choice.encoding).name) + " (" +
                       kSources[size_t(reading.choice.source)] + ")";
    if (reading.choice.encoding != Encoding::Utf8 && reading.utf8) {
        text += ", sent as UTF-8";
    }
    return text;
}

const char* DecodedEncodingName(const DocumentReading& reading) {
    const Encoding encoding = reading.choice.encoding;
    // A Windows-1252 page whose text goes as UTF-8 is still named, since its offsets then count
    // bytes that are not the file's own.
    if (encoding == Encoding::Utf8 || (encoding == Encoding::Windows1252 && !reading.utf8)) {
        return nullptr;
    }
    return InfoOf(encoding).name;
}

// Converts the whole term or nothing: one character without a Windows-1252 byte returns the term
// as typed, never a mix of the two encodings. For "é", the bytes 0xC3 0xA9 decode to U+00E9 with
// length 2, and the single byte 0xE9 is kept.
std::string TermForDocument(const std::string& utf8Term, const DocumentReading& reading) {
    if (reading.utf8 || !IsValidUtf8(utf8Term.data(), utf8Term.size())) {
        return utf8Term;
    }
    std::string bytes;
    const unsigned char* at = reinterpret_cast<const unsigned char*>(utf8Term.data());
    const unsigned char* end = at + utf8Term.size();
    while (at < end) {
        uint32_t code = 0;
        int length = DecodeUtf8(at, size_t(end - at), &code);
        int byte = UnicodeToWindows1252(code);
        // A length of zero or less must end the loop too, because at would not move forward.
        if (length <= 0 || byte < 0) {
            return utf8Term;
        }
        bytes.push_back(char(byte));
        at += length;
    }
    return bytes;
}
