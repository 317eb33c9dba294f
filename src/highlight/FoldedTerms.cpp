// The folded terms and their scan. The chunk is copied with its ASCII letters made small, which
// leaves every word where it was and of the class it was; a word of ASCII alone is then looked
// up as the exact scan looks up its words, and only a word that holds a byte from 0x80 is
// folded character by character before its lookup.
#include "highlight/FoldedTerms.h"

#include "highlight/BitPositions.h"
#include "highlight/CandidateSelection.h"
#include "highlight/InstructionSets.h"
#include "highlight/TermLookup.h"
#include "highlight/WordEdges.h"
#include "text/Utf8.h"
#include "text/WordClasses.h"
#include "base/Memory.h"

#include <algorithm>
#include <cstring>

namespace {

using word_edges::CharacterCarry;
using word_edges::kBlock;

constexpr uint32_t kWindowBytes = 32 * kBlock;
// Each block holds at most 64 edges; one start may be carried in from the window before, and
// the kernels may write 8 slots past the last edge.
constexpr uint32_t kEdgeSlots = 32 * 64 + 1 + 8;
// The longest form one character folds to.
constexpr size_t kFoldRoom = 4 * kFoldGrowth;
constexpr uint64_t kHighBits = 0x8080808080808080ull;
constexpr size_t kReadPast = 16;
constexpr uint32_t kTwoByteForms = 0x800 - 0x80;
constexpr uint32_t kShortForms = kTwoByteForms + 0x80;
constexpr uint32_t kWindowWords = kWindowBytes / 2 + 1;
// Prefixes of 3 to kTripleLengths + 2 bytes have a bit each in the mask of their first three
// bytes; the mask's top bit says that longer ones begin with them.
constexpr uint32_t kTripleLengths = 15;
constexpr uint16_t kLongerPrefixes = 0x8000;
constexpr unsigned kTripleBits = 14;
constexpr uint32_t kTriples = 1u << kTripleBits;

uint32_t TripleHash(const unsigned char* bytes) {
    const uint32_t triple = bytes[0] | bytes[1] << 8 | static_cast<uint32_t>(bytes[2]) << 16;
    return (triple * 0x9E3779B1u) >> (32 - kTripleBits);
}
// As the exact scan: a larger scratch block is given back after its scan.
constexpr size_t kKeptScratch = 1u << 20;

size_t PaddedBytes(uint32_t length) {
    return (length + kBlock) / kBlock * kBlock + kBlock;
}

FoldReading ReadingOf(WordRules rules) {
    return rules == WordRules::Windows1252 ? FoldReading::Windows1252 : FoldReading::Utf8;
}

uint32_t SelectByFilter(const term_lookup::Filter& filter, const unsigned char* text,
                        const uint32_t* edges, uint32_t wordCount, uint32_t* candidates) {
    using namespace candidate_selection;
#ifdef TQ_SELECT_CANDIDATES_AVX2
    if (word_mask::UseAvx2()) {
        return filter.twoBits
                   ? SelectCandidatesAvx2<true>(filter, text, edges, wordCount, candidates)
                   : SelectCandidatesAvx2<false>(filter, text, edges, wordCount, candidates);
    }
#endif
    return filter.twoBits ? SelectCandidates<true>(filter, text, edges, wordCount, candidates)
                          : SelectCandidates<false>(filter, text, edges, wordCount, candidates);
}

// Whether a bit of bits is set for a place in [from, to).
bool AnyBitIn(const uint64_t* bits, uint32_t from, uint32_t to) {
    for (uint32_t at = from; at < to; ++at) {
        if ((bits[at >> 6] >> (at & 63)) & 1) {
            return true;
        }
    }
    return false;
}

uint32_t* CollectWindowEdges(WordRules rules, const unsigned char* text, uint32_t base,
                             uint32_t end, uint32_t length, uint64_t& inWord, CharacterCarry& carry,
                             uint32_t* out) {
    const bool bytes = rules == WordRules::Bytes;
#ifdef TQ_WORD_MASK_AVX2
    if (word_mask::UseAvx2()) {
        namespace set = word_edges::avx2;
        return bytes
                   ? set::CollectEdges(text, base, end, length, inWord, out)
                   : set::CollectCharacterEdges(text, base, end, length, rules, inWord, carry, out);
    }
#endif
#ifdef TQ_WORD_MASK_SSE2_AT_RUN_TIME
    if (word_mask::UseSse2AtRunTime()) {
        namespace set = word_edges::sse2;
        return bytes
                   ? set::CollectEdges(text, base, end, length, inWord, out)
                   : set::CollectCharacterEdges(text, base, end, length, rules, inWord, carry, out);
    }
#endif
    namespace set = word_edges::baseline;
    return bytes ? set::CollectEdges(text, base, end, length, inWord, out)
                 : set::CollectCharacterEdges(text, base, end, length, rules, inWord, carry, out);
}

} // namespace

