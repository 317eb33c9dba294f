// Term dictionary: entries in a newest-first list, found through an index sized to them.
#include "highlight/TermDictionary.h"

#include "highlight/TermLookup.h"
#include "text/UnspacedScripts.h"
#include "base/Memory.h"

#include <algorithm>
#include <new>

// TermHash steps through this table twice for each byte of a text, once for each half of its
// result. The index is the running value XORed with the byte, so it stays within 0 to 255.
const unsigned char HashPermutation[256] = {
    0x54, 0x57, 0x35, 0xA4, 0x0A, 0xE1, 0x93, 0x6A, 0x3B, 0xC2, 0x09, 0x63, 0x6D, 0x9C, 0x8E, 0x55,
    0x5B, 0x00, 0x79, 0x38, 0xDD, 0xAB, 0xCF, 0x43, 0xF2, 0xC4, 0xE5, 0x96, 0xDE, 0x94, 0xA5, 0x08,
    0xB6, 0x6C, 0x56, 0x8A, 0x95, 0xC7, 0xAF, 0x64, 0x05, 0x70, 0xD9, 0xE4, 0xA9, 0x0C, 0xB0, 0x5C,
    0xD5, 0xFC, 0xCC, 0x4C, 0x1B, 0x47, 0x8D, 0xA0, 0xCD, 0x1D, 0x10, 0x3A, 0xD3, 0x12, 0x90, 0x15,
    0xC6, 0x25, 0x17, 0x1C, 0x77, 0x03, 0xA8, 0x75, 0xD0, 0x0F, 0x49, 0x50, 0x89, 0xCE, 0xBF, 0x37,
    0x0D, 0x21, 0x48, 0x3E, 0x30, 0xFD, 0x52, 0x16, 0x51, 0x4B, 0x04, 0xB2, 0x59, 0x22, 0x80, 0xC5,
    0x28, 0x41, 0x40, 0xBE, 0xD2, 0xF3, 0x9A, 0xFB, 0x9F, 0x7B, 0xE3, 0xF7, 0x4D, 0xFF, 0xB1, 0xD4,
    0x1F, 0x76, 0xF6, 0xFA, 0xDC, 0xF5, 0x13, 0x0B, 0x42, 0xEC, 0xBC, 0xAA, 0xA3, 0xEA, 0x5D, 0x58,
    0xB8, 0xEE, 0x85, 0x6F, 0x99, 0x07, 0x8B, 0x8C, 0x24, 0x73, 0xED, 0x7F, 0x4E, 0xFE, 0x9B, 0x3F,
    0xC3, 0xD1, 0xDB, 0x88, 0x20, 0x92, 0xC9, 0xB9, 0x83, 0x1E, 0x97, 0x2B, 0x46, 0xA1, 0xC8, 0xC1,
    0x18, 0x7D, 0x71, 0xC0, 0x3C, 0x2C, 0x36, 0x6B, 0xB5, 0xEF, 0xBB, 0xBD, 0xB4, 0x8F, 0x32, 0x29,
    0xEB, 0x19, 0x2E, 0x14, 0x62, 0x23, 0xF9, 0x7C, 0xAD, 0xA6, 0xA7, 0x98, 0xD7, 0x4F, 0x69, 0x87,
    0x44, 0x26, 0x53, 0x39, 0x7A, 0xE7, 0xF4, 0x9E, 0xD6, 0xE9, 0xCB, 0xE0, 0xB7, 0x01, 0x0E, 0xF8,
    0x5F, 0x7E, 0x5A, 0x61, 0x1A, 0x33, 0x84, 0x72, 0x60, 0x3D, 0xCA, 0xAE, 0x06, 0x45, 0xE8, 0xAC,
    0x11, 0x91, 0xB3, 0xE2, 0x9D, 0x02, 0x67, 0x81, 0xF0, 0xDF, 0x82, 0xA2, 0x5E, 0x86, 0x27, 0x31,
    0x4A, 0x2A, 0x2D, 0x68, 0xE6, 0x6E, 0x2F, 0x66, 0xDA, 0xBA, 0x65, 0x74, 0x78, 0xF1, 0x34, 0xD8,
};

