// The highlight terms of an engine window, their instance lists and occurrence counts.
#pragma once

#include "highlight/UnspacedTerms.h"
#include "highlight/LiteralTerms.h"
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
    uint32_t runEnd;       // of an unspaced term: where its last occurrence ends (UnspacedTerms)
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
    // Written wholly in scripts without spaces: in UTF-8 text found inside runs of them, not
    // as a whole word (UnspacedTerms.h).
    bool unspaced;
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
    // Whether ScanChunk takes the few-terms road for a chunk under these rules: the place where
    // the road is chosen (LiteralScan.cpp).
    bool UseLiteralRoad(WordRules rules);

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
    // SkipUnspaced: the unspaced terms are no words' terms here (SkipsUnspaced).
    template <bool SkipUnspaced>
    bool ScanWords(const unsigned char* text, uint32_t length, uint32_t origin, WordRules rules,
                   ScanWindow& work, bool recording);
    // The hits of the unspaced terms, merged into those of the words (UnspacedScan.cpp).
    bool ScanUnspaced(const unsigned char* chunk, uint32_t length, bool recording);
    void CountUnspaced(const unsigned char* chunk, uint32_t length);
    // Under the character rules of UTF-8 the unspaced terms are found by unspacedTerms alone.
    bool SkipsUnspaced(WordRules rules) const {
        return rules == WordRules::Utf8 && unspacedTerms.Any();
    }
    // The few-terms road (LiteralScan.cpp): its table of the terms' first bytes, and the scan
    // by the terms' bytes.
    void BuildLiteralTerms();
    void ScanLiterals(const unsigned char* text, uint32_t length, WordRules rules);
    void CountWordRoadBytes(uint32_t length);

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
    UnspacedTerms unspacedTerms;
    // The unspaced hits of a chunk before they are merged: parallel arrays.
    int32_t* runStarts = nullptr;
    int32_t* runLengths = nullptr;
    int32_t runCapacity = 0;
    // A term was given an occurrence number: only then is there a count to restart, since
    // a term of every occurrence is never counted. A window that shows document after
    // document with plain terms restarts without walking them all.
    bool numberedTerms;
    literal_terms::Terms literals;
};

// True when the byte at position is no part of a word; positions outside the chunk and a
// null chunk answer true.
bool IsWordDelimiter(uint32_t position, const unsigned char* bytes, uint32_t length);
