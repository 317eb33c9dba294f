// Splits a chunk of document text into words and collects the words that are hits: the scan
// over a chunk, window by window, by the kernels the processor allows.
#include "highlight/TermDictionary.h"

#include "highlight/CandidateSelection.h"
#include "highlight/InstructionSets.h"
#include "highlight/TermLookup.h"
#include "highlight/WordEdges.h"
#include "text/WordClasses.h"
#include "base/Memory.h"

#include <cstring>

namespace {

constexpr size_t kBlock = word_edges::kBlock;
// Words are collected a window of blocks at a time, so that the loops over them run long
// and mispredict on their exits rarely.
constexpr uint32_t kWindowBlocks = 32;
constexpr uint32_t kWindowBytes = kWindowBlocks * kBlock;
// Each block holds at most 64 word edges (starts and ends); one start may be carried in
// from the window before, and the edge writer may write 8 slots past the last edge.
constexpr uint32_t kEdgeSlots = kWindowBlocks * 64 + 1 + 8;
constexpr uint32_t kWindowWords = kWindowBlocks * 32;
// Entries are fetched this many candidates ahead of their use.
constexpr uint32_t kEntryLead = 8;
// A larger scratch block is given back after its scan rather than kept for the next one.
constexpr size_t kKeptScratch = 1u << 20;

// How far past the last byte it looks at the scan may read: to the end of that byte's block
// and one byte more, which also covers the 16 bytes read from the start of any word.
constexpr uint32_t kReadAhead = kBlock + 1;

size_t PaddedTextBytes(uint32_t length) {
    return (length + kBlock) / kBlock * kBlock + kBlock;
}

using word_edges::CharacterCarry;

// The edges by the widest vectors the build or the processor has.
inline uint32_t* CollectEdgesChosen(bool avx2, bool sse2, const unsigned char* text, uint32_t base,
                                    uint32_t end, uint32_t length, uint64_t& inWord,
                                    uint32_t* out) {
#ifdef TQ_WORD_MASK_AVX2
    if (avx2) {
        return word_edges::avx2::CollectEdges(text, base, end, length, inWord, out);
    }
#endif
#ifdef TQ_WORD_MASK_SSE2_AT_RUN_TIME
    if (sse2) {
        return word_edges::sse2::CollectEdges(text, base, end, length, inWord, out);
    }
#endif
    (void)avx2;
    (void)sse2;
    return word_edges::baseline::CollectEdges(text, base, end, length, inWord, out);
}

inline uint32_t* CollectCharacterEdgesChosen(bool avx2, bool sse2, const unsigned char* text,
                                             uint32_t base, uint32_t end, uint32_t length,
                                             WordRules rules, uint64_t& inWord,
                                             CharacterCarry& carry, uint32_t* out) {
#ifdef TQ_WORD_MASK_AVX2
    if (avx2) {
        return word_edges::avx2::CollectCharacterEdges(text, base, end, length, rules, inWord,
                                                       carry, out);
    }
#endif
#ifdef TQ_WORD_MASK_SSE2_AT_RUN_TIME
    if (sse2) {
        return word_edges::sse2::CollectCharacterEdges(text, base, end, length, rules, inWord,
                                                       carry, out);
    }
#endif
    (void)avx2;
    (void)sse2;
    return word_edges::baseline::CollectCharacterEdges(text, base, end, length, rules, inWord,
                                                       carry, out);
}

} // namespace

struct WordCandidate {
    uint32_t start;
    uint32_t length;
    uint64_t key;
};

// The words of one window: word k runs from edges[2k] up to edges[2k + 1]. A word still open
// at the end of a window has its start carried into the first slot of the next.
struct ScanWindow {
    uint32_t edges[kEdgeSlots];
    // The words that passed the filter: their numbers, then their places and keys.
    uint32_t candidates[kWindowWords + 8]; // the vector writer writes 8 slots at a time
    WordCandidate words[kWindowWords];
};