namespace {

// Elements the constructor reserves in each hit array before any chunk is scanned.
constexpr int32_t kInitialHits = 64;
// Bucket counts start here and only double, so they stay powers of two and a count minus one
// serves as the index mask.
constexpr uint32_t kMinBuckets = 64;
// Beyond this the index stops growing and its chains lengthen; lookups stay correct.
constexpr uint32_t kMaxBuckets = 1u << 22;
// 32 to 64 filter bits for each term. With one bit for each, two or three words in a hundred
// that are no term pass; two bits for each cut that tenfold, for one shift more on every word,
// which pays only once a word that passes is likely to miss the cache on its index probe.
// Larger filters measured slower: they push the entries out of the cache.
constexpr uint32_t kFilterBitsPerBucket = 32;
// Reached when the 513th term outgrows 512 buckets, as long as that rebuild gets its memory.
constexpr uint32_t kTwoBitBuckets = 1024;
// The filter is read for every word of a chunk; beyond 256 KiB it would leave the L2 cache.
constexpr uint32_t kMaxFilterWords = (256u << 10) / sizeof(uint64_t);

// Lengths a word of a scanned chunk can have; longer texts can never match.
bool MeasureText(const char* text, uint32_t* length) {
    size_t bytes = std::strlen(text);
    // Lengths and offsets of hits are kept as int32_t. The limit also means that length + 1, the
    // size of a term's copy, cannot wrap in 32 bits.
    if (bytes > INT32_MAX) {
        return false;
    }
    *length = static_cast<uint32_t>(bytes);
    return true;
}

} // namespace

// Starts without an index: filter points at the two all-ones words and filterMask is 1 to match,
// so every word passes and Lookup walks the list. If either hit array cannot be had, both are
// released and the capacity stays 0, so the two arrays always have the same size.
TermDictionary::TermDictionary()
    : entries(nullptr), hits{0, nullptr, nullptr, 0}, buckets(nullptr), bucketMask(0),
      filter(term_lookup::kPassEverything), filterMask(1), filterTwoBits(false), termCount(0),
      scratch(nullptr), scratchCapacity(0), numberedTerms(false) {
    hits.starts = static_cast<int32_t*>(MemAlloc(kInitialHits * sizeof(int32_t)));
    hits.lengths = static_cast<int32_t*>(MemAlloc(kInitialHits * sizeof(int32_t)));
    if (hits.starts && hits.lengths) {
        hits.capacity = kInitialHits;
        return;
    }
    MemFree(hits.starts);
    MemFree(hits.lengths);
    hits.starts = nullptr;
    hits.lengths = nullptr;
}

TermDictionary::~TermDictionary() {
    ClearTerms();
    MemFree(hits.starts);
    MemFree(hits.lengths);
    MemFree(scratch);
    MemFree(runStarts);
    MemFree(runLengths);
}

// Two chained hashes over the same bytes make the high and low halves; only their seeds differ, 0
// against the first byte plus one, modulo 256. For "A" (0x41) the high half looks up index 0x41
// and the low half 0x42 ^ 0x41 = 3. Lookup does not use this value; it compares key, length and,
// beyond 8 bytes, the text.
uint16_t TermDictionary::TermHash(const char* text) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text ? text : "");
    unsigned high = 0;
    unsigned low = (bytes[0] + 1u) & 0xFFu;
    for (; *bytes; ++bytes) {
        high = HashPermutation[high ^ *bytes];
        low = HashPermutation[low ^ *bytes];
    }
    return static_cast<uint16_t>(high << 8 | low);
}

TermEntry* TermDictionary::FindTerm(const char* text) const {
    uint32_t length;
    if (!text || !MeasureText(text, &length)) {
        return nullptr;
    }
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    // WordKey gives the same value as the padded variants used on chunks but reads nothing past
    // the word, which matters because a caller's string may end right at its terminator.
    return Lookup(bytes, length, term_lookup::WordKey(bytes, length));
}

// Not a plain query: for a term with numbers each call moves occurrenceCount on, so calling it
// twice for one word shifts all later hits.
TermEntry* TermDictionary::TestOccurrence(const char* word) {
    TermEntry* entry = FindTerm(word);
    return entry ? CountOccurrence(entry) : nullptr;
}