FoldedTerms::FoldedTerms()
    : folds(0), prefixes(false), stale(true), usable(false), prefixLengths(nullptr),
      prefixLengthCount(0), prefixTriples(nullptr), prefixPairs(nullptr), prefixSingles{},
      singles(false), pairs(false), longestKey(0), foldBuffer(nullptr), foldCapacity(0),
      shortForms(nullptr), sameClass(nullptr) {}

FoldedTerms::~FoldedTerms() {
    Release();
}

void FoldedTerms::SetOptions(unsigned newFolds, bool newPrefixes) {
    newFolds &= kFoldCase | kFoldAccents;
    if (newFolds != folds || newPrefixes != prefixes) {
        folds = newFolds;
        prefixes = newPrefixes;
        stale = true;
    }
}

void FoldedTerms::SetCharacters(bool compare) {
    if (compare != characters) {
        characters = compare;
        stale = true;
    }
}

void FoldedTerms::Release() {
    exact.ClearTerms();
    starting.ClearTerms();
    MemFree(prefixLengths);
    MemFree(prefixTriples);
    MemFree(prefixPairs);
    MemFree(foldBuffer);
    MemFree(shortForms);
    MemFree(sameClass);
    shortForms = nullptr;
    sameClass = nullptr;
    prefixLengths = nullptr;
    prefixLengthCount = 0;
    prefixTriples = nullptr;
    prefixPairs = nullptr;
    std::memset(prefixSingles, 0, sizeof prefixSingles);
    singles = false;
    pairs = false;
    longestKey = 0;
    foldBuffer = nullptr;
    foldCapacity = 0;
    usable = false;
}

void FoldedTerms::RestartCounts() {
    stale = stale || !usable;
    exact.RestartCounts();
    starting.RestartCounts();
}

// Two terms that fold to one key are one term: every occurrence when either marks every
// one, else the numbers of both.
bool FoldedTerms::AddFolded(TermDictionary& into, const TermEntry& entry, const unsigned char* text,
                            uint32_t length) {
    const char* key = reinterpret_cast<const char*>(text);
    (void)length;
    if (entry.everyOccurrence) {
        return into.AddTerm(key, -1) != 0;
    }
    for (int16_t i = 0; i < entry.instanceCount; ++i) {
        if (!into.AddTerm(key, entry.instances[i] - 1) && !into.FindTerm(key)) {
            return false;
        }
    }
    return true;
}