namespace {

// Moves the entry found to the front of its bucket: in text the frequent words come up again
// and again, and then are found without a walk along the chain.
TermEntry* FindMovingToFront(TermEntry** bucket, const unsigned char* word, uint32_t length,
                             uint64_t key) {
    TermEntry* first = *bucket;
    if (!first || term_lookup::Matches(first, word, length, key)) {
        return first;
    }
    for (TermEntry* before = first; before->indexNext; before = before->indexNext) {
        TermEntry* entry = before->indexNext;
        if (term_lookup::Matches(entry, word, length, key)) {
            before->indexNext = entry->indexNext;
            entry->indexNext = first;
            *bucket = entry;
            return entry;
        }
    }
    return nullptr;
}

uint32_t SelectCandidatesChosen(bool avx2, const term_lookup::Filter& filter,
                                const unsigned char* text, const uint32_t* edges,
                                uint32_t wordCount, uint32_t* candidates) {
    using namespace candidate_selection;
#ifdef TQ_SELECT_CANDIDATES_AVX2
    if (avx2) {
        return filter.twoBits
                   ? SelectCandidatesAvx2<true>(filter, text, edges, wordCount, candidates)
                   : SelectCandidatesAvx2<false>(filter, text, edges, wordCount, candidates);
    }
#endif
    (void)avx2;
    return filter.twoBits ? SelectCandidates<true>(filter, text, edges, wordCount, candidates)
                          : SelectCandidates<false>(filter, text, edges, wordCount, candidates);
}

} // namespace

bool IsWordDelimiter(uint32_t position, const unsigned char* bytes, uint32_t length) {
    return word_classes::IsDelimiterAt(bytes, length, position);
}

const HitList& TermDictionary::ScanChunk(const char* bytes, uint32_t length, WordRules rules) {
    hits.count = 0;
    // With no terms no word can be a hit, and testing a word changes nothing.
    if (!bytes || length == 0 || length > INT32_MAX || !entries) {
        return hits;
    }
    const unsigned char* chunk = reinterpret_cast<const unsigned char*>(bytes);
    if (UseLiteralRoad(rules)) {
        ScanLiterals(chunk, length, rules);
        return hits;
    }
    CountWordRoadBytes(length);
    // The scan reads whole blocks past the words it looks at. The chunk is read in place up
    // to a delimiter far enough from its end, and only the rest is copied, padded with
    // zero bytes; the zero after the last byte ends the last word. Under character rules
    // that delimiter is an ASCII byte, which no character of several bytes holds.
    const bool characters = rules != WordRules::Bytes;
    uint32_t inPlace = length > kReadAhead ? length - kReadAhead : 0;
    while (inPlace > 0 &&
           (!IsWordDelimiter(inPlace, chunk, length) || (characters && chunk[inPlace] >= 0x80))) {
        --inPlace;
    }
    uint32_t tail = length - inPlace;
    size_t textBytes = PaddedTextBytes(tail);
    unsigned char* block = ReserveScratch(textBytes + sizeof(ScanWindow));
    if (!block) {
        CountChunk(bytes, length, rules);
        return hits;
    }
    std::memcpy(block, chunk + inPlace, tail);
    std::memset(block + tail, 0, textBytes - tail);
    ScanWindow& work = *reinterpret_cast<ScanWindow*>(block + textBytes);
    bool recording;
    if (SkipsUnspaced(rules)) {
        recording = inPlace == 0 || ScanWords<true>(chunk, inPlace, 0, rules, work, true);
        recording = ScanWords<true>(block, tail, inPlace, rules, work, recording);
        recording = ScanUnspaced(chunk, length, recording);
    } else {
        recording = inPlace == 0 || ScanWords<false>(chunk, inPlace, 0, rules, work, true);
        recording = ScanWords<false>(block, tail, inPlace, rules, work, recording);
    }
    if (!recording) {
        hits.count = 0;
    }
    if (scratchCapacity > kKeptScratch) {
        MemFree(scratch);
        scratch = nullptr;
        scratchCapacity = 0;
    }
    return hits;
}