// Numbers are stored one higher than given: -1 becomes 0 (every occurrence), 0 becomes 1 (the
// first occurrence), 4 becomes 5. They then compare directly with occurrenceCount, which is raised
// before the test.
int16_t TermDictionary::AddTerm(const char* text, int32_t instance) {
    uint32_t length;
    if (!text || instance < -1 || instance == INT32_MAX || !MeasureText(text, &length)) {
        return 0;
    }
    numberedTerms = numberedTerms || instance >= 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    uint64_t key = term_lookup::WordKey(bytes, length);
    TermEntry* entry = Lookup(bytes, length, key);
    if (!entry) {
        entry = NewEntry(text, length, key, instance + 1);
        if (!entry) {
            return 0;
        }
        // The entry joins the list before any indexing, because RebuildIndex fills the new buckets
        // by walking entries.
        entry->next = entries;
        entries = entry;
        ++termCount;
        if (entry->unspaced) {
            unspacedTerms.Added(entry);
        }
        literals.stale = true;
        uint32_t bucketCount = buckets ? bucketMask + 1 : 0;
        // At most one term per bucket on average: 64 buckets take 64 terms, and the 65th asks for
        // 128. If an earlier rebuild failed, the next new term tries again, and the loop below
        // doubles until the size fits; 200 terms without an index ask for 256.
        if (termCount <= bucketCount || bucketCount >= kMaxBuckets) {
            IndexEntry(entry);
            return 1;
        }
        uint32_t wanted = bucketCount ? bucketCount * 2 : kMinBuckets;
        while (wanted < termCount && wanted < kMaxBuckets) {
            wanted *= 2;
        }
        // Without a larger index the old one (or the list) still answers correctly.
        if (!RebuildIndex(wanted)) {
            // Only after a failed rebuild. A successful one has already linked this entry, and
            // linking it twice would make indexNext point back into its own chain.
            IndexEntry(entry);
        }
        return 1;
    }
    // The list collapses to a single 0 and its capacity is kept. Numbers added later go in behind
    // that 0, so the term keeps matching every occurrence until ClearTerms.
    if (instance == -1) {
        entry->instances[0] = 0;
        entry->instanceCount = 1;
        entry->nextHit = 0;
        entry->hitIndex = 0;
        entry->everyOccurrence = true;
        return 1;
    }
    return InsertInstance(entry, instance + 1);
}

// Kept in ascending order, so that the order in which a file lists a term's numbers never
// decides which of them are hits.
int16_t TermDictionary::InsertInstance(TermEntry* entry, int32_t stored) {
    int32_t* const end = entry->instances + entry->instanceCount;
    int32_t* const place = std::lower_bound(entry->instances, end, stored);
    // Tested before the limit, so repeating a number succeeds even when the list is full.
    if (place != end && *place == stored) {
        return 1;
    }
    if (entry->instanceCount == kMaxInstances) {
        return 0;
    }
    const int32_t position = static_cast<int32_t>(place - entry->instances);
    if (entry->instanceCount == entry->instanceCapacity) {
        int32_t capacity = entry->instanceCapacity * 2;
        // Capacities run 1, 2, 4 and so on to 16384, then 32767, since 32768 would not fit the
        // int16_t field.
        if (capacity > kMaxInstances) {
            capacity = kMaxInstances;
        }
        int32_t* grown = static_cast<int32_t*>(MemAlloc(capacity * sizeof(int32_t)));
        if (!grown) {
            return 0;
        }
        std::memcpy(grown, entry->instances, entry->instanceCount * sizeof(int32_t));
        MemFree(entry->instances);
        entry->instances = grown;
        entry->instanceCapacity = static_cast<int16_t>(capacity);
    }
    // Computed afresh from position, because place may point into the array just freed.
    int32_t* const at = entry->instances + position;
    std::memmove(at + 1, at, (entry->instanceCount - position) * sizeof(int32_t));
    *at = stored;
    ++entry->instanceCount;
    if (entry->everyOccurrence) {
        return 1;
    }
    // Keeps nextHit and hitIndex in step with the shifted list. With {2, 6} stored and three
    // occurrences counted, nextHit is 6 at index 1. Adding 5 makes it the next hit, at index 1.
    // Adding 3 instead, already passed, only pushes the 6 to index 2.
    if (stored > entry->occurrenceCount && (entry->nextHit == 0 || stored < entry->nextHit)) {
        entry->nextHit = stored;
        entry->hitIndex = static_cast<int16_t>(position);
    } else if (entry->nextHit != 0 && position <= entry->hitIndex) {
        ++entry->hitIndex;
    }
    return 1;
}

// Returns to the state without an index but keeps the hit arrays and scratch for later scans. The
// filter lies in the same block as the buckets, so it must be pointed back at kPassEverything once
// they are freed.
void TermDictionary::ClearTerms() {
    while (entries) {
        TermEntry* entry = entries;
        entries = entry->next;
        MemFree(entry->instances);
        MemFree(entry->text);
        MemFree(entry);
    }
    unspacedTerms.Clear();
    MemFree(buckets);
    buckets = nullptr;
    bucketMask = 0;
    filter = term_lookup::kPassEverything;
    filterMask = 1;
    filterTwoBits = false;
    termCount = 0;
    numberedTerms = false;
    literals.stale = true;
}

