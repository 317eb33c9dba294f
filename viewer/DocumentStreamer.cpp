// Memory stays at one read block, one extraction buffer and the chunker's buffer, whatever
// the size of the document, unless the text is kept. Plain text, after its first block, is
// read straight into the chunker's buffer and handed over from there.
#include "DocumentStreamer.h"

#include <cstdio>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

#ifdef _WIN32
// A long path opens only in its whole \\?\ form; a short one stays as it is, so that a
// relative path still means the current folder.
std::wstring OpenableForm(const std::wstring& wide) {
    if (wide.size() < MAX_PATH || wide.compare(0, 4, L"\\\\?\\") == 0) {
        return wide;
    }
    std::wstring full(GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr), L'\0');
    if (full.empty()) {
        return std::wstring();
    }
    full.resize(GetFullPathNameW(wide.c_str(), DWORD(full.size()), &full[0], nullptr));
    if (full.compare(0, 2, L"\\\\") == 0) {
        return L"\\\\?\\UNC" + full.substr(1);
    }
    return L"\\\\?\\" + full;
}
#endif

std::FILE* OpenDocument(const char* path, PathEncoding encoding) {
#ifdef _WIN32
    if (encoding == PathEncoding::Utf8) {
        const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
        if (length <= 0) {
            return nullptr;
        }
        std::wstring wide(size_t(length), L'\0');
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, &wide[0], length);
        wide.resize(size_t(length) - 1);
        const std::wstring openable = OpenableForm(wide);
        return openable.empty() ? nullptr : _wfopen(openable.c_str(), L"rb");
    }
#else
    (void)encoding; // paths are bytes here, UTF-8 or not
#endif
    return std::fopen(path, "rb");
}

class LimitedReceiver : public ChunkReceiver {
  public:
    LimitedReceiver(ChunkReceiver& inner, std::string* kept) : inner(inner), kept(kept) {}

    bool OnChunk(int64_t baseOffset, const char* text, size_t length) override {
        if (baseOffset + int64_t(length) > kMaxDocumentText) {
            tooLong = true;
            return false;
        }
        if (kept) {
            kept->append(text, length);
        }
        return inner.OnChunk(baseOffset, text, length);
    }
    void OnEncoding(TextEncoding encoding) override { inner.OnEncoding(encoding); }
    ChunkBoundaries Boundaries() const override { return inner.Boundaries(); }

    bool tooLong = false;

  private:
    ChunkReceiver& inner;
    std::string* kept;
};

} // namespace

StreamResult StreamDocument(const char* path, size_t chunkSize, ChunkReceiver& receiver,
                            std::string* keptText, SourceMap* sources, PathEncoding encoding) {
    StreamResult result{StreamOutcome::CannotOpen, DocumentFormat::PlainText, 0, 0};
    if (!path || !*path) {
        return result;
    }
    std::FILE* file = OpenDocument(path, encoding);
    if (!file) {
        return result;
    }
    std::vector<char> block(kDocumentReadBlock);
    std::string text;
    text.reserve(kDocumentReadBlock);
    LimitedReceiver limited(receiver, keptText);
    TextChunker chunker(chunkSize, limited);

    size_t got = std::fread(block.data(), 1, block.size(), file);
    result.format = GuessDocumentFormat(path, block.data(), got);
    TextExtractor extractor(result.format, GuessUtf8(block.data(), got));
    result.utf8 = extractor.Utf8();
    limited.OnEncoding(result.utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252);
    if (sources && result.format == DocumentFormat::Html) {
        extractor.RecordSources(sources);
    }
    bool going = true;
    if (result.format == DocumentFormat::PlainText) {
        going = chunker.Append(block.data(), got);
        while (got > 0 && going) {
            size_t room;
            char* space = chunker.Space(&room);
            got = std::fread(space, 1, room, file);
            going = chunker.Commit(got);
        }
    }
    while (got > 0 && going) {
        text.clear();
        extractor.Feed(block.data(), got, text);
        going = chunker.Append(text.data(), text.size());
        if (going) {
            got = std::fread(block.data(), 1, block.size(), file);
        }
    }
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (going && !failed) {
        text.clear();
        extractor.Finish(text);
        going = chunker.Append(text.data(), text.size()) && chunker.Finish();
    }
    result.textLength = chunker.Emitted();
    result.chunkCount = chunker.ChunkCount();
    if (limited.tooLong) {
        result.outcome = StreamOutcome::TooLong;
    } else if (failed) {
        result.outcome = StreamOutcome::ReadFailed;
    } else if (!going) {
        result.outcome = StreamOutcome::Stopped;
    } else {
        result.outcome = StreamOutcome::Displayed;
    }
    return result;
}