bool FoldedTerms::Rebuild(const TermDictionary& source) {
    Release();
    stale = false;
    uint32_t longestSource = 0;
    uint32_t entryCount = 0;
    for (const TermEntry* entry = source.entries; entry; entry = entry->next) {
        longestSource = std::max(longestSource, entry->length);
        ++entryCount;
    }
    const size_t keyCapacity = static_cast<size_t>(longestSource) * kFoldGrowth + 1;
    unsigned char* key = static_cast<unsigned char*>(MemAlloc(keyCapacity));
    prefixLengths = static_cast<uint32_t*>(MemAlloc((entryCount + 1) * sizeof(uint32_t)));
    prefixTriples = static_cast<uint16_t*>(MemAllocZero(kTriples * sizeof(uint16_t)));
    prefixPairs = static_cast<uint64_t*>(MemAllocZero(65536 / 8));
    bool built = key && prefixLengths && prefixTriples && prefixPairs;
    for (const TermEntry* entry = source.entries; built && entry; entry = entry->next) {
        const unsigned char* text = reinterpret_cast<const unsigned char*>(entry->text);
        uint32_t length = entry->length;
        const bool prefix = prefixes && length > 0 && text[length - 1] == '*';
        length -= prefix ? 1 : 0;
        bool whole = false;
        const size_t folded =
            FoldText(text, length, FoldReading::Utf8, folds, key, keyCapacity, &whole);
        key[folded] = 0;
        // A prefix of nothing would mark every word: it marks none.
        if (prefix && folded == 0) {
            continue;
        }
        const uint32_t keyLength = static_cast<uint32_t>(folded);
        built = AddFolded(prefix ? starting : exact, *entry, key, keyLength);
        longestKey = std::max(longestKey, keyLength);
        if (prefix) {
            prefixLengths[prefixLengthCount++] = keyLength;
        }
    }
    MemFree(key);
    if (built) {
        std::sort(prefixLengths, prefixLengths + prefixLengthCount);
        prefixLengthCount = static_cast<uint32_t>(
            std::unique(prefixLengths, prefixLengths + prefixLengthCount) - prefixLengths);
        for (const TermEntry* entry = starting.entries; entry; entry = entry->next) {
            const unsigned char* text = reinterpret_cast<const unsigned char*>(entry->text);
            if (entry->length == 1) {
                prefixSingles[text[0] >> 6] |= uint64_t{1} << (text[0] & 63);
                singles = true;
                continue;
            }
            if (entry->length == 2) {
                const uint32_t pair = text[0] | text[1] << 8;
                prefixPairs[pair >> 6] |= uint64_t{1} << (pair & 63);
                pairs = true;
                continue;
            }
            const uint32_t bit = entry->length - 3 < kTripleLengths ? entry->length - 3 : 15;
            prefixTriples[TripleHash(text)] |= static_cast<uint16_t>(1u << bit);
        }
        foldCapacity = longestKey + kFoldRoom;
        // Read in blocks of 8 bytes, as the scan reads its copy: up to 16 bytes from the start
        // of what it looks at.
        foldBuffer = static_cast<unsigned char*>(MemAllocZero(foldCapacity + kReadPast));
        shortForms = static_cast<ShortForm*>(MemAlloc(kShortForms * sizeof(ShortForm)));
        sameClass = static_cast<bool*>(MemAlloc(kTwoByteForms * sizeof(bool)));
        built = foldBuffer && shortForms && sameClass;
    }
    for (uint32_t n = 0; built && n < kShortForms; ++n) {
        // A two-byte sequence, or past the two-byte code points one Windows-1252 byte.
        const bool windows = n >= kTwoByteForms;
        const uint32_t cp = n + 0x80;
        const unsigned char bytes[2] = {
            static_cast<unsigned char>(windows ? n - kTwoByteForms + 0x80 : 0xC0 | (cp >> 6)),
            static_cast<unsigned char>(0x80 | (cp & 0x3F))};
        bool whole = false;
        ShortForm& form = shortForms[n];
        form.length = static_cast<uint8_t>(
            FoldText(bytes, windows ? 1 : 2, windows ? FoldReading::Windows1252 : FoldReading::Utf8,
                     folds, form.bytes, sizeof form.bytes, &whole));
        built = whole;
        if (!windows) {
            // One character outside ASCII, so that a full stop before it stays what it was.
            uint32_t folded = 0;
            sameClass[n] = form.length == 2 && DecodeUtf8(form.bytes, 2, &folded) == 2 &&
                           IsWordCodePoint(folded) == IsWordCodePoint(cp);
        }
    }
    if (!built) {
        // Marks nothing until the next display: built in the middle of one, the terms would
        // number their occurrences from that chunk on.
        Release();
        return false;
    }
    usable = true;
    return true;
}

inline bool FoldedTerms::TestPrefix(const unsigned char* word, uint32_t length) {
    using namespace term_lookup;
    const Filter filter{starting.filter, starting.filterMask, starting.filterTwoBits};
    const uint64_t headMix = PaddedHeadMix(word, length);
    if (!(filter.twoBits ? filter.MayHold<true>(headMix) : filter.MayHold<false>(headMix))) {
        return false;
    }
    TermEntry* entry = starting.Lookup(word, length, PaddedWordKey(word, length, headMix));
    return entry && starting.CountOccurrence(entry) != nullptr;
}