void TermDictionary::RestartCounts() {
    if (!numberedTerms) {
        return;
    }
    for (TermEntry* entry = entries; entry; entry = entry->next) {
        entry->occurrenceCount = 0;
        if (entry->everyOccurrence) {
            continue;
        }
        entry->nextHit = 0;
        // AdvanceNextHit steps to hitIndex + 1, so -1 makes it pick instances[0], the smallest
        // number.
        entry->hitIndex = -1;
        AdvanceNextHit(entry);
    }
}

// Makes all three allocations before filling anything, so a failure leaves nothing behind. The
// entry is not yet in the list or the index; that is AddTerm's part.
TermEntry* TermDictionary::NewEntry(const char* text, uint32_t length, uint64_t key,
                                    int32_t stored) {
    void* block = MemAlloc(sizeof(TermEntry));
    char* copy = block ? static_cast<char*>(MemAlloc(length + 1)) : nullptr;
    int32_t* instances = copy ? static_cast<int32_t*>(MemAlloc(sizeof(int32_t))) : nullptr;
    // Each allocation is tried only if the one before succeeded, so this single test covers all
    // three.
    if (!instances) {
        MemFree(block);
        MemFree(copy);
        return nullptr;
    }
    std::memcpy(copy, text, length + 1);
    instances[0] = stored;
    // Value initialization zeroes the fields not set below, among them occurrenceCount, both links
    // and hitIndex, which rightly names the only number.
    TermEntry* entry = new (block) TermEntry{};
    entry->hash = TermHash(text);
    entry->instanceCount = 1;
    entry->instances = instances;
    entry->text = copy;
    entry->key = key;
    entry->length = length;
    entry->nextHit = stored;
    entry->instanceCapacity = 1;
    entry->everyOccurrence = stored == 0;
    entry->unspaced =
        unspaced_scripts::IsUnspacedText(reinterpret_cast<const unsigned char*>(text), length);
    return entry;
}

// Puts the entry at the head of its bucket's chain and sets its filter bits. Both are needed: a
// scanned word whose bits are missing would be taken for no term. Without buckets there is nothing
// to do, as the list walk finds the entry.
void TermDictionary::IndexEntry(TermEntry* entry) {
    using namespace term_lookup;
    if (!buckets) {
        return;
    }
    TermEntry** bucket = &buckets[BucketOf(entry->key) & bucketMask];
    entry->indexNext = *bucket;
    *bucket = entry;
    // The same address as filter, reached through buckets because filter is a pointer to const.
    uint64_t* words = reinterpret_cast<uint64_t*>(buckets + bucketMask + 1);
    uint64_t mix = HeadMixOf(reinterpret_cast<const unsigned char*>(entry->text), entry->length);
    Filter bits{words, filterMask, filterTwoBits};
    bits.Add(words, mix);
}

// Expects a power of two of at least 64; fewer would give no filter words and a useless mask. The
// new block is obtained before the old is freed, so on failure the index in use is untouched.
bool TermDictionary::RebuildIndex(uint32_t bucketCount) {
    // One block: the buckets, then the filter with kFilterBitsPerBucket bits per bucket.
    size_t bucketBytes = bucketCount * sizeof(TermEntry*);
    // 64 buckets get 32 words, or 2048 bits. The cap of 32768 words is met at 65536 buckets;
    // larger indexes share a filter of that size.
    uint32_t filterWords = bucketCount / 64 * kFilterBitsPerBucket;
    if (filterWords > kMaxFilterWords) {
        filterWords = kMaxFilterWords;
    }
    void* block = MemAllocZero(bucketBytes + filterWords * sizeof(uint64_t));
    if (!block) {
        return false;
    }
    MemFree(buckets);
    buckets = static_cast<TermEntry**>(block);
    bucketMask = bucketCount - 1;
    filter = reinterpret_cast<const uint64_t*>(buckets + bucketCount);
    filterMask = filterWords - 1;
    filterTwoBits = bucketCount >= kTwoBitBuckets;
    // The masks and pointers must be set by now, since IndexEntry reads them. It overwrites each
    // indexNext, so links from the old index do not survive.
    for (TermEntry* entry = entries; entry; entry = entry->next) {
        IndexEntry(entry);
    }
    return true;
}
