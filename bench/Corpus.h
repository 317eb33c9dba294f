// Deterministic benchmark text: Zipf-distributed words with punctuation, and term sets.
#pragma once

#include "text/WordClasses.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corpus {

// Seeded and independent of the standard library's distributions, so every run and every
// machine scans the same text.
class Random {
  public:
    explicit Random(uint64_t seed) : state(seed) {}
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint32_t Below(uint32_t bound) { return static_cast<uint32_t>(Next() % bound); }
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

  private:
    uint64_t state;
};

constexpr uint32_t kVocabularySize = 50000;

// Rank 0 is the most frequent word. Frequent words are short, as in prose; a few words
// are numbers with a decimal point or carry accented letters of the upper half.
inline std::vector<std::string> MakeVocabulary() {
    Random random(0x5EED0001);
    std::vector<std::string> words;
    std::set<std::string> seen;
    while (words.size() < kVocabularySize) {
        uint32_t rank = static_cast<uint32_t>(words.size());
        std::string word;
        uint32_t kind = random.Below(100);
        if (kind == 0) {
            word = std::to_string(random.Below(1000)) + "." + std::to_string(random.Below(100));
        } else {
            uint32_t spread = 3 + static_cast<uint32_t>(std::log2(rank + 2.0)) / 2;
            uint32_t length = 1 + random.Below(spread) + (random.Below(40) == 0 ? 6 : 0);
            for (uint32_t i = 0; i < length; ++i) {
                word += static_cast<char>('a' + random.Below(26));
            }
            if (kind == 1) {
                word[random.Below(length)] = static_cast<char>(0xE9);
            }
        }
        if (seen.insert(word).second) {
            words.push_back(word);
        }
    }
    return words;
}

inline const std::vector<std::string>& Vocabulary() {
    static const std::vector<std::string> words = MakeVocabulary();
    return words;
}

struct Separator {
    const char* text;
    uint32_t weight;
    bool capitalizeNext;
};

constexpr Separator kSeparators[] = {
    {" ", 750, false}, {", ", 70, false}, {". ", 60, true},  {"\n", 30, false}, {"-", 20, false},
    {"; ", 10, false}, {": ", 10, false}, {" (", 8, false},  {") ", 8, false},  {"'", 10, false},
    {"\" ", 6, false}, {" \"", 6, false}, {"?\n", 4, false}, {"_", 3, false},   {" - ", 5, false},
};

// The benchmark text, and two forms of it with the same words in the same order: with the
// vocabulary's accented letters made plain, pure ASCII; and in UTF-8, a tenth of the words
// carrying one letter from outside ASCII (Latin, Greek or Cyrillic, two bytes each).
enum class TextForm { Benchmark, Ascii, Utf8Tenth };

inline std::string PlainWord(std::string word) {
    std::replace(word.begin(), word.end(), static_cast<char>(0xE9), 'e');
    return word;
}

inline std::string WithLetterOutsideAscii(std::string word, size_t rank) {
    static const char* const letters[] = {"\xC3\xA9", "\xC3\xBC", "\xC3\xB1", "\xC3\xA7",
                                          "\xCE\xB1", "\xD0\xB4", "\xC5\x9F", "\xC3\xB8"};
    const size_t at = rank % word.size();
    if (word[at] < 'a' || word[at] > 'z') {
        return word; // a number keeps its digits
    }
    return word.substr(0, at) + letters[rank % 8] + word.substr(at + 1);
}

inline std::string BuildText(size_t bytes, TextForm form) {
    const std::vector<std::string>& words = Vocabulary();
    std::vector<double> cumulative(words.size());
    double total = 0;
    for (size_t rank = 0; rank < words.size(); ++rank) {
        cumulative[rank] = total += 1.0 / static_cast<double>(rank + 1);
    }
    uint32_t separatorTotal = 0;
    for (const Separator& separator : kSeparators) {
        separatorTotal += separator.weight;
    }

    Random random(0x5EED0002);
    Random marks(0x5EED0004); // its own stream, so that every form has the same words
    std::string out;
    out.reserve(bytes + 64);
    bool capitalize = true;
    while (out.size() < bytes) {
        double pick = random.Unit() * total;
        size_t rank =
            std::upper_bound(cumulative.begin(), cumulative.end(), pick) - cumulative.begin();
        rank = std::min(rank, words.size() - 1);
        size_t first = out.size();
        if (form == TextForm::Benchmark) {
            out += words[rank];
        } else {
            std::string word = PlainWord(words[rank]);
            out += form == TextForm::Utf8Tenth && marks.Below(10) == 0
                       ? WithLetterOutsideAscii(word, rank)
                       : word;
        }
        if (capitalize && out[first] >= 'a' && out[first] <= 'z') {
            out[first] = static_cast<char>(out[first] - 'a' + 'A');
        }
        uint32_t choice = random.Below(separatorTotal);
        for (const Separator& separator : kSeparators) {
            if (choice < separator.weight) {
                out += separator.text;
                capitalize = separator.capitalizeNext;
                break;
            }
            choice -= separator.weight;
        }
    }
    // Cut where no character of several bytes is cut.
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(out[end]) & 0xC0) == 0x80) {
        --end;
    }
    out.resize(end);
    return out;
}

// The same text on every call: built once per process.
inline const std::string& Text(size_t bytes = 100u << 20) {
    static const std::string text = BuildText(bytes, TextForm::Benchmark);
    return text;
}

