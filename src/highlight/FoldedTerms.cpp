// The folded terms and their scan. The chunk is copied with its ASCII letters made small, which
// leaves every word where it was and of the class it was; a word of ASCII alone is then looked
// up as the exact scan looks up its words, and only a word that holds a byte from 0x80 is
// folded character by character before its lookup.
#include "highlight/FoldedTerms.h"

#include "highlight/InstructionSets.h"
#include "highlight/TermLookup.h"
#include "highlight/WordEdges.h"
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
constexpr unsigned kHeadBits = 16;
constexpr uint32_t kHeadWords = (1u << kHeadBits) / 64;
constexpr uint32_t kMaxHeadBytes = 4;
constexpr uint64_t kHighBits = 0x8080808080808080ull;
// As the exact scan: a larger scratch block is given back after its scan.
constexpr size_t kKeptScratch = 1u << 20;

size_t PaddedBytes(uint32_t length) {
    return (length + kBlock) / kBlock * kBlock + kBlock;
}

uint32_t HeadHash(const unsigned char* bytes, uint32_t count) {
    uint32_t head = 0;
    std::memcpy(&head, bytes, count);
    return (head * 0x9E3779B1u) >> (32 - kHeadBits);
}

bool MayBegin(const uint64_t* heads, uint32_t hash) {
    return ((heads[hash >> 6] >> (hash & 63)) & 1) != 0;
}

FoldReading ReadingOf(WordRules rules) {
    return rules == WordRules::Windows1252 ? FoldReading::Windows1252 : FoldReading::Utf8;
}

// The scan may read 16 bytes from the start of any word, whatever its length.
bool HoldsHighByte(const unsigned char* word, uint32_t length) {
    using namespace term_lookup;
    if (length <= 16) {
        uint64_t bits = LoadBlock(word) & kLowBytes[length < 8 ? length : 8];
        bits |= LoadBlock(word + 8) & kLowBytes[length > 8 ? length - 8 : 0];
        return (bits & kHighBits) != 0;
    }
    for (uint32_t i = 0; i < length; ++i) {
        if (word[i] >= 0x80) {
            return true;
        }
    }
    return false;
}

bool AnyHighByte(const unsigned char* text, uint32_t count) {
    unsigned char any = 0;
    for (uint32_t i = 0; i < count; ++i) {
        any |= text[i];
    }
    return any >= 0x80;
}

// Written so that the compiler makes vector steps of it.
void CopyFoldingAscii(const unsigned char* from, uint32_t length, bool foldCase,
                      unsigned char* to) {
    if (!foldCase) {
        std::memcpy(to, from, length);
        return;
    }
    for (uint32_t i = 0; i < length; ++i) {
        const unsigned char byte = from[i];
        const unsigned capital = static_cast<unsigned char>(byte - 'A') < 26 ? 32u : 0u;
        to[i] = static_cast<unsigned char>(byte + capital);
    }
}

uint32_t* CollectWindowEdges(WordRules rules, const unsigned char* text, uint32_t base,
                             uint32_t end, uint32_t length, uint64_t& inWord,
                             CharacterCarry& carry, uint32_t* out) {
    const bool bytes = rules == WordRules::Bytes;
#ifdef TQ_WORD_MASK_AVX2
    if (word_mask::UseAvx2()) {
        namespace set = word_edges::avx2;
        return bytes ? set::CollectEdges(text, base, end, length, inWord, out)
                     : set::CollectCharacterEdges(text, base, end, length, rules, inWord, carry,
                                                  out);
    }
#endif
#ifdef TQ_WORD_MASK_SSE2_AT_RUN_TIME
    if (word_mask::UseSse2AtRunTime()) {
        namespace set = word_edges::sse2;
        return bytes ? set::CollectEdges(text, base, end, length, inWord, out)
                     : set::CollectCharacterEdges(text, base, end, length, rules, inWord, carry,
                                                  out);
    }
#endif
    namespace set = word_edges::baseline;
    return bytes ? set::CollectEdges(text, base, end, length, inWord, out)
                 : set::CollectCharacterEdges(text, base, end, length, rules, inWord, carry, out);
}

} // namespace

FoldedTerms::FoldedTerms()
    : folds(0), prefixes(false), stale(true), usable(false), prefixLengths(nullptr),
      prefixLengthCount(0), prefixHeads(nullptr), headBytes(0), longestKey(0),
      foldBuffer(nullptr), foldCapacity(0) {}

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

