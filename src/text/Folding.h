// Words compared without case, without accents, or without both: what each code point
// becomes (the generated table), and a whole word's folded form in UTF-8.
#pragma once

#include "text/FoldingTable.inc"

#include <cstddef>
#include <cstdint>

// Which folds are on; 0 is none, every code point stays itself.
enum FoldFlags : uint8_t {
    kFoldCase = 1,    // full case folding
    kFoldAccents = 2, // canonical decomposition, nonspacing marks dropped
};

// A folded form is never more than this many times the UTF-8 bytes of what it folds, nor more
// than this many bytes for one byte of Windows-1252.
constexpr size_t kFoldGrowth = 3;

// How the bytes of a word are read as characters before they are folded.
enum class FoldReading : uint8_t {
    // Each well-formed UTF-8 sequence is its code point, every other byte the character
    // Windows-1252 gives it (so a term written in Windows-1252 still reads as its letters).
    Utf8,
    Windows1252, // one character a byte
};

struct FoldedForm {
    const unsigned char* bytes; // UTF-8, null when the code point stays itself
    uint32_t length;            // 0: the code point folds to nothing (a dropped mark)
};

inline FoldedForm FoldCodePoint(uint32_t cp, unsigned folds) {
    using namespace unicode_folding;
    const uint16_t* index = nullptr;
    uint32_t limit = 0;
    switch (folds & (kFoldCase | kFoldAccents)) {
    case kFoldCase:
        index = kCaseIndex;
        limit = kCaseLimit;
        break;
    case kFoldAccents:
        index = kAccentsIndex;
        limit = kAccentsLimit;
        break;
    case kFoldCase | kFoldAccents:
        index = kBothIndex;
        limit = kBothLimit;
        break;
    default:
        return {nullptr, 0};
    }
    if (cp >= limit) {
        return {nullptr, 0};
    }
    const uint16_t form =
        kBlockForms[index[cp >> kBlockBits] * (1u << kBlockBits) + (cp & ((1u << kBlockBits) - 1))];
    if (form == 0) {
        return {nullptr, 0};
    }
    return {kFormBytes + kFormStarts[form],
            static_cast<uint32_t>(kFormStarts[form + 1] - kFormStarts[form])};
}

// ASCII letters made small when case is folded; every other byte, and every byte when it is
// not, stays.
struct AsciiFoldTable {
    unsigned char of[256];
};

constexpr AsciiFoldTable MakeAsciiFoldTable(bool foldCase) {
    AsciiFoldTable table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        const bool capital = byte >= 'A' && byte <= 'Z';
        table.of[byte] = static_cast<unsigned char>(foldCase && capital ? byte + 32 : byte);
    }
    return table;
}

inline constexpr AsciiFoldTable kAsciiKept = MakeAsciiFoldTable(false);
inline constexpr AsciiFoldTable kAsciiSmall = MakeAsciiFoldTable(true);

inline const AsciiFoldTable& AsciiFoldFor(unsigned folds) {
    return (folds & kFoldCase) ? kAsciiSmall : kAsciiKept;
}

// Writes the folded form of text[0, length) to out, whole characters while they fit in
// capacity bytes (length * kFoldGrowth always holds it all), and returns its length; *whole
// says whether all of it fitted.
size_t FoldText(const unsigned char* text, size_t length, FoldReading reading, unsigned folds,
                unsigned char* out, size_t capacity, bool* whole);
