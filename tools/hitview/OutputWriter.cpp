// Writes reach the C stream only when the buffer is full or flushed.
#include "OutputWriter.h"

#include <cstring>

// Gathers output in one buffer and passes it to a C stream in large pieces, turning integers into
// decimal text on the way. A piece at least as large as the buffer goes straight to the stream
// after a drain, which keeps the bytes in order. After a failed write or flush, later output is
// dropped and Flush returns false.
OutputWriter::OutputWriter(std::FILE* target, size_t capacity)
    : target(target), buffer(new char[capacity ? capacity : 1]), capacity(capacity ? capacity : 1) {
}

// The result of this last flush is lost, so a caller that needs it calls Flush first. The stream
// stays open.
OutputWriter::~OutputWriter() {
    Flush();
    delete[] buffer;
}

void OutputWriter::Drain() {
    if (used > 0 && !failed && std::fwrite(buffer, 1, used, target) != used) {
        failed = true;
    }
    // Reset even after a failure, so that Write still has room for its copy.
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

namespace {

// "00" to "99": a number is written two digits at a step, from its last pair back.
struct DigitPairs {
    char of[200];
};

constexpr DigitPairs MakeDigitPairs() {
    DigitPairs pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs.of[2 * i] = char('0' + i / 10);
        pairs.of[2 * i + 1] = char('0' + i % 10);
    }
    return pairs;
}

constexpr DigitPairs kDigitPairs = MakeDigitPairs();

// Counts four digits per division: 12345 leaves 1 after one step, giving 5.
unsigned DecimalDigits(uint64_t value) {
    unsigned digits = 1;
    for (; value >= 10000; value /= 10000) {
        digits += 4;
    }
    return digits + (value >= 10) + (value >= 100) + (value >= 1000);
}

} // namespace

char* WriteDecimal(char* out, uint64_t value) {
    char* end = out + DecimalDigits(value);
    char* at = end;
    // 12345 stores 45, then 23, and leaves 1 for the single-digit branch.
    while (value >= 100) {
        unsigned pair = unsigned(value % 100);
        value /= 100;
        at -= 2;
        std::memcpy(at, kDigitPairs.of + 2 * pair, 2);
    }
    if (value >= 10) {
        std::memcpy(at - 2, kDigitPairs.of + 2 * value, 2);
    } else {
        at[-1] = char('0' + value);
    }
    return end;
}

void OutputWriter::WriteNumber(int64_t value) {
    char digits[kMaxDecimalDigits + 1];
    char* at = digits;
    uint64_t magnitude = uint64_t(value);
    if (value < 0) {
        *at++ = '-';
        // Negated as unsigned, because the lowest int64_t has no positive counterpart.
        magnitude = ~magnitude + 1;
    }
    Write(digits, size_t(WriteDecimal(at, magnitude) - digits));
}

bool OutputWriter::Flush() {
    Drain();
    if (!failed && std::fflush(target) != 0) {
        failed = true;
    }
    return !failed;
}
