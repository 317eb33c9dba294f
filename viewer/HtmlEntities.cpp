// Named references by binary search over the sorted name pool, narrowed one character at a
// time; numeric references by the repairs of the HTML tokenizer.
#include "HtmlEntities.h"

namespace {

#include "HtmlEntityTable.inc"

constexpr size_t kNameCount = sizeof kHtmlEntityNameStart / sizeof kHtmlEntityNameStart[0] - 1;
static_assert(kNameCount == sizeof kHtmlEntityFirstCode / sizeof kHtmlEntityFirstCode[0]);
static_assert(kNameCount == sizeof kHtmlEntitySecondIndex / sizeof kHtmlEntitySecondIndex[0]);
static_assert(kLongestNamedReference == kHtmlEntityLongestNameLength);

constexpr uint32_t kReplacementCharacter = 0xFFFD;
constexpr uint32_t kLastCodePoint = 0x10FFFF;

size_t NameLength(size_t i) {
    return size_t(kHtmlEntityNameStart[i + 1] - kHtmlEntityNameStart[i]);
}

// The byte at place k of name i, or -1 past its end: names that end there sort first.
int NameByte(size_t i, size_t k) {
    return k < NameLength(i) ? (unsigned char)kHtmlEntityNamePool[kHtmlEntityNameStart[i] + k] : -1;
}

// Within [lo, hi), where all names share their first k bytes, the first name whose byte at
// k is at least (or, with after, beyond) c.
size_t Bound(size_t lo, size_t hi, size_t k, int c, bool after) {
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        int b = NameByte(mid, k);
        if (b < c || (after && b == c)) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

size_t MatchName(const char* text, size_t available, CharacterReference* found) {
    size_t lo = 0;
    size_t hi = kNameCount;
    size_t length = 0;
    size_t index = 0;
    for (size_t k = 0; k < available && k < kLongestNamedReference; ++k) {
        int c = (unsigned char)text[k];
        size_t first = Bound(lo, hi, k, c, false);
        hi = Bound(first, hi, k, c, true);
        lo = first;
        if (lo == hi) {
            break;
        }
        // The name that ends here, if any, sorts before those that go on.
        if (NameLength(lo) == k + 1) {
            length = k + 1;
            index = lo;
        }
    }
    if (length == 0) {
        return 0;
    }
    found->codes[0] = kHtmlEntityFirstCode[index];
    found->count = 1;
    if (kHtmlEntitySecondIndex[index] != 0) {
        found->codes[1] = kHtmlEntitySecondCodes[kHtmlEntitySecondIndex[index] - 1];
        found->count = 2;
    }
    return length;
}

int DigitValue(unsigned char c, bool hex) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (hex) {
        unsigned char lower = c | 0x20;
        if (lower >= 'a' && lower <= 'f') {
            return lower - 'a' + 10;
        }
    }
    return -1;
}

size_t MatchNumber(const char* text, size_t available, CharacterReference* found) {
    size_t at = 1; // past '#'
    bool hex = at < available && (text[at] == 'x' || text[at] == 'X');
    if (hex) {
        ++at;
    }
    size_t digitsStart = at;
    uint32_t code = 0;
    for (int digit; at < available && (digit = DigitValue((unsigned char)text[at], hex)) >= 0;
         ++at) {
        // Past Unicode the number only needs to stay past it.
        if (code <= kLastCodePoint) {
            code = code * (hex ? 16 : 10) + uint32_t(digit);
        }
    }
    if (at == digitsStart) {
        return 0;
    }
    if (at < available && text[at] == ';') {
        ++at;
    }
    if (code == 0 || code > kLastCodePoint || (code >= 0xD800 && code <= 0xDFFF)) {
        code = kReplacementCharacter;
    } else if (code >= 0x80 && code <= 0x9F) {
        code = kNumericReferenceC1[code - 0x80];
    }
    found->codes[0] = code;
    found->count = 1;
    return at;
}

} // namespace

size_t MatchCharacterReference(const char* text, size_t available, CharacterReference* found) {
    if (available == 0) {
        return 0;
    }
    return text[0] == '#' ? MatchNumber(text, available, found) : MatchName(text, available, found);
}
