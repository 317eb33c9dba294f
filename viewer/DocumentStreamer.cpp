// Memory stays at one read block, one extraction buffer and the chunker's buffer, whatever
// the size of the document, unless the text is kept. Plain text, after its first block, is
// read straight into the chunker's buffer and handed over from there.
#include "DocumentStreamer.h"

#include "HtmlEntities.h"
#include "LinkedStyleSheets.h"
#include "TextDecoder.h"
#include "text/Windows1252.h"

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

// Whether a reference anywhere in the file names a character Windows-1252 lacks, so that
// the page's text must go as UTF-8 to hold it. A reference inside a tag or a script counts
// too: the page then goes as UTF-8 when it need not, which changes no word.
bool RefersBeyondWindows1252(const char* path, PathEncoding encoding) {
    std::FILE* file = OpenDocument(path, encoding);
    if (!file) {
        return false;
    }
    std::vector<char> block(kDocumentReadBlock);
    // The longest reference is shorter than this: one cut off by a block's end is read again
    // at the start of the next.
    const size_t kOverlap = 64;
    size_t kept = 0;
    bool beyond = false;
    while (!beyond) {
        size_t got = std::fread(block.data() + kept, 1, block.size() - kept, file);
        if (got == 0) {
            break;
        }
        size_t count = kept + got;
        const bool last = got < block.size() - kept;
        size_t scanEnd = last || count <= kOverlap ? count : count - kOverlap;
        for (size_t i = 0; i < scanEnd && !beyond; ++i) {
            if (block[i] != '&') {
                continue;
            }
            CharacterReference reference;
            if (MatchCharacterReference(block.data() + i + 1, count - i - 1, &reference) == 0) {
                continue;
            }
            for (int k = 0; k < reference.count; ++k) {
                beyond = beyond || UnicodeToWindows1252(reference.codes[k]) < 0;
            }
        }
        kept = count - scanEnd;
        std::copy(block.begin() + long(scanEnd), block.begin() + long(count), block.begin());
        if (last) {
            break;
        }
    }
    std::fclose(file);
    return beyond;
}

class LimitedReceiver : public ChunkReceiver {
  public:
    LimitedReceiver(ChunkReceiver& inner, std::string* kept, FileOffsets* fileOffsets)
        : inner(inner), kept(kept), fileOffsets(fileOffsets) {}

    bool OnChunk(int64_t baseOffset, const char* text, size_t length) override {
        if (baseOffset + int64_t(length) > kMaxDocumentText) {
            tooLong = true;
            return false;
        }
        if (kept) {
            kept->append(text, length);
        }
        if (fileOffsets && fileOffsets->Mapped()) {
            fileOffsets->Forget(baseOffset); // every hit from here on lies at or after it
        }
        return inner.OnChunk(baseOffset, text, length);
    }
    void OnEncoding(TextEncoding encoding) override { inner.OnEncoding(encoding); }
    ChunkBoundaries Boundaries() const override { return inner.Boundaries(); }

    bool tooLong = false;

  private:
    ChunkReceiver& inner;
    std::string* kept;
    FileOffsets* fileOffsets;
};

// A document of a registered format is read whole by its reader, then chunked as UTF-8: the
// readers' libraries want the whole file, and their text is far smaller than the file.
StreamResult StreamFormatted(const FormatReader& reader, const char* path, size_t chunkSize,
                             LimitedReceiver& limited, FormattedDocument* formatted) {
    StreamResult result{StreamOutcome::Unreadable, reader.format, 0, 0};
    result.utf8 = true;
    result.encoding = Encoding::Utf8;
    result.encodingSource = EncodingSource::Declared;
    result.reader = &reader;
    FormattedDocument own;
    FormattedDocument& document = formatted ? *formatted : own;
    document.Clear();
    FormatReadResult read = reader.read(path, document);
    if (read.outcome != FormatOutcome::Read) {
        result.problem = read.why;
        document.Clear();
        return result;
    }
    std::string text = std::move(document.text);
    document.text.clear();
    limited.OnEncoding(TextEncoding::Utf8);
    TextChunker chunker(chunkSize, limited);
    bool going = chunker.Append(text.data(), text.size()) && chunker.Finish();
    result.textLength = chunker.Emitted();
    result.chunkCount = chunker.ChunkCount();
    result.outcome = limited.tooLong ? StreamOutcome::TooLong
                     : going         ? StreamOutcome::Displayed
                                     : StreamOutcome::Stopped;
    return result;
}

} // namespace