// Scans text[0, length), whose byte at length is a delimiter, adding origin to the positions
// of its hits. Every byte up to length + kReadAhead may be read. Answers whether the hits are
// still kept.
template <bool SkipUnspaced>
bool TermDictionary::ScanWords(const unsigned char* text, uint32_t length, uint32_t origin,
                               WordRules rules, ScanWindow& work, bool recording) {
    using namespace term_lookup;
    // Held in locals: the compiler cannot tell that the stores to the scratch arrays leave
    // the dictionary's fields alone.
    const Filter filter{this->filter, filterMask, filterTwoBits};
    TermEntry** const index = buckets;
    const uint32_t indexMask = bucketMask;
    uint32_t* const edges = work.edges;
    const bool avx2 = word_mask::UseAvx2();
    const bool sse2 = word_mask::UseSse2AtRunTime();
    // Stands in for the entry of a candidate that is no term: never counted, never a hit.
    TermEntry none{};
    none.occurrenceCount = INT32_MAX;
    // Where the hits go while they cannot be kept.
    int32_t discarded[2];
    int32_t count = hits.count;
    uint64_t inWord = 0;
    CharacterCarry carry{0, false};
    for (uint32_t window = 0; window <= length; window += kWindowBytes) {
        uint32_t windowEnd = length - window < kWindowBytes ? length + 1 : window + kWindowBytes;
        uint32_t* edgeEnd =
            rules == WordRules::Bytes
                ? CollectEdgesChosen(avx2, sse2, text, window, windowEnd, length, inWord,
                                     edges + inWord)
                : CollectCharacterEdgesChosen(avx2, sse2, text, window, windowEnd, length, rules,
                                              inWord, carry, edges + inWord);
        uint32_t edgeCount = static_cast<uint32_t>(edgeEnd - edges);
        uint32_t wordCount = edgeCount / 2;

        uint32_t candidateCount =
            SelectCandidatesChosen(avx2, filter, text, edges, wordCount, work.candidates);

        // The candidates' buckets, then their entries, are fetched ahead of their use, so
        // that the cache misses of different words overlap.
        for (uint32_t i = 0; i < candidateCount; ++i) {
            WordCandidate& candidate = work.words[i];
            candidate.start = edges[2 * work.candidates[i]];
            candidate.length = edges[2 * work.candidates[i] + 1] - candidate.start;
            const unsigned char* word = text + candidate.start;
            candidate.key = ScanWordKey(word, candidate.length);
            if (index) {
                __builtin_prefetch(&index[BucketOf(candidate.key) & indexMask]);
            }
        }
        if (recording && hits.capacity - count < static_cast<int32_t>(candidateCount)) {
            hits.count = count;
            // Words are still counted when their hits cannot be kept, so that occurrence
            // numbers in later chunks stay right.
            recording = ReserveHits(count + static_cast<int32_t>(candidateCount));
            if (!recording) {
                count = 0;
            }
        }
        int32_t* starts = recording ? hits.starts : &discarded[0];
        int32_t* lengths = recording ? hits.lengths : &discarded[1];
        const int32_t keep = recording ? 1 : 0;
        // Branches here would follow the words, whether they are terms and hits, and
        // mispredict; the decision is made with arithmetic instead.
        for (uint32_t i = 0; i < candidateCount; ++i) {
            const WordCandidate& candidate = work.words[i];
            if (index) {
                uint32_t next = i + kEntryLead < candidateCount ? i + kEntryLead : i;
                // An entry spans two cache lines; a null bucket fetches nothing harmful.
                uintptr_t ahead =
                    reinterpret_cast<uintptr_t>(index[BucketOf(work.words[next].key) & indexMask]);
                __builtin_prefetch(reinterpret_cast<const void*>(ahead));
                __builtin_prefetch(reinterpret_cast<const void*>(ahead + sizeof(TermEntry) - 1));
            }
            uint32_t start = candidate.start;
            uint32_t wordLength = candidate.length;
            const unsigned char* word = text + start;
            TermEntry* entry = index
                                   ? FindMovingToFront(&index[BucketOf(candidate.key) & indexMask],
                                                       word, wordLength, candidate.key)
                                   : Lookup(word, wordLength, candidate.key);
            if constexpr (SkipUnspaced) {
                entry = entry && !entry->unspaced ? entry : nullptr;
            }
            entry = entry ? entry : &none;
            int32_t every = entry->everyOccurrence;
            int32_t occurrence = entry->occurrenceCount;
            int32_t counted = (every ^ 1) & (occurrence != INT32_MAX);
            occurrence += counted;
            entry->occurrenceCount = occurrence;
            int32_t numberedHit = counted & (occurrence == entry->nextHit);
            if (numberedHit) {
                AdvanceNextHit(entry);
            }
            starts[count] = static_cast<int32_t>(origin + start);
            lengths[count] = static_cast<int32_t>(wordLength);
            count += (every | numberedHit) & keep;
        }
        if (inWord) {
            edges[0] = edges[edgeCount - 1];
        }
    }
    hits.count = count;
    return recording;
}

