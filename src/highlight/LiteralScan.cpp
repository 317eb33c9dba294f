// The road of the scan for few terms: the places where a term's first two bytes stand are
// found many bytes at a step, and only there is the word split out as the word scan splits
// it, looked up and counted. Chosen only where it gives the word scan's hits on every text.
#include "highlight/TermDictionary.h"

#include "highlight/InstructionSets.h"
#include "highlight/PairCandidates.h"
#include "highlight/TermLookup.h"
#include "text/WordClasses.h"

#include <algorithm>

namespace {

using literal_terms::kMaxPairs;
using word_classes::CharacterAt;

// Up to this many prefixes the road is faster than the word scan (measured with the pair kernels
// of AVX2 and SSE2 on prose: scripts/bench, docs/SPEED.md).
constexpr uint32_t kFasterPairs = 16;
// Past one place in this many bytes the word scan is the faster (measured on prose and on the
// benchmark's Zipf text, where frequent short terms begin a word every few dozen bytes).
constexpr uint64_t kBytesPerPlace = 64;
// The road judges the text by this many bytes, and after that many by words tries again.
constexpr uint64_t kJudgedBytes = 1u << 20;
constexpr uint64_t kRetryBytes = 32u << 20;
// Places are gathered this many bytes at a time, then their words looked at.
constexpr uint32_t kWindow = 2048;
static_assert(kWindow % pair_candidates::kStep == 0, "windows are whole kernel steps");

// Whether the character that ends where an ASCII byte at p begins belongs to a word. Under
// UTF-8 a character ends there: no sequence goes on into an ASCII byte. Going back from p, the
// first byte that is no continuation byte begins a character only when the sequence read
// from it ends at p; otherwise the byte before p begins no sequence, and such bytes are
// characters of words.
bool WordBefore(WordRules rules, const unsigned char* text, uint32_t length, uint32_t p) {
    if (p == 0) {
        return false;
    }
    if (text[p - 1] < 0x80 || rules != WordRules::Utf8) {
        return CharacterAt(rules, text, length, p - 1).word;
    }
    for (uint32_t back = 1; back <= 4 && back <= p; ++back) {
        const unsigned char lead = text[p - back];
        if ((lead & 0xC0) == 0x80) {
            continue;
        }
        if (lead < 0x80) {
            return true;
        }
        const word_classes::Character character = CharacterAt(rules, text, length, p - back);
        return character.length != back || character.word;
    }
    return true;
}

// The end of the word that begins at p, a place where a character begins, or p when it is
// longer than the longest term. From a character's first byte the characters follow one
// another as the word scan reads them.
uint32_t WordEnd(WordRules rules, const unsigned char* text, uint32_t length, uint32_t p,
                 uint32_t longest) {
    uint32_t q = p;
    while (q < length) {
        const word_classes::Character character = CharacterAt(rules, text, length, q);
        if (!character.word) {
            break;
        }
        q += character.length;
        if (q - p > longest) {
            return p;
        }
    }
    return q;
}

// Whether a term may be a word under some rule: a term of ASCII when, read alone, none of its
// bytes splits words (the same answer under every rule, and in the text each byte is judged by
// the same bytes, a full stop by the byte after it, when the term stands there as a word);
// any term with a byte from 0x80 on, whose characters depend on the rule.
bool CanBeWord(const unsigned char* term, uint32_t length) {
    if (length == 0) {
        return false;
    }
    for (uint32_t i = 0; i < length; ++i) {
        if (term[i] >= 0x80) {
            return true;
        }
    }
    for (uint32_t i = 0; i < length; ++i) {
        if (word_classes::IsDelimiterAt(term, length, i)) {
            return false;
        }
    }
    return true;
}

uint32_t* CollectPairsChosen(const literal_terms::PairTable& pairs, const unsigned char* text,
                             uint32_t length, uint32_t from, uint32_t to, uint32_t vectorEnd,
                             uint32_t* out) {
    const uint32_t vectorTo = std::max(from, std::min(to, vectorEnd));
#ifdef TQ_WORD_MASK_AVX2
    if (from < vectorTo && word_mask::UseAvx2()) {
        out = pair_candidates::avx2::CollectByNibbles(pairs, text, from, vectorTo, out);
        from = vectorTo;
    }
#endif
#ifdef TQ_SSE2_TARGET
#ifdef TQ_WORD_MASK_SSE2_AT_RUN_TIME
    const bool sse2 = word_mask::UseSse2AtRunTime();
#else
    const bool sse2 = true;
#endif
    if (from < vectorTo && sse2) {
        out = pair_candidates::sse2::CollectPairs(pairs, text, from, vectorTo, out);
        from = vectorTo;
    }
#endif
    return pair_candidates::CollectPairsByByte(pairs, text, length, from, to, out);
}

} // namespace

// The one place where the road is chosen. The road finds a term only where its bytes stand
// exactly, and decides a word's edges by whether the characters beside it belong to words:
// a rule that lets a word match a term of other bytes, or splits words by more than the
// class of the characters beside them, must keep its chunks to the word scan here.
bool TermDictionary::UseLiteralRoad(WordRules rules) {
    const literal_terms::Road road = literal_terms::RoadChoice();
    if (road == literal_terms::Road::Words) {
        return false;
    }
    if (literals.stale) {
        BuildLiteralTerms();
    }
    // Under UTF-8 a place in the text is known to begin a character only when its byte is
    // ASCII; one byte is one character under the other rules.
    if (!literals.fits || (rules == WordRules::Utf8 && !literals.asciiStarts)) {
        return false;
    }
    if (road == literal_terms::Road::Literals) {
        return true;
    }
    const literal_terms::PairTable& pairs = literals.pairs;
    if (pairs.count[0] + pairs.count[1] + pairs.count[2] > kFasterPairs) {
        return false;
    }
    // Both roads give the same hits, so the text may move a scan from one to the other.
    if (literals.dense) {
        return false;
    }
    if (literals.scanned >= kJudgedBytes) {
        literals.dense = literals.places * kBytesPerPlace > literals.scanned;
        literals.places = 0;
        literals.scanned = 0;
        literals.byWords = 0;
    }
    return !literals.dense;
}

