// Writes reach the C stream only when the buffer is full or flushed.
#include "OutputWriter.h"

#include <cerrno>
#include <cstring>

OutputWriter::OutputWriter(std::FILE* target, size_t capacity)
    : target(target), buffer(new char[capacity ? capacity : 1]), capacity(capacity ? capacity : 1) {
}

OutputWriter::~OutputWriter() {
    Flush();
    delete[] buffer;
}

void OutputWriter::Fail() {
    failed = true;
    error = errno != 0 ? errno : EIO;
}

void OutputWriter::Drain() {
    if (used > 0 && !failed && std::fwrite(buffer, 1, used, target) != used) {
        Fail();
    }
    used = 0;
}

void OutputWriter::Write(const char* data, size_t length) {
    if (length >= capacity) {
        Drain();
        if (!failed && std::fwrite(data, 1, length, target) != length) {
            Fail();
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

// The digits of a value from 100 to 10^8 - 1. Comparisons, not arithmetic: the hit lines'
// offsets rise, so each answer is the one before, the branches are foreseen, and the
// writing of one line need not wait for the digits of the line before.
unsigned DigitsBelowTenToTheEight(uint32_t value) {
    if (value < 10000) {
        return value < 1000 ? 3 : 4;
    }
    if (value < 1000000) {
        return value < 100000 ? 5 : 6;
    }
    return value < 10000000 ? 7 : 8;
}

uint64_t PairOf(uint32_t value) {
    uint16_t pair;
    std::memcpy(&pair, kDigitPairs.of + 2 * value, 2);
    return pair;
}

// The eight digits of a value below 10^8, leading zeros included, the first in the lowest
// byte. Its four pairs come from independent divisions, not from a chain of them, and meet
// in a register: moving them through memory as one word would wait for four stores.
uint64_t EightDigits(uint32_t value) {
    const uint32_t high = value / 10000;
    const uint32_t low = value % 10000;
    return PairOf(high / 100) | PairOf(high % 100) << 16 | PairOf(low / 100) << 32 |
           PairOf(low % 100) << 48;
}

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first digit in the lowest byte");

} // namespace

char* WriteDecimal(char* out, uint64_t value) {
    if (value < 100) {
        if (value < 10) {
            *out = char('0' + value);
            return out + 1;
        }
        std::memcpy(out, kDigitPairs.of + 2 * value, 2);
        return out + 2;
    }
    if (value >= 100000000) {
        // The digits above the last eight first, then those eight in full.
        out = WriteDecimal(out, value / 100000000);
        const uint64_t eight = EightDigits(uint32_t(value % 100000000));
        std::memcpy(out, &eight, 8);
        return out + 8;
    }
    // The eight digits of the value with its leading zeros shifted out.
    const unsigned digits = DigitsBelowTenToTheEight(uint32_t(value));
    const uint64_t eight = EightDigits(uint32_t(value)) >> (8 * (8 - digits));
    std::memcpy(out, &eight, 8);
    return out + digits;
}

void OutputWriter::WriteNumber(int64_t value) {
    char digits[kMaxDecimalDigits + 1];
    char* at = digits;
    uint64_t magnitude = uint64_t(value);
    if (value < 0) {
        *at++ = '-';
        magnitude = ~magnitude + 1;
    }
    Write(digits, size_t(WriteDecimal(at, magnitude) - digits));
}

bool OutputWriter::Flush() {
    Drain();
    if (!failed && std::fflush(target) != 0) {
        Fail();
    }
    if (failed) {
        errno = error;
    }
    return !failed;
}