// A word counts for each prefix it begins with, and is one hit when any of them makes it one.
inline bool FoldedTerms::TestPrefixes(const unsigned char* word, uint32_t length) {
    bool hit = false;
    if (singles && ((prefixSingles[word[0] >> 6] >> (word[0] & 63)) & 1)) {
        hit = TestPrefix(word, 1);
    }
    if (length < 2) {
        return hit;
    }
    const uint32_t pair = word[0] | word[1] << 8;
    if (pairs && ((prefixPairs[pair >> 6] >> (pair & 63)) & 1)) {
        hit = TestPrefix(word, 2) || hit;
    }
    if (length < 3) {
        return hit;
    }
    uint32_t lengths = prefixTriples[TripleHash(word)];
    if (lengths == 0) {
        return hit;
    }
    if (length - 3 < kTripleLengths) {
        lengths &= (2u << (length - 3)) - 1;
    }
    for (uint32_t shorter = lengths & ~uint32_t{kLongerPrefixes}; shorter; shorter &= shorter - 1) {
        hit = TestPrefix(word, static_cast<uint32_t>(__builtin_ctz(shorter)) + 3) || hit;
    }
    if (lengths & kLongerPrefixes) {
        for (uint32_t i = 0; i < prefixLengthCount && prefixLengths[i] <= length; ++i) {
            if (prefixLengths[i] >= kTripleLengths + 3) {
                hit = TestPrefix(word, prefixLengths[i]) || hit;
            }
        }
    }
    return hit;
}

bool FoldedTerms::TestFolded(const unsigned char* folded, uint32_t length, bool whole) {
    bool hit = false;
    using namespace term_lookup;
    const Filter filter{exact.filter, exact.filterMask, exact.filterTwoBits};
    const uint64_t headMix = PaddedHeadMix(folded, length);
    if (whole && length <= longestKey &&
        (filter.twoBits ? filter.MayHold<true>(headMix) : filter.MayHold<false>(headMix))) {
        TermEntry* entry = exact.Lookup(folded, length, PaddedWordKey(folded, length, headMix));
        // A term of the unspaced scripts is found inside its runs, by their own scan.
        if (entry && !(skipUnspaced && entry->unspaced)) {
            hit = exact.CountOccurrence(entry) != nullptr;
        }
    }
    return prefixLengthCount ? TestPrefixes(folded, length) || hit : hit;
}

// The chunk copied for the scan, its characters folded where that leaves every word where it
// was: ASCII letters always, and by character in UTF-8 a character whose folded form is one of
// the same length and the same class. A character folded otherwise (into more or fewer bytes,
// or by the byte rules or Windows-1252 any byte from 0x80) is copied as it is, its place set in
// irregular, and its word folded by character when the scan meets it.
void FoldedTerms::CopyFolding(const unsigned char* from, uint32_t length, WordRules rules,
                              unsigned char* to, uint64_t* irregular) const {
    const bool inPlace = rules == WordRules::Utf8;
    // Every byte at once, in vector steps; then the few characters from 0x80 again.
    if (folds & kFoldCase) {
        for (uint32_t i = 0; i < length; ++i) {
            const unsigned char byte = from[i];
            const unsigned capital = static_cast<unsigned char>(byte - 'A') < 26 ? 32u : 0u;
            to[i] = static_cast<unsigned char>(byte + capital);
        }
    } else {
        std::memcpy(to, from, length);
    }
    // Block by block, the bytes from 0x80 found by a mask made without a branch: a branch on
    // each eight bytes would be mispredicted wherever a tenth of the words hold such a byte.
    // The copy, padded with zero bytes a block past length, is what the masks are made of.
    uint32_t skip = 0; // bytes of a character begun in the block before
    for (uint32_t base = 0; base < length; base += 64) {
        uint64_t mask = 0;
        for (uint32_t eight = 0; eight < 8; ++eight) {
            const uint64_t tops = (term_lookup::LoadBlock(to + base + eight * 8) & kHighBits) >> 7;
            // Bit 8j of tops to bit j: each lands in the top byte, none carries into another.
            mask |= ((tops * 0x0102040810204080ull) >> 56) << (eight * 8);
        }
        mask &= ~((uint64_t{1} << skip) - 1);
        skip = 0;
        while (mask) {
            const uint32_t at = base + static_cast<uint32_t>(__builtin_ctzll(mask));
            const uint32_t taken = FoldInCopy(from, length, at, inPlace, to, irregular);
            const uint32_t end = at - base + taken;
            if (end >= 64) {
                skip = end - 64;
                break;
            }
            mask &= ~((uint64_t{1} << end) - 1);
        }
    }
}

