// Writes reach the C stream only when the buffer is full or flushed.
#include "OutputWriter.h"

#include <charconv>
#include <cstring>

OutputWriter::OutputWriter(std::FILE* target, size_t capacity)
    : target(target), buffer(new char[capacity ? capacity : 1]), capacity(capacity ? capacity : 1) {
}

OutputWriter::~OutputWriter() {
    Flush();
    delete[] buffer;
}

void OutputWriter::Drain() {
    if (used > 0 && !failed && std::fwrite(buffer, 1, used, target) != used) {
        failed = true;
    }
    used = 0;
}

void OutputWriter::Write(const char* data, size_t length) {
    if (length >= capacity) {
        Drain();
        if (!failed && std::fwrite(data, 1, length, target) != length) {
            failed = true;
        }
        return;
    }
    if (capacity - used < length) {
        Drain();
    }
    std::memcpy(buffer + used, data, length);
    used += length;
}

void OutputWriter::Write(const char* text) {
    Write(text, std::strlen(text));
}

void OutputWriter::WriteNumber(int64_t value) {
    char digits[24];
    std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
    Write(digits, size_t(result.ptr - digits));
}

bool OutputWriter::Flush() {
    Drain();
    if (!failed && std::fflush(target) != 0) {
        failed = true;
    }
    return !failed;
}