bool TermDictionary::ReserveHits(int32_t needed) {
    if (needed <= hits.capacity) {
        return true;
    }
    int64_t capacity = hits.capacity * int64_t{2};
    if (capacity < needed) {
        capacity = needed;
    }
    if (capacity > INT32_MAX || static_cast<uint64_t>(capacity) > SIZE_MAX / sizeof(int32_t)) {
        return false;
    }
    size_t bytes = static_cast<size_t>(capacity) * sizeof(int32_t);
    int32_t* starts = static_cast<int32_t*>(MemAlloc(bytes));
    int32_t* lengths = starts ? static_cast<int32_t*>(MemAlloc(bytes)) : nullptr;
    if (!lengths) {
        MemFree(starts);
        return false;
    }
    size_t kept = static_cast<size_t>(hits.count) * sizeof(int32_t);
    if (kept) {
        std::memcpy(starts, hits.starts, kept);
        std::memcpy(lengths, hits.lengths, kept);
    }
    MemFree(hits.starts);
    MemFree(hits.lengths);
    hits.starts = starts;
    hits.lengths = lengths;
    hits.capacity = static_cast<int32_t>(capacity);
    return true;
}

// Character by character and in place: also the scan's answer when its work block cannot be
// had.
void TermDictionary::CountChunk(const char* bytes, uint32_t length, WordRules rules) {
    if (!bytes || !entries) {
        return;
    }
    const unsigned char* chunk = reinterpret_cast<const unsigned char*>(bytes);
    const bool skipUnspaced = SkipsUnspaced(rules);
    uint32_t j = 0;
    while (j < length) {
        word_classes::Character character = word_classes::CharacterAt(rules, chunk, length, j);
        if (!character.word) {
            j += character.length;
            continue;
        }
        const uint32_t start = j;
        while (j < length && character.word) {
            j += character.length;
            if (j < length) {
                character = word_classes::CharacterAt(rules, chunk, length, j);
            }
        }
        const unsigned char* word = chunk + start;
        TermEntry* entry = Lookup(word, j - start, term_lookup::WordKey(word, j - start));
        if (entry && !(skipUnspaced && entry->unspaced)) {
            CountOccurrence(entry);
        }
    }
    if (skipUnspaced) {
        CountUnspaced(chunk, length);
    }
}

unsigned char* TermDictionary::ReserveScratch(size_t bytes) {
    if (bytes <= scratchCapacity) {
        return scratch;
    }
    unsigned char* grown = static_cast<unsigned char*>(MemAlloc(bytes));
    if (!grown) {
        return nullptr;
    }
    MemFree(scratch);
    scratch = grown;
    scratchCapacity = bytes;
    return grown;
}