// One character from 0x80 of the copy: folded in place when its form keeps its length and
// class, else its place set in irregular. Answers its bytes.
uint32_t FoldedTerms::FoldInCopy(const unsigned char* from, uint32_t length, uint32_t at,
                                 bool inPlace, unsigned char* to, uint64_t* irregular) const {
    uint32_t cp = 0;
    const int sequence = inPlace ? DecodeUtf8(from + at, length - at, &cp) : 0;
    bool regular = false;
    if (sequence == 2) {
        const ShortForm& form = shortForms[cp - 0x80];
        if (form.length == 2 && sameClass[cp - 0x80]) {
            to[at] = form.bytes[0];
            to[at + 1] = form.bytes[1];
            regular = true;
        }
    } else if (sequence > 2) {
        // Left as it is when it folds to itself.
        regular = FoldCodePoint(cp, folds).bytes == nullptr;
    }
    if (!regular) {
        irregular[at >> 6] |= uint64_t{1} << (at & 63);
    }
    return sequence > 0 ? static_cast<uint32_t>(sequence) : 1;
}

// FoldText's answer, the characters of the short forms looked up.
size_t FoldedTerms::FoldWord(const unsigned char* word, uint32_t length, FoldReading reading,
                             bool* whole) const {
    const AsciiFoldTable& ascii = AsciiFoldFor(folds);
    unsigned char* out = foldBuffer;
    unsigned char* const end = foldBuffer + foldCapacity;
    uint32_t at = 0;
    while (at < length) {
        const size_t room = static_cast<size_t>(end - out);
        if (room < sizeof(ShortForm)) {
            // Near the end of the buffer, where only what fits may be written.
            return static_cast<size_t>(out - foldBuffer) +
                   FoldText(word + at, length - at, reading, folds, out, room, whole);
        }
        const unsigned char lead = word[at];
        if (lead < 0x80) {
            *out++ = ascii.of[lead];
            ++at;
            continue;
        }
        const ShortForm* form = nullptr;
        uint32_t taken = 1;
        if (reading == FoldReading::Windows1252) {
            form = &shortForms[kTwoByteForms + lead - 0x80];
        } else if (lead >= 0xC2 && lead <= 0xDF && at + 1 < length &&
                   (word[at + 1] & 0xC0) == 0x80) {
            form = &shortForms[((lead & 0x1Fu) << 6 | (word[at + 1] & 0x3Fu)) - 0x80];
            taken = 2;
        }
        if (form) {
            std::memcpy(out, form->bytes, sizeof form->bytes);
            out += form->length;
            at += taken;
            continue;
        }
        uint32_t cp = 0;
        const int sequence = DecodeUtf8(word + at, length - at, &cp);
        taken = sequence > 0 ? static_cast<uint32_t>(sequence) : 1;
        out += FoldText(word + at, taken, reading, folds, out, room, whole);
        if (!*whole) {
            return static_cast<size_t>(out - foldBuffer);
        }
        at += taken;
    }
    *whole = true;
    return static_cast<size_t>(out - foldBuffer);
}

bool FoldedTerms::TestWord(const unsigned char* word, uint32_t length, FoldReading reading) {
    bool whole = false;
    const size_t folded = FoldWord(word, length, reading, &whole);
    return TestFolded(foldBuffer, static_cast<uint32_t>(folded), whole);
}

const HitList& FoldedTerms::ScanChunk(const TermDictionary& source, const char* bytes,
                                      uint32_t length, WordRules rules) {
    HitList& hits = exact.hits;
    hits.count = 0;
    if (stale) {
        Rebuild(source);
    }
    if (!usable || !bytes || length == 0 || length > INT32_MAX ||
        (!exact.entries && !starting.entries)) {
        return hits;
    }
    const size_t textBytes = PaddedBytes(length);
    const size_t bitmapWords = textBytes / 64 + 1;
    unsigned char* block = exact.ReserveScratch(textBytes + bitmapWords * sizeof(uint64_t));
    if (!block) {
        CountChunk(source, bytes, length, rules);
        return hits;
    }
    uint64_t* irregular = reinterpret_cast<uint64_t*>(block);
    unsigned char* copy = block + bitmapWords * sizeof(uint64_t);
    std::memset(irregular, 0, bitmapWords * sizeof(uint64_t));
    std::memset(copy + length, 0, textBytes - length);
    CopyFolding(reinterpret_cast<const unsigned char*>(bytes), length, rules, copy, irregular);
    skipUnspaced = exact.SkipsUnspaced(rules);
    bool recording = ScanWords(copy, length, rules, irregular, true);
    // Their letters have no case: the runs are read as the document has them.
    if (skipUnspaced) {
        recording =
            exact.ScanUnspaced(reinterpret_cast<const unsigned char*>(bytes), length, recording);
    }
    if (!recording) {
        hits.count = 0;
    }
    if (exact.scratchCapacity > kKeptScratch) {
        MemFree(exact.scratch);
        exact.scratch = nullptr;
        exact.scratchCapacity = 0;
    }
    return hits;
}