void FoldedTerms::Release() {
    exact.ClearTerms();
    starting.ClearTerms();
    MemFree(prefixLengths);
    MemFree(prefixHeads);
    MemFree(foldBuffer);
    prefixLengths = nullptr;
    prefixLengthCount = 0;
    prefixHeads = nullptr;
    headBytes = 0;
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
bool FoldedTerms::AddFolded(TermDictionary& into, const TermEntry& entry,
                            const unsigned char* text, uint32_t length) {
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
    prefixHeads = static_cast<uint64_t*>(MemAllocZero(kHeadWords * sizeof(uint64_t)));
    bool built = key && prefixLengths && prefixHeads;
    for (const TermEntry* entry = source.entries; built && entry; entry = entry->next) {
        const unsigned char* text = reinterpret_cast<const unsigned char*>(entry->text);
        uint32_t length = entry->length;
        const bool prefix = prefixes && length > 0 && text[length - 1] == '*';
        length -= prefix ? 1 : 0;
        bool whole = false;
        const size_t folded = FoldText(text, length, FoldReading::Utf8, folds, key, keyCapacity,
                                       &whole);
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
        headBytes = prefixLengthCount ? std::min(prefixLengths[0], kMaxHeadBytes) : 0;
        for (const TermEntry* entry = starting.entries; entry; entry = entry->next) {
            const uint32_t hash =
                HeadHash(reinterpret_cast<const unsigned char*>(entry->text), headBytes);
            prefixHeads[hash >> 6] |= uint64_t{1} << (hash & 63);
        }
        foldCapacity = longestKey + kFoldRoom;
        foldBuffer = static_cast<unsigned char*>(MemAlloc(foldCapacity));
        built = foldBuffer != nullptr;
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

bool FoldedTerms::TestFolded(const unsigned char* folded, uint32_t length, bool whole) {
    bool hit = false;
    if (whole && length <= longestKey) {
        if (TermEntry* entry = exact.Lookup(folded, length, term_lookup::WordKey(folded, length))) {
            hit = exact.CountOccurrence(entry) != nullptr;
        }
    }
    if (prefixLengthCount == 0 || length < prefixLengths[0] ||
        !MayBegin(prefixHeads, HeadHash(folded, headBytes))) {
        return hit;
    }
    // A word counts for each prefix it begins with, and is one hit when any of them makes it one.
    for (uint32_t i = 0; i < prefixLengthCount && prefixLengths[i] <= length; ++i) {
        const uint32_t part = prefixLengths[i];
        if (TermEntry* entry = starting.Lookup(folded, part, term_lookup::WordKey(folded, part))) {
            hit = (starting.CountOccurrence(entry) != nullptr) || hit;
        }
    }
    return hit;
}

bool FoldedTerms::TestWord(const unsigned char* word, uint32_t length, FoldReading reading) {
    bool whole = false;
    const size_t folded = FoldText(word, length, reading, folds, foldBuffer, foldCapacity, &whole);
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
    unsigned char* copy = exact.ReserveScratch(textBytes);
    if (!copy) {
        CountChunk(source, bytes, length, rules);
        return hits;
    }
    CopyFoldingAscii(reinterpret_cast<const unsigned char*>(bytes), length,
                     (folds & kFoldCase) != 0, copy);
    std::memset(copy + length, 0, textBytes - length);
    if (!ScanWords(copy, length, rules, true)) {
        hits.count = 0;
    }
    if (exact.scratchCapacity > kKeptScratch) {
        MemFree(exact.scratch);
        exact.scratch = nullptr;
        exact.scratchCapacity = 0;
    }
    return hits;
}

// Scans text[0, length), whose byte at length is a delimiter and which may be read up to a
// block past it. Answers whether the hits are still kept.
bool FoldedTerms::ScanWords(const unsigned char* text, uint32_t length, WordRules rules,
                            bool recording) {
    using namespace term_lookup;
    const Filter filter{exact.filter, exact.filterMask, exact.filterTwoBits};
    const bool hasExact = exact.entries != nullptr;
    const bool hasPrefixes = prefixLengthCount != 0;
    const FoldReading reading = ReadingOf(rules);
    HitList& hits = exact.hits;
    uint32_t edges[kEdgeSlots];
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
        // From the start of a word carried in from the window before.
        const uint32_t from = wordCount ? edges[0] : window;
        const uint32_t to = std::min(windowEnd, length);
        const bool high = to > from && AnyHighByte(text + from, to - from);
        if (recording && hits.capacity - count < static_cast<int32_t>(wordCount)) {
            hits.count = count;
            // Words are still counted when their hits cannot be kept.
            recording = exact.ReserveHits(count + static_cast<int32_t>(wordCount));
            if (!recording) {
                count = 0;
            }
        }
        for (uint32_t k = 0; k < wordCount; ++k) {
            const uint32_t start = edges[2 * k];
            const uint32_t wordLength = edges[2 * k + 1] - start;
            const unsigned char* word = text + start;
            bool hit = false;
            if (high && HoldsHighByte(word, wordLength)) {
                hit = TestWord(word, wordLength, reading);
            } else {
                // ASCII alone: the copy holds the word folded already.
                const uint64_t headMix = PaddedHeadMix(word, wordLength);
                if (hasExact && (filter.twoBits ? filter.MayHold<true>(headMix)
                                                : filter.MayHold<false>(headMix))) {
                    const uint64_t key = PaddedWordKey(word, wordLength, headMix);
                    if (TermEntry* entry = exact.Lookup(word, wordLength, key)) {
                        hit = exact.CountOccurrence(entry) != nullptr;
                    }
                }
                if (hasPrefixes) {
                    hit = TestFolded(word, wordLength, false) || hit;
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
    uint32_t at = 0;
    uint32_t start = 0;
    bool inside = false;
    // One step past the end, where the chunk's end closes its last word.
    while (at <= length) {
        const bool word =
            at < length && word_classes::CharacterAt(rules, chunk, length, at).word;
        if (word && !inside) {
            start = at;
        } else if (!word && inside) {
            TestWord(chunk + start, at - start, reading);
        }
        inside = word;
        at += at < length ? word_classes::CharacterAt(rules, chunk, length, at).length : 1;
    }
}