inline const std::string& TextOf(TextForm form) {
    static const std::string ascii = BuildText(100u << 20, TextForm::Ascii);
    static const std::string utf8 = BuildText(100u << 20, TextForm::Utf8Tenth);
    return form == TextForm::Benchmark ? Text() : form == TextForm::Ascii ? ascii : utf8;
}

struct Term {
    std::string text;
    std::vector<int32_t> instances; // in the order they are added; -1 = every occurrence
};

// The words of the given ranks, in ascending rank; every other term marks every occurrence,
// the rest a few numbered occurrences.
inline std::vector<Term> TermsOfRanks(const std::set<uint32_t>& ranks) {
    const std::vector<std::string>& words = Vocabulary();
    std::vector<Term> terms;
    for (uint32_t rank : ranks) {
        Term term{words[rank], {}};
        if (terms.size() % 2 == 0) {
            term.instances = {-1};
        } else {
            term.instances = {0, 1, 4};
        }
        terms.push_back(term);
    }
    return terms;
}

// count distinct words of the vocabulary, ranks drawn uniformly: with 10,000 of them about
// one word of the text in eight is a term.
inline std::vector<Term> Terms(uint32_t count) {
    const std::vector<std::string>& words = Vocabulary();
    Random random(0x5EED0003 + count);
    std::set<uint32_t> ranks;
    while (ranks.size() < std::min<size_t>(count, words.size())) {
        ranks.insert(random.Below(static_cast<uint32_t>(words.size())));
    }
    return TermsOfRanks(ranks);
}

// The same terms with a digit appended, so that none occurs: what the size of the dictionary
// alone costs.
inline std::vector<Term> AbsentTerms(uint32_t count) {
    std::vector<Term> terms = Terms(count);
    for (Term& term : terms) {
        term.text += '9';
    }
    return terms;
}

// How often each word of the vocabulary (by rank) stands in Text() as a whole word, split by
// the scanner's own word rule.
inline const std::vector<uint64_t>& Occurrences() {
    static const std::vector<uint64_t> counts = [] {
        const std::vector<std::string>& words = Vocabulary();
        std::unordered_map<std::string_view, uint32_t> rankOf;
        for (uint32_t rank = 0; rank < words.size(); ++rank) {
            rankOf.emplace(words[rank], rank);
        }
        std::vector<uint64_t> found(words.size());
        const std::string_view text = Text();
        auto inWord = [&text](size_t i) {
            return !word_classes::IsDelimiterAt(reinterpret_cast<const unsigned char*>(text.data()),
                                                static_cast<uint32_t>(text.size()),
                                                static_cast<uint32_t>(i));
        };
        for (size_t i = 0; i < text.size();) {
            if (!inWord(i)) {
                ++i;
                continue;
            }
            size_t start = i;
            while (i < text.size() && inWord(i)) {
                ++i;
            }
            auto word = rankOf.find(text.substr(start, i - start));
            if (word != rankOf.end()) {
                ++found[word->second];
            }
        }
        return found;
    }();
    return counts;
}

// The equal-hit sets, which part the cost of the number of terms from the cost of the hits:
// the many-term set is every fourth rank from 10,000 on (words of middle and low frequency,
// about 3.5% of the words of the text); a set of count terms for any other count is the words
// whose occurrences lie nearest to the many-term set's total divided by count, so that every
// set is about as many hits per MB.
constexpr uint32_t kManyTerms = 10000;

inline std::set<uint32_t> ManyTermRanks() {
    std::set<uint32_t> ranks;
    for (uint32_t rank = 10000; ranks.size() < kManyTerms && rank < kVocabularySize; rank += 4) {
        ranks.insert(rank);
    }
    return ranks;
}

inline std::vector<Term> EqualHitTerms(uint32_t count) {
    std::set<uint32_t> many = ManyTermRanks();
    if (count == kManyTerms) {
        return TermsOfRanks(many);
    }
    const std::vector<uint64_t>& occurrences = Occurrences();
    double total = 0;
    for (uint32_t rank : many) {
        total += static_cast<double>(occurrences[rank]);
    }
    double share = total / count;
    std::vector<uint32_t> byDistance(occurrences.size());
    for (uint32_t rank = 0; rank < byDistance.size(); ++rank) {
        byDistance[rank] = rank;
    }
    auto distance = [&](uint32_t rank) {
        return std::abs(static_cast<double>(occurrences[rank]) - share);
    };
    std::stable_sort(byDistance.begin(), byDistance.end(),
                     [&](uint32_t a, uint32_t b) { return distance(a) < distance(b); });
    byDistance.resize(std::min<size_t>(count, byDistance.size()));
    return TermsOfRanks(std::set<uint32_t>(byDistance.begin(), byDistance.end()));
}

// The term sets of the scan benchmarks, by number.
enum TermSet : int {
    kEqualHits = 0, // EqualHitTerms
    kFromText = 1,  // Terms
    kAbsent = 2,    // AbsentTerms
};

inline std::vector<Term> TermsOf(int set, uint32_t count) {
    if (set == kEqualHits) {
        return EqualHitTerms(count);
    }
    return set == kAbsent ? AbsentTerms(count) : Terms(count);
}

// The terms for a form of the text. The forms made from plain words leave out the few terms
// with an accented letter: made plain, a short one would be a frequent word of the text.
inline std::vector<Term> TermsOf(int set, uint32_t count, TextForm form) {
    std::vector<Term> terms = TermsOf(set, count);
    if (form != TextForm::Benchmark) {
        terms.erase(
            std::remove_if(terms.begin(), terms.end(),
                           [](const Term& term) { return PlainWord(term.text) != term.text; }),
            terms.end());
    }
    return terms;
}

} // namespace corpus