namespace {

// The words that may begin a prefix, by the bits of their first bytes, or may be a term, by
// the filter: their numbers go to candidates without a branch on the answer. Shorter: there
// are prefixes of one or two bytes; Exact: there are whole terms.
template <bool Shorter, bool Exact>
uint32_t SelectPrefixCandidates(const term_lookup::Filter& filter, const uint16_t* triples,
                                const uint64_t* pairs, const uint64_t* singles,
                                const unsigned char* text, const uint32_t* edges,
                                uint32_t wordCount, uint32_t* candidates) {
    uint32_t* next = candidates;
    for (uint32_t k = 0; k < wordCount; ++k) {
        const unsigned char* word = text + edges[2 * k];
        const uint32_t length = edges[2 * k + 1] - edges[2 * k];
        uint32_t may = (length >= 3) & (triples[TripleHash(word)] != 0);
        if (Shorter) {
            const uint32_t pair = word[0] | word[1] << 8;
            may |= (length >= 2) & static_cast<uint32_t>((pairs[pair >> 6] >> (pair & 63)) & 1);
            may |= static_cast<uint32_t>((singles[word[0] >> 6] >> (word[0] & 63)) & 1);
        }
        if (Exact) {
            const uint64_t headMix = term_lookup::PaddedHeadMix(word, length);
            may |= filter.twoBits ? filter.MayHold<true>(headMix) : filter.MayHold<false>(headMix);
        }
        *next = k;
        next += may;
    }
    return static_cast<uint32_t>(next - candidates);
}

} // namespace

uint32_t FoldedTerms::SelectForPrefixes(const term_lookup::Filter& filter,
                                        const unsigned char* text, const uint32_t* edges,
                                        uint32_t wordCount, uint32_t* candidates) const {
    const bool shorter = singles || pairs;
    auto select =
        exact.entries
            ? (shorter ? SelectPrefixCandidates<true, true> : SelectPrefixCandidates<false, true>)
            : (shorter ? SelectPrefixCandidates<true, false>
                       : SelectPrefixCandidates<false, false>);
    return select(filter, prefixTriples, prefixPairs, prefixSingles, text, edges, wordCount,
                  candidates);
}

