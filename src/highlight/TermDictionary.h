// The highlight terms of an engine window, their instance lists and occurrence counts.
#pragma once

#include "text/WordRules.h"

#include <cstddef>
#include <cstdint>

// Hits of the most recently scanned chunk: parallel arrays, ascending start.
struct HitList {
    int32_t count;
    int32_t* starts;  // bytes from the chunk's first byte
    int32_t* lengths; // bytes
    int32_t capacity; // elements each array holds
};

struct TermEntry {
    TermEntry* next;
    uint16_t hash; // TermHash of text
    int32_t occurrenceCount;
    int16_t instanceCount; // never less than 1
    // Instance number + 1, ascending and each once, whatever order they were added in; a
    // leading 0 means every occurrence.
    int32_t* instances;
    char* text;

    // Kept by AddTerm so that a word's occurrence is decided without reading instances:
    // nextHit is the smallest number above occurrenceCount (0: none), found at
    // instances[hitIndex].
    TermEntry* indexNext; // next entry of the same index bucket
    uint64_t key;         // WordKey of text
    uint32_t length;      // bytes of text, without the terminating zero
    int32_t nextHit;
    int16_t hitIndex;
    int16_t instanceCapacity;
    bool everyOccurrence; // instances[0] == 0
};

// One term may carry at most this many instance numbers.
constexpr int16_t kMaxInstances = INT16_MAX;

extern const unsigned char HashPermutation[256];

struct ScanWindow; // the scanner's work arrays, inside its scratch block
class FoldedTerms;

class TermDictionary {
  public:
    TermDictionary();
    ~TermDictionary();
    TermDictionary(const TermDictionary&) = delete;
    TermDictionary& operator=(const TermDictionary&) = delete;

    // 1 when added or updated (a number the list holds already changes nothing); 0 when
    // memory is short, the instance list is full, the instance number names no occurrence
    // (below -1) or cannot be stored (INT32_MAX), or the text is null.
    int16_t AddTerm(const char* text, int32_t instance);
    TermEntry* FindTerm(const char* text) const;
    // The word's entry when this occurrence of it is a hit; counts the occurrence.
    TermEntry* TestOccurrence(const char* word);
    static uint16_t TermHash(const char* text); // null hashes as the empty text
    void ClearTerms();
    // Every term's occurrences counted again from the first, its terms and lists kept: a
    // window shows one document after another, and each is numbered on its own.
    void RestartCounts();
    // Refills hits with the words of the chunk, split by rules, that are hits. Chunks longer
    // than INT32_MAX bytes, and chunks for which memory is short, yield no hits.
    const HitList& ScanChunk(const char* bytes, uint32_t length,
                             WordRules rules = WordRules::Bytes);
    // Counts the occurrences of the chunk's words as ScanChunk would, keeping no hits and
    // leaving hits as it is: for a chunk whose hits cannot be had, so that the occurrence
    // numbers of later chunks stay those of the document. Needs no memory.
    void CountChunk(const char* bytes, uint32_t length, WordRules rules = WordRules::Bytes);

    TermEntry* entries; // newest first; owns the entries
    HitList hits;

  private:
    friend class FoldedTerms; // scans a dictionary of folded terms with these parts
    TermEntry* Lookup(const unsigned char* word, uint32_t length, uint64_t key) const;
    TermEntry* CountOccurrence(TermEntry* entry);
    TermEntry* NewEntry(const char* text, uint32_t length, uint64_t key, int32_t stored);
    static int16_t InsertInstance(TermEntry* entry, int32_t stored);
    void IndexEntry(TermEntry* entry);
    bool RebuildIndex(uint32_t bucketCount);
    bool ReserveHits(int32_t needed);
    unsigned char* ReserveScratch(size_t bytes);
    bool ScanWords(const unsigned char* text, uint32_t length, uint32_t origin, WordRules rules,
                   ScanWindow& work, bool recording);

    // The index: buckets of entries by key, and a bit filter that lets most words that are
    // no term pass without a look at the buckets. No buckets: lookups walk the list.
    TermEntry** buckets;
    uint32_t bucketMask;
    const uint64_t* filter;
    uint32_t filterMask; // number of the filter's 64-bit words - 1
    bool filterTwoBits;  // each term sets two bits of the filter, not one
    uint32_t termCount;
    unsigned char* scratch;
    size_t scratchCapacity;
};

// True when the byte at position is no part of a word; positions outside the chunk and a
// null chunk answer true.
bool IsWordDelimiter(uint32_t position, const unsigned char* bytes, uint32_t length);
