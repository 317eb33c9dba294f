// Operations of the highlight-file stream over the standard buffered file interface.
#include "file/FileStream.h"

#include <climits>
#include <cstddef>

#include "file/WidePath.h"

#if INTPTR_MAX == INT32_MAX
static_assert(sizeof(FileStream) == 68, "seventeen 32-bit words");
static_assert(offsetof(FileStream, path) == 20 && offsetof(FileStream, open) == 32 &&
                  offsetof(FileStream, position) == 64,
              "field order of the stream record");
#endif

namespace {

StreamFailureSeams failures;

#ifdef _WIN32
// The run-time's text mode does the line-end and end-of-data work. The file is this
// record's alone, so getc's lock on every call, which costs more than all the rest of
// the reading, is left out.
int TextGetc(FILE* file) {
    return _getc_nolock(file);
}
#else
// Windows text mode, rebuilt: the same file gives the same bytes on both builds. The
// 0x1A is put back so that every later read stops at it again.
int TextGetc(FILE* file) {
    int c = getc_unlocked(file);
    if (c == 0x1A) {
        ungetc(c, file);
        return EOF;
    }
    if (c == '\r') {
        int next = getc_unlocked(file);
        if (next == '\n') {
            return '\n';
        }
        if (next != EOF) {
            ungetc(next, file);
        }
    }
    return c;
}
#endif

int32_t StreamOpen(FileStream* stream) {
    stream->readFailed = 0;
    if (!stream->position) {
        return 0;
    }
    *stream->position = 0;
    if (!stream->path) {
        return 0;
    }
    if (stream->file) {
        // An open without a close would lose the handle.
        fclose(stream->file);
        stream->file = nullptr;
    }
    stream->file =
        failures.open.Fails() ? nullptr : OpenForReading(stream->path, stream->pathUtf8 != 0);
    if (!stream->file) {
        return 0;
    }
    int64_t size = 0;
    if (failures.size.Fails() || !SizeOfFile(stream->path, stream->pathUtf8 != 0, &size)) {
        return 0;
    }
    stream->size = size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
    return 1;
}

int32_t StreamRead(FileStream* stream, void* buffer, uint32_t length) {
    if (!stream->position) {
        return 0;
    }
    uint32_t left = static_cast<uint32_t>(stream->size) - *stream->position;
    if (length > left) {
        length = left;
    }
    if (!stream->file || !buffer) {
        return 0;
    }
    if (failures.read.Fails()) {
        stream->readFailed = 1;
        return 0;
    }
    unsigned char* out = static_cast<unsigned char*>(buffer);
    uint32_t delivered = 0;
#ifdef _WIN32
    if (length > 1) {
        delivered = static_cast<uint32_t>(fread(out, 1, length, stream->file));
    } else
#endif
        while (delivered < length) {
            int c = TextGetc(stream->file);
            if (c == EOF) {
                break;
            }
            out[delivered++] = static_cast<unsigned char>(c);
        }
    // A folder, a device gone away: the reader must not take a cut file for the whole.
    if (delivered < length && ferror(stream->file)) {
        stream->readFailed = 1;
    }
    *stream->position += delivered;
    return static_cast<int32_t>(delivered);
}

int32_t StreamSeek(FileStream* stream, int32_t offset, int32_t origin) {
    // Other origins are refused before the run-time sees them: some run-times treat
    // them as a fatal invalid parameter.
    if (origin < 0 || origin > 2) {
        return 0;
    }
    if (stream->file) {
        fseek(stream->file, offset, origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END);
    }
    if (stream->position) {
        uint32_t delta = static_cast<uint32_t>(offset);
        if (origin == 0) {
            *stream->position = delta;
        } else if (origin == 1) {
            *stream->position += delta;
        } else {
            *stream->position = static_cast<uint32_t>(stream->size) + delta;
        }
    }
    return 1;
}

int32_t StreamTell(FileStream* stream) {
    return stream->file ? static_cast<int32_t>(ftell(stream->file)) : -1;
}

int32_t StreamClose(FileStream* stream) {
    if (stream->file) {
        fclose(stream->file);
    }
    stream->file = nullptr;
    return 1;
}

const FileStream idleStream = {3,          1,           0,          0,          0,       nullptr,
                               nullptr,    0,           StreamOpen, StreamRead, nullptr, StreamSeek,
                               StreamTell, StreamClose, 0,          0,          nullptr};

FileStream processStream = idleStream;

} // namespace

FileStream NewFileStream() {
    return idleStream;
}

FileStream& ProcessFileStream() {
    return processStream;
}

StreamFailureSeams& StreamFailures() {
    return failures;
}