// Scans text[0, length), whose byte at length is a delimiter and which may be read up to a
// block past it. Answers whether the hits are still kept.
bool FoldedTerms::ScanWords(const unsigned char* text, uint32_t length, WordRules rules,
                            const uint64_t* irregular, bool recording) {
    using namespace term_lookup;
    const Filter filter{exact.filter, exact.filterMask, exact.filterTwoBits};
    const bool hasPrefixes = prefixLengthCount != 0;
    const FoldReading reading = ReadingOf(rules);
    HitList& hits = exact.hits;
    uint32_t edges[kEdgeSlots];
    // The words the filter lets pass (every word when prefixes are looked for too), and those
    // that hold a byte from 0x80 on, which are folded by character: word numbers, ascending.
    uint32_t candidates[kWindowWords + 8];
    uint32_t wide[kWindowWords];
    int32_t count = 0;
    uint64_t inWord = 0;
    CharacterCarry carry{0, false};
    for (uint32_t window = 0; window <= length; window += kWindowBytes) {
        const uint32_t windowEnd =
            length - window < kWindowBytes ? length + 1 : window + kWindowBytes;
        uint32_t* edgeEnd = CollectWindowEdges(rules, text, window, windowEnd, length, inWord,
                                               carry, edges + inWord);
        const uint32_t edgeCount = static_cast<uint32_t>(edgeEnd - edges);
        const uint32_t wordCount = edgeCount / 2;
        uint32_t wideCount = 0;
        // A word carried in from the window before is looked at whole.
        uint32_t first = 0;
        if (wordCount && edges[0] < window) {
            first = 1;
            if (AnyBitIn(irregular, edges[0], edges[1])) {
                wide[wideCount++] = 0;
            }
        }
        // The words that hold a place of the bitmap, found from the places, which are few.
        uint32_t k = first;
        uint32_t after = first ? edges[1] : 0;
        const uint32_t to = std::min(windowEnd, length);
        for (uint32_t part = window / 64; part * 64 < to && k < wordCount; ++part) {
            for (uint64_t bits = irregular[part]; bits && k < wordCount; bits &= bits - 1) {
                const uint32_t at = part * 64 + static_cast<uint32_t>(__builtin_ctzll(bits));
                if (at < after) {
                    continue;
                }
                // The first word from k on that ends after the place, eight words a step
                // while all eight end before it, then one at a time: such places are some
                // words apart, and each step's loads do not wait for the one before.
                while (k + 8 < wordCount && edges[2 * (k + 8) + 1] <= at) {
                    k += 8;
                }
                while (k < wordCount && edges[2 * k + 1] <= at) {
                    ++k;
                }
                if (k < wordCount && edges[2 * k] <= at) {
                    wide[wideCount++] = k;
                    after = edges[2 * k + 1];
                }
            }
        }
        uint32_t candidateCount = 0;
        if (hasPrefixes) {
            candidateCount = SelectForPrefixes(filter, text, edges, wordCount, candidates);
        } else if (exact.entries) {
            candidateCount = SelectByFilter(filter, text, edges, wordCount, candidates);
        }
        if (recording && hits.capacity - count < static_cast<int32_t>(wordCount)) {
            hits.count = count;
            // Words are still counted when their hits cannot be kept.
            recording = exact.ReserveHits(count + static_cast<int32_t>(wordCount));
            if (!recording) {
                count = 0;
            }
        }
        // The two lists merged: each word once, in order.
        uint32_t c = 0;
        uint32_t w = 0;
        while (c < candidateCount || w < wideCount) {
            const uint32_t nextCandidate = c < candidateCount ? candidates[c] : UINT32_MAX;
            const uint32_t nextWide = w < wideCount ? wide[w] : UINT32_MAX;
            const uint32_t k = std::min(nextCandidate, nextWide);
            c += nextCandidate == k;
            w += nextWide == k;
            const uint32_t start = edges[2 * k];
            const uint32_t wordLength = edges[2 * k + 1] - start;
            const unsigned char* word = text + start;
            bool hit = false;
            if (nextWide == k) {
                hit = TestWord(word, wordLength, reading);
            } else {
                // ASCII alone: the copy holds the word folded already.
                const uint64_t headMix = PaddedHeadMix(word, wordLength);
                if (!hasPrefixes ||
                    (exact.entries && (filter.twoBits ? filter.MayHold<true>(headMix)
                                                      : filter.MayHold<false>(headMix)))) {
                    const uint64_t key = PaddedWordKey(word, wordLength, headMix);
                    TermEntry* entry = exact.Lookup(word, wordLength, key);
                    if (entry && !(skipUnspaced && entry->unspaced)) {
                        hit = exact.CountOccurrence(entry) != nullptr;
                    }
                }
                if (hasPrefixes) {
                    hit = TestPrefixes(word, wordLength) || hit;
                }
            }
            if (hit && recording) {
                hits.starts[count] = static_cast<int32_t>(start);
                hits.lengths[count] = static_cast<int32_t>(wordLength);
                ++count;
            }
        }
        if (inWord) {
            edges[0] = edges[edgeCount - 1];
        }
    }
    hits.count = count;
    return recording;
}

// Character by character and in place, with no memory of its own: the scan's answer when
// its copy cannot be had.
void FoldedTerms::CountChunk(const TermDictionary& source, const char* bytes, uint32_t length,
                             WordRules rules) {
    if (stale) {
        Rebuild(source);
    }
    if (!usable || !bytes) {
        return;
    }
    const unsigned char* chunk = reinterpret_cast<const unsigned char*>(bytes);
    const FoldReading reading = ReadingOf(rules);
    skipUnspaced = exact.SkipsUnspaced(rules);
    if (skipUnspaced) {
        exact.CountUnspaced(chunk, length);
    }
    uint32_t at = 0;
    uint32_t start = 0;
    bool inside = false;
    // One step past the end, where the chunk's end closes its last word.
    while (at <= length) {
        const bool word = at < length && word_classes::CharacterAt(rules, chunk, length, at).word;
        if (word && !inside) {
            start = at;
        } else if (!word && inside) {
            TestWord(chunk + start, at - start, reading);
        }
        inside = word;
        at += at < length ? word_classes::CharacterAt(rules, chunk, length, at).length : 1;
    }
}
