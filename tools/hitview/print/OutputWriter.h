// A buffered writer over a C stream: the hit lines of a large document go out in large
// blocks, not one write per line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The longest decimal number WriteDecimal writes: UINT64_MAX.
constexpr size_t kMaxDecimalDigits = 20;

// Writes value in decimal at out and answers the byte after its last digit; the
// kMaxDecimalDigits bytes at out may all be written.
char* WriteDecimal(char* out, uint64_t value);

class OutputWriter {
  public:
    explicit OutputWriter(std::FILE* target, size_t capacity = 1 << 16);
    ~OutputWriter();
    OutputWriter(const OutputWriter&) = delete;
    OutputWriter& operator=(const OutputWriter&) = delete;

    void Write(const char* data, size_t length);
    void Write(const std::string& text) { Write(text.data(), text.size()); }
    void Write(const char* text);
    void Put(char c) {
        if (used == capacity) {
            Drain();
        }
        buffer[used++] = c;
    }
    void WriteNumber(int64_t value);
    // Room for at least length bytes at the end of the buffer, which the caller fills and
    // then hands back with Advance; null when length is more than the buffer holds.
    char* Room(size_t length) {
        if (capacity - used < length) {
            if (length > capacity) {
                return nullptr;
            }
            Drain();
        }
        return buffer + used;
    }
    void Advance(const char* end) { used = size_t(end - buffer); }
    // false once any write to the target has failed, with errno set to what failed it: the
    // writes may have been made on another thread, whose errno is its own.
    bool Flush();
    bool Failed() const { return failed; }

  private:
    void Drain();
    void Fail();

    std::FILE* target;
    char* buffer;
    size_t capacity;
    size_t used = 0;
    bool failed = false;
    int error = 0; // errno of the write that failed
};