// After a stretch of text by words, the road is tried again on what follows.
void TermDictionary::CountWordRoadBytes(uint32_t length) {
    if (literals.dense && (literals.byWords += length) >= kRetryBytes) {
        literals.dense = false;
    }
}
void TermDictionary::BuildLiteralTerms() {
    using literal_terms::kPrefixBytes;
    literal_terms::Terms built;
    built.stale = false;
    built.asciiStarts = true;
    // Each prefix as its length in the top byte, then its bytes.
    uint32_t found[kMaxPairs];
    uint32_t count = 0;
    bool fits = true;
    for (const TermEntry* entry = entries; entry; entry = entry->next) {
        const unsigned char* term = reinterpret_cast<const unsigned char*>(entry->text);
        built.asciiStarts &= term[0] < 0x80;
        if (!CanBeWord(term, entry->length)) {
            continue;
        }
        built.longest = std::max(built.longest, entry->length);
        built.lengths |= uint64_t{1} << std::min(entry->length, 63u);
        const uint32_t n = std::min(entry->length, kPrefixBytes);
        uint32_t prefix = n << 24;
        for (uint32_t i = 0; i < n; ++i) {
            prefix |= uint32_t{term[i]} << (16 - 8 * i);
        }
        if (std::find(found, found + count, prefix) != found + count) {
            continue;
        }
        if (count == kMaxPairs) {
            fits = false;
            continue;
        }
        found[count++] = prefix;
    }
    built.fits = fits;
    // The shortest prefixes first, so that each takes a bucket of its own: a bucket shared
    // with a prefix of one byte passes every byte after the others' first.
    std::sort(found, found + count);
    literal_terms::PairTable& pairs = built.pairs;
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t n = found[k] >> 24;
        const uint32_t slot = pairs.count[n - 1]++;
        for (uint32_t i = 0; i < n; ++i) {
            pairs.bytes[n - 1][i][slot] = static_cast<uint8_t>(found[k] >> (16 - 8 * i));
        }
        pairs.begins[pairs.bytes[n - 1][0][slot]] |= static_cast<uint8_t>(1u << (n - 1));
        const uint8_t bucket = static_cast<uint8_t>(1u << (k % literal_terms::kBuckets));
        for (uint32_t i = 0; i < kPrefixBytes; ++i) {
            for (uint32_t half = 0; half < 2; ++half) {
                uint8_t* values = pairs.nibbles[i][half];
                if (i < n) {
                    const uint8_t byte = pairs.bytes[n - 1][i][slot];
                    values[half ? byte >> 4 : byte & 0x0F] |= bucket;
                } else {
                    for (uint32_t value = 0; value < 16; ++value) {
                        values[value] |= bucket;
                    }
                }
            }
        }
    }
    for (uint32_t n = 0; n < kPrefixBytes; ++n) {
        for (uint32_t k = pairs.count[n]; k % literal_terms::kPairStep; ++k) {
            for (uint32_t i = 0; i <= n; ++i) {
                pairs.bytes[n][i][k] = pairs.bytes[n][i][k - 1];
            }
        }
    }
    literals = built;
}

void TermDictionary::ScanLiterals(const unsigned char* text, uint32_t length, WordRules rules) {
    const literal_terms::PairTable& pairs = literals.pairs;
    const uint32_t longest = literals.longest;
    const uint64_t lengths = literals.lengths;
    // The vector kernels read the two bytes after each place they look at.
    const uint32_t vectorEnd =
        length < 2 ? 0 : (length - 2) / pair_candidates::kStep * pair_candidates::kStep;
    uint32_t places[kWindow];
    int32_t count = 0;
    bool recording = true;
    for (uint32_t window = 0; window < length; window += kWindow) {
        const uint32_t windowEnd = length - window < kWindow ? length : window + kWindow;
        const uint32_t* const last =
            CollectPairsChosen(pairs, text, length, window, windowEnd, vectorEnd, places);
        literals.places += static_cast<uint64_t>(last - places);
        for (const uint32_t* at = places; at < last; ++at) {
            const uint32_t p = *at;
            if (WordBefore(rules, text, length, p)) {
                continue;
            }
            const uint32_t end = WordEnd(rules, text, length, p, longest);
            const uint32_t wordLength = end - p;
            // Most words that begin as a term does are of no term's length.
            if (!((lengths >> std::min(wordLength, 63u)) & 1)) {
                continue;
            }
            const unsigned char* word = text + p;
            TermEntry* entry = Lookup(word, wordLength, term_lookup::WordKey(word, wordLength));
            if (!entry || !CountOccurrence(entry)) {
                continue;
            }
            if (recording && count == hits.capacity) {
                hits.count = count;
                // Words are still counted when their hits cannot be kept, so that occurrence
                // numbers in later chunks stay right.
                recording = ReserveHits(count + 1);
            }
            if (recording) {
                hits.starts[count] = static_cast<int32_t>(p);
                hits.lengths[count] = static_cast<int32_t>(wordLength);
                ++count;
            }
        }
    }
    literals.scanned += length;
    hits.count = recording ? count : 0;
}
