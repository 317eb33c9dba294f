// The terms of an engine window as the matching options a host sets compare them: folded
// (without case, without accents) and, with prefix terms on, a term ending in * standing for
// every word that begins with it. Built from the window's own dictionary, which keeps the
// terms as the highlight files wrote them.
#pragma once

#include "highlight/TermDictionary.h"
#include "highlight/TermLookup.h"
#include "text/Folding.h"

#include <cstdint>

class FoldedTerms {
  public:
    FoldedTerms();
    ~FoldedTerms();
    FoldedTerms(const FoldedTerms&) = delete;
    FoldedTerms& operator=(const FoldedTerms&) = delete;

    // folds: FoldFlags. A change makes the next scan build the folded terms anew, their
    // occurrences counted from 0.
    void SetOptions(unsigned folds, bool prefixes);
    unsigned Folds() const { return folds; }
    bool Prefixes() const { return prefixes; }
    // Terms compared as characters, not bytes, with no fold: a term in UTF-8 matches its word
    // in a Windows-1252 chunk too (a highlight file that says its terms are UTF-8).
    void SetCharacters(bool compare);
    // With no option on the window's own dictionary answers, byte for byte.
    bool Active() const { return folds != 0 || prefixes || characters; }
    // The window's terms were added to or cleared: built anew at the next scan.
    void TermsChanged() { stale = true; }

    // As TermDictionary's ScanChunk and CountChunk, for the terms of source.
    const HitList& ScanChunk(const TermDictionary& source, const char* bytes, uint32_t length,
                             WordRules rules);
    void CountChunk(const TermDictionary& source, const char* bytes, uint32_t length,
                    WordRules rules);
    void RestartCounts();

  private:
    bool Rebuild(const TermDictionary& source);
    bool AddFolded(TermDictionary& into, const TermEntry& entry, const unsigned char* text,
                   uint32_t length);
    void Release();
    // Whether this word (its bytes as the scan holds them, ASCII already folded) is a hit;
    // counts it for every term it matches.
    bool TestWord(const unsigned char* word, uint32_t length, FoldReading reading);
    bool TestFolded(const unsigned char* folded, uint32_t length, bool whole);
    bool TestPrefixes(const unsigned char* word, uint32_t length);
    bool TestPrefix(const unsigned char* word, uint32_t length);
    uint32_t SelectForPrefixes(const term_lookup::Filter& filter, const unsigned char* text,
                               const uint32_t* edges, uint32_t wordCount,
                               uint32_t* candidates) const;
    bool ScanWords(const unsigned char* text, uint32_t length, WordRules rules,
                   const uint64_t* irregular, bool recording);

    TermDictionary exact;    // the folded terms; its hits and scratch are the scan's
    TermDictionary starting; // the folded prefixes, without their *
    unsigned folds;
    bool prefixes;
    bool characters = false;
    bool stale;
    bool usable; // the last build had the memory it needed
    // The chunk's rules find the unspaced terms inside runs, not as words.
    bool skipUnspaced = false;
    // The byte lengths of the prefixes, ascending and each once; a word is looked up at each.
    uint32_t* prefixLengths;
    uint32_t prefixLengthCount;
    // For the hash of the first three bytes of a word, the lengths of the prefixes that begin
    // with such bytes, so that a word is looked up only at those: bit n for n + 3 bytes, the
    // top bit for longer ones. The shorter prefixes have a bit each for their bytes.
    uint16_t* prefixTriples;
    uint64_t* prefixPairs;     // 65,536 bits
    uint64_t prefixSingles[4]; // 256 bits
    bool singles;
    bool pairs;
    uint32_t longestKey;       // bytes of the longest folded term or prefix
    unsigned char* foldBuffer; // room for longestKey bytes and one character's form more
    size_t foldCapacity;
    // The folded forms of the characters most text outside ASCII is made of, looked up
    // instead of worked out: U+0080 to U+07FF (two bytes of UTF-8), then the Windows-1252
    // bytes from 0x80.
    struct ShortForm {
        uint8_t length;
        unsigned char bytes[7];
    };
    ShortForm* shortForms;
    // For each two-byte code point, whether its folded form is one of the same class.
    bool* sameClass;
    void CopyFolding(const unsigned char* from, uint32_t length, WordRules rules, unsigned char* to,
                     uint64_t* irregular) const;
    uint32_t FoldInCopy(const unsigned char* from, uint32_t length, uint32_t at, bool inPlace,
                        unsigned char* to, uint64_t* irregular) const;
    size_t FoldWord(const unsigned char* word, uint32_t length, FoldReading reading,
                    bool* whole) const;
};