std::FILE* OpenDocumentFile(const char* path, PathEncoding encoding) {
    return OpenDocument(path, encoding);
}

StreamResult StreamDocument(const char* path, size_t chunkSize, ChunkReceiver& receiver,
                            std::string* keptText, SourceMap* sources, PathEncoding encoding,
                            std::vector<TextRange>* hidden, FormattedDocument* formatted,
                            FileOffsets* fileOffsets) {
    StreamResult result{StreamOutcome::CannotOpen, DocumentFormat::PlainText, 0, 0};
    if (!path || !*path) {
        return result;
    }
    std::FILE* file = OpenDocument(path, encoding);
    if (!file) {
        return result;
    }
    std::vector<char> block(kDocumentReadBlock);
    if (fileOffsets) {
        fileOffsets->Clear();
    }
    LimitedReceiver limited(receiver, keptText, fileOffsets);
    size_t got = std::fread(block.data(), 1, block.size(), file);
    const DocumentReading reading = ReadingOf(path, block.data(), got, encoding);
    if (reading.reader) {
        std::fclose(file);
        return StreamFormatted(*reading.reader, path, chunkSize, limited, formatted);
    }
    std::string text;
    text.reserve(kDocumentReadBlock);
    TextChunker chunker(chunkSize, limited);
    result.format = reading.format;
    result.encoding = reading.choice.encoding;
    result.encodingSource = reading.choice.source;
    result.utf8 = reading.utf8;
    TextExtractor extractor(result.format, result.utf8);
    limited.OnEncoding(result.utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252);
    if (sources && result.format == DocumentFormat::Html) {
        extractor.RecordSources(sources);
    }
    LinkedStyleSheets linked(path, encoding);
    if (hidden && result.format == DocumentFormat::Html) {
        extractor.RecordHidden(hidden);
        extractor.ReadStyleSheets(&linked);
    }
    // UTF-8, and Windows-1252 sent as it is, go on as their own bytes.
    const bool decoding = TextIsDecoded(result);
    bool going = true;
    if (decoding) {
        TextDecoder decoder(result.encoding);
        std::string decoded;
        size_t skip = reading.choice.bomLength;
        FileOffsets* offsets = result.format == DocumentFormat::PlainText ? fileOffsets : nullptr;
        if (offsets) {
            offsets->Start(int64_t(skip));
        }
        for (bool end = false; going && !end;) {
            decoded.clear();
            if (got > 0) {
                decoder.Feed(block.data() + skip, got - skip, decoded, offsets);
                skip = 0;
            } else {
                decoder.Finish(decoded, offsets);
                end = true;
            }
            if (result.format == DocumentFormat::PlainText) {
                going = chunker.Append(decoded.data(), decoded.size());
            } else {
                text.clear();
                extractor.Feed(decoded.data(), decoded.size(), text);
                going = chunker.Append(text.data(), text.size());
            }
            if (going && !end) {
                got = std::fread(block.data(), 1, block.size(), file);
            }
        }
        got = 0;
    }
    if (result.format == DocumentFormat::PlainText && !decoding) {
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

DocumentReading ReadingOf(const char* path, const char* firstBytes, size_t count,
                          PathEncoding encoding) {
    DocumentReading reading;
    // A registered format's reader gives its text as UTF-8, whatever the file's bytes.
    if (const FormatReader* reader = FindFormatReader(path, firstBytes, count)) {
        return DocumentReading{
            reader->format, {Encoding::Utf8, EncodingSource::Declared, 0}, true, reader};
    }
    reading.format = GuessDocumentFormat(path, firstBytes, count);
    reading.choice = ChooseEncoding(reading.format == DocumentFormat::Html, firstBytes, count);
    if (!TextDecoder(reading.choice.encoding).Ready()) {
        reading.choice = {Encoding::Windows1252, EncodingSource::Default, 0};
    }
    reading.utf8 =
        reading.choice.encoding != Encoding::Windows1252 ||
        (reading.format == DocumentFormat::Html && RefersBeyondWindows1252(path, encoding));
    return reading;
}
