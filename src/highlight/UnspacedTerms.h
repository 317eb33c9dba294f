// The terms written wholly in the scripts that use no spaces between words, found wherever
// they stand inside a run of such characters in UTF-8 text: in 東京都の予算 the term 予算
// stands inside the run, as a reader of Japanese sees it, though no separator marks it.
//
// Each term's occurrences in a run are its leftmost matches that do not overlap one another
// (ああ is found once in あああ, twice in ああああ), as a find in a browser counts them and as
// grep -o finds them; different terms are found on their own, so 東京 and 京都 are both
// found in 東京都 and their hits overlap.
#pragma once

#include <cstdint>

struct TermEntry;

class UnspacedTerms {
  public:
    UnspacedTerms() = default;
    ~UnspacedTerms();
    UnspacedTerms(const UnspacedTerms&) = delete;
    UnspacedTerms& operator=(const UnspacedTerms&) = delete;

    // A new entry of the dictionary that is such a term: its prefixes go into the index
    // before the next scan.
    void Added(const TermEntry* entry);
    // The dictionary's entries are gone.
    void Clear();
    bool Any() const { return count != 0; }

    // Builds the index of the terms' prefixes when terms came since it was built; without
    // memory for it the matches are found by walking the entries, more slowly.
    void Prepare(TermEntry* entries);

    // Calls onMatch(entry, start, length) for each occurrence of a term in text, in the order
    // of their starts and, at one start, of their lengths. Reads only text[0, length).
    // Defined in UnspacedMatches.h, which the scanning sources include.
    template <class OnMatch>
    void ForEachMatch(TermEntry* entries, const unsigned char* text, uint32_t length,
                      OnMatch&& onMatch);

  private:
    // A prefix of a term, one character longer than its parent prefix: the slots make a trie
    // whose edges are found by hashing (parent, character), compared whole, so a lookup
    // compares two numbers and never the text.
    struct Prefix {
        uint32_t parent;    // slot of the prefix one character shorter, or kRoot
        uint32_t character; // its last character's bytes, the first lowest; 0: an empty slot
        TermEntry* term;    // the term the prefix is whole, or null
    };
    static constexpr uint32_t kRoot = UINT32_MAX;
    static constexpr uint32_t kNone = UINT32_MAX;

    static uint32_t CharacterLength(unsigned char lead) { return lead >= 0xF0 ? 4 : 3; }
    // The bit of the first-character filter for the character at text: its first three bytes.
    static uint32_t FirstBit(const unsigned char* text) {
        const uint32_t head = text[0] | uint32_t{text[1]} << 8 | uint32_t{text[2]} << 16;
        return (head * 0x9E3779B1u) >> (32 - kFirstBitsLog2);
    }
    bool MayStart(const unsigned char* text) const {
        const uint32_t bit = FirstBit(text);
        return (firstBits[bit >> 6] >> (bit & 63)) & 1;
    }
    static constexpr unsigned kFirstBitsLog2 = 16;
    static constexpr uint32_t kFirstWords = (1u << kFirstBitsLog2) / 64;
    // The bytes of the character at text, which takes bytes bytes, as one number: its lead
    // byte says how many there are, so no two characters share it, and none is 0.
    static uint32_t Pack(const unsigned char* text, uint32_t bytes);
    // Where the probe for a prefix begins, before the mask.
    static uint32_t SlotOf(uint32_t parent, uint32_t character);
    // The slot of the prefix, or kNone.
    uint32_t Find(uint32_t parent, uint32_t character) const;
    uint32_t Insert(uint32_t parent, uint32_t character, TermEntry* term);
    uint32_t Origin(TermEntry* entries, uint32_t length);
    template <class OnMatch>
    void MatchRun(TermEntry* entries, const unsigned char* text, uint32_t start, uint32_t end,
                  uint32_t origin, OnMatch& onMatch);

    uint32_t count = 0;       // terms
    uint32_t longest = 0;     // bytes of the longest term
    uint64_t prefixBytes = 0; // of all terms: no more prefixes than that
    bool stale = false;       // terms came since the index was built
    Prefix* slots = nullptr;  // open addressing; null: no index
    // A bit for the first character of each term, in the same block after the slots: most
    // places in a run begin no term, and are passed over with one load.
    uint64_t* firstBits = nullptr;
    uint32_t slotMask = 0;
    // Places of the scans, in bytes of all the chunks scanned one after another: an entry's
    // runEnd is the place after its last occurrence, so the next one may not start before.
    uint32_t origin = 0;
};
