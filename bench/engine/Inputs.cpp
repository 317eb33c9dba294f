// Generated benchmark inputs: plain letter-word text, mixed UTF-8 text, term lists and
// highlight files.
#include "Inputs.h"

#include "Corpus.h"
#include "support/TestFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <set>

namespace bench_inputs {

namespace {

// Plain character ranges keep the test independent of the locale, and a byte of 0x80 or above
// fails it. Empty words are refused explicitly because all_of accepts an empty range.
bool IsLetterWord(const std::string& word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

// Ranks drawn with Zipf weights 1/(rank + 1). A guide table of the cumulative weights makes
// a draw a short walk instead of a binary search, which matters for a gigabyte of text.
class ZipfRanks {
  public:
    // Sums the weights into cumulative, then fills guide in one sweep. Three ranks give the
    // cumulative weights 1, 1.5 and about 1.83, and total is the last of them.
    explicit ZipfRanks(size_t ranks) : cumulative(ranks), guide(kGuide + 1) {
        double total = 0;
        for (size_t rank = 0; rank < ranks; ++rank) {
            cumulative[rank] = total += 1.0 / static_cast<double>(rank + 1);
        }
        this->total = total;
        size_t rank = 0;
        for (size_t g = 0; g <= kGuide; ++g) {
            double bound = total * static_cast<double>(g) / kGuide;
            // Bounds grow with g, so rank carries on from the previous entry and never goes back.
            // At g == kGuide the bound equals the total, and the check on rank + 1 keeps the walk
            // on the last rank.
            while (rank + 1 < ranks && cumulative[rank] <= bound) {
                ++rank;
            }
            guide[g] = rank;
        }
    }

    // Scales one random number to the total weight and walks up from the guide's entry at or below
    // it. With three ranks and a unit of 0.6, pick is 1.1, the guide already points at rank 1, and
    // the walk stops there at once because 1.5 > 1.1. The table must hold at least one rank for
    // the result to be a usable index.
    size_t Draw(corpus::Random& random) const {
        double unit = random.Unit();
        double pick = unit * total;
        size_t rank = guide[static_cast<size_t>(unit * kGuide)];
        // The guide's bound is not above pick, so the wanted rank is never behind the starting
        // one. The check on rank + 1 ends the walk at the last rank, whatever the rounding.
        while (rank + 1 < cumulative.size() && cumulative[rank] <= pick) {
            ++rank;
        }
        return rank;
    }

  private:
    static constexpr size_t kGuide = 1 << 16;
    std::vector<double> cumulative;
    std::vector<size_t> guide; // guide[g]: the first rank whose weight reaches g / kGuide
    double total;
};

// A separator's weight counts relative to the sum over its table, so entries can be added without
// rescaling the others.
struct PlainSeparator {
    const char* text;
    uint32_t weight;
    bool capitalizeNext;
};

// The weights add up to 1000: a blank follows about 80 words in 100, and a full stop about 7.
constexpr PlainSeparator kPlainSeparators[] = {
    {" ", 800, false}, {", ", 80, false}, {". ", 70, true}, {"\n", 50, false}};

// Hyphens, brackets and quotes, ASCII and typographic (U+201C, U+201D), besides the plain
// text's separators.
constexpr PlainSeparator kMixedSeparators[] = {
    {" ", 700, false},
    {", ", 70, false},
    {". ", 60, true},
    {"\n", 40, false},
    {"-", 30, false},
    {" (", 10, false},
    {") ", 10, false},
    {" \"", 8, false},
    {"\" ", 8, false},
    {"'", 5, false},
    {" \xE2\x80\x9C", 6, false},
    {"\xE2\x80\x9D ", 6, false},
};

// Letters beyond ASCII in UTF-8, of two bytes (Latin, Greek, Cyrillic) and three (Latin
// Extended Additional): letters to the engine's word rule and to a UTF-8 locale's alike.
constexpr const char* kMixedLetters[] = {
    "\xC3\xA9", "\xC3\xBC", "\xC3\xB1",     "\xC3\xB8",     "\xC3\xA5", "\xC3\x9F",
    "\xC4\x8D", "\xC5\x82", "\xC5\x91",     "\xC5\xBE",     "\xCE\xB1", "\xCE\xBB",
    "\xD0\xB6", "\xD1\x8F", "\xE1\xBB\x85", "\xE1\xB8\x81",
};

// Zipf-distributed words separated by separators drawn by weight; a sentence starts with an
// upper-case ASCII letter when its word starts with a lower-case one.
bool WriteZipfText(const std::string& path, uint64_t bytes, const std::vector<std::string>& words,
                   const PlainSeparator* separators, size_t separatorCount, uint64_t seed);

// unique_ptr does not call its deleter on null, so a failed fopen needs no special case. The
// result of fclose is dropped here, which is why the writers flush and check before they return.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

// A variable that is set but empty counts as not set.
std::string InputsFolder() {
    const char* chosen = std::getenv("TQ_BENCH_INPUTS");
    std::filesystem::path folder =
        chosen && *chosen ? std::string(chosen) : TestFolderPath("bench-inputs");
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The outcome is judged by whether the folder exists now, not by the error of
    // create_directories.
    if (!std::filesystem::is_directory(folder, error)) {
        return std::string();
    }
    return std::filesystem::absolute(folder, error).string();
}

// Filtered once, on the first call. The order of the shared vocabulary is kept, because ZipfRanks
// gives the weight by position: moving a word changes how often it is drawn.
const std::vector<std::string>& PlainVocabulary() {
    static const std::vector<std::string> words = [] {
        std::vector<std::string> kept;
        for (const std::string& word : corpus::Vocabulary()) {
            if (IsLetterWord(word)) {
                kept.push_back(word);
            }
        }
        return kept;
    }();
    return words;
}

// Built once from a fixed seed, so each run gets the same words. The random draws are taken in
// sequence, so an added or removed draw changes the words that follow.
const std::vector<std::string>& MixedVocabulary() {
    static const std::vector<std::string> words = [] {
        corpus::Random random(0x5EED0401);
        std::set<std::string> seen;
        std::vector<std::string> kept;
        for (const std::string& plain : PlainVocabulary()) {
            std::string word = plain;
            if (random.Below(10) == 0) {
                // One letter replaced, or two in a word long enough, each by one character.
                const uint32_t replaced = word.size() > 4 && random.Below(3) == 0 ? 2 : 1;
                for (uint32_t r = 0; r < replaced; ++r) {
                    std::string letter =
                        kMixedLetters[random.Below(sizeof kMixedLetters / sizeof *kMixedLetters)];
                    // Only ASCII letters are replaced, so no character is cut.
                    size_t at = random.Below(static_cast<uint32_t>(word.size()));
                    // A second replacement may land on a byte of the first. In "table" with its
                    // second letter replaced by a two-byte one, position 2 is inside that letter,
                    // and the walk moves to the "b" at 3. It ends because two replacements are
                    // made only in words of more than four letters, which leaves ASCII letters to
                    // find.
                    while (static_cast<unsigned char>(word[at]) >= 0x80) {
                        at = (at + 1) % word.size();
                    }
                    word.replace(at, 1, letter);
                }
            }
            // Two plain words can become the same word after replacement; the first keeps its rank
            // and the later one is dropped.
            if (seen.insert(word).second) {
                kept.push_back(word);
            }
        }
        return kept;
    }();
    return words;
}

bool WritePlainText(const std::string& path, uint64_t bytes) {
    return WriteZipfText(path, bytes, PlainVocabulary(), kPlainSeparators,
                         sizeof kPlainSeparators / sizeof *kPlainSeparators, 0x5EED0102);
}

bool WriteMixedText(const std::string& path, uint64_t bytes) {
    return WriteZipfText(path, bytes, MixedVocabulary(), kMixedSeparators,
                         sizeof kMixedSeparators / sizeof *kMixedSeparators, 0x5EED0402);
}

namespace {

// Needs a non-empty word list. A word takes one draw for its rank and then one for its separator,
// independent of the size asked for; changing that order changes the whole text. On a failed write
// the partial file stays behind.
bool WriteZipfText(const std::string& path, uint64_t bytes, const std::vector<std::string>& words,
                   const PlainSeparator* separators, size_t separatorCount, uint64_t seed) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        return false;
    }
    const ZipfRanks ranks(words.size());
    uint32_t separatorTotal = 0;
    for (size_t i = 0; i < separatorCount; ++i) {
        separatorTotal += separators[i].weight;
    }

    corpus::Random random(seed);
    std::string buffer;
    const size_t kFlush = 1u << 20;
    buffer.reserve(kFlush + 64);
    uint64_t written = 0;
    bool capitalize = true;
    while (written < bytes) {
        const std::string& word = words[ranks.Draw(random)];
        size_t first = buffer.size();
        buffer += word;
        // A word that starts with a multi-byte letter is left alone, since changing its lead byte
        // would make another character.
        if (capitalize && buffer[first] >= 'a' && buffer[first] <= 'z') {
            buffer[first] = static_cast<char>(buffer[first] - 'a' + 'A');
        }
        // Subtracts weights until the draw falls within one. With the plain table, 850 passes the
        // blank's 800, leaves 50, and 50 < 80 picks the comma.
        uint32_t choice = random.Below(separatorTotal);
        for (size_t i = 0; i < separatorCount; ++i) {
            const PlainSeparator& separator = separators[i];
            if (choice < separator.weight) {
                buffer += separator.text;
                capitalize = separator.capitalizeNext;
                break;
            }
            choice -= separator.weight;
        }
        // Text goes out in pieces of about 1 MiB, or as soon as the buffer holds enough to finish
        // the file.
        if (buffer.size() >= kFlush || written + buffer.size() >= bytes) {
            size_t take = static_cast<size_t>(std::min<uint64_t>(buffer.size(), bytes - written));
            // The file ends between characters: a few bytes short rather than inside one.
            const bool last = take < buffer.size();
            // buffer[take] is the first byte left out. If it is a UTF-8 continuation byte, the cut
            // is inside a character, so take steps back until that byte starts one.
            while (last && take > 0 && (static_cast<unsigned char>(buffer[take]) & 0xC0) == 0x80) {
                --take;
            }
            if (std::fwrite(buffer.data(), 1, take, file.get()) != take) {
                return false;
            }
            written += take;
            buffer.clear();
            // After stepping back, written can still be below bytes; without this break the loop
            // would go on and add more text.
            if (last) {
                break;
            }
        }
    }
    // Brings out errors on data still held by the stream, which the closer would not report.
    return std::fflush(file.get()) == 0;
}

} // namespace

std::vector<std::string> PlainTerms(uint32_t count, uint64_t seed) {
    return TermsOf(PlainVocabulary(), count, seed);
}

std::vector<std::string> MixedTerms(uint32_t count, uint64_t seed) {
    return TermsOf(MixedVocabulary(), count, seed);
}

// Draws positions until enough different ones are found; the set drops repeats and returns the
// terms in rank order, not in the order drawn. The count is capped at the size of the list,
// without which the loop could not end.
std::vector<std::string> TermsOf(const std::vector<std::string>& words, uint32_t count,
                                 uint64_t seed) {
    corpus::Random random(seed);
    std::set<uint32_t> ranks;
    while (ranks.size() < std::min<size_t>(count, words.size())) {
        ranks.insert(random.Below(static_cast<uint32_t>(words.size())));
    }
    std::vector<std::string> terms;
    for (uint32_t rank : ranks) {
        terms.push_back(words[rank]);
    }
    return terms;
}

// Terms and href are inserted as they stand, without escaping, so they must not contain quotes or
// markup. Weights run from 100 down to 1 and start again: highlight 99 gets 1, highlight 100 gets
// 100.
std::string HighlightFileText(const std::string& href, const std::vector<Highlight>& highlights) {
    std::string text = "<XML>\n<HEAD>\n<LINK HREF=\"" + href +
                       "\" TITLE=\"Benchmark document\">\n"
                       "<META NAME=\"CONTENT-TYPE\" CONTENT=\"text/plain\">\n</HEAD>\n<BODY>\n";
    for (size_t h = 0; h < highlights.size(); ++h) {
        text += "<HIGHLIGHT WEIGHT=\"" + std::to_string(100 - h % 100) + "\">\n";
        for (const Location& location : highlights[h]) {
            text += "<LOCATION CONTENT=\"" + location.term + "\"";
            if (location.instance >= 0) {
                text += " INSTANCE=\"" + std::to_string(location.instance) + "\"";
            }
            text += ">\n";
        }
        text += "</HIGHLIGHT>\n";
    }
    text += "</BODY>\n</XML>\n";
    return text;
}

std::vector<Highlight> OpenShape(uint32_t locations, uint32_t distinctTerms) {
    const std::vector<std::string> terms = PlainTerms(distinctTerms, 0x5EED0201);
    corpus::Random random(0x5EED0202);
    std::vector<uint32_t> firstUse(terms.size());
    std::iota(firstUse.begin(), firstUse.end(), 0u);
    // Shuffles the term indexes. The first locations then take them one by one, so each term is
    // listed once before random repeats begin, provided there are at least as many locations as
    // terms.
    for (size_t i = firstUse.size(); i > 1; --i) {
        std::swap(firstUse[i - 1], firstUse[random.Below(static_cast<uint32_t>(i))]);
    }

    std::vector<int32_t> lastInstance(terms.size(), -1);
    std::vector<Location> all;
    all.reserve(locations);
    for (uint32_t i = 0; i < locations; ++i) {
        uint32_t term =
            i < firstUse.size() ? firstUse[i] : random.Below(static_cast<uint32_t>(terms.size()));
        int32_t instance = -1;
        // Terms at odd indexes carry occurrence numbers, each 1 to 4 above the term's last.
        // Starting from -1, draws of 0 and 2 give instances 0 and 3.
        if (term % 2) {
            instance = lastInstance[term] += 1 + static_cast<int32_t>(random.Below(4));
        }
        all.push_back({terms[term], instance});
    }

    std::vector<Highlight> highlights;
    // Four fifths of the locations, at most 32000: 10000 locations give 8000 here, 100000 give
    // 32000.
    uint32_t large = std::min<uint32_t>(locations - locations / 5, 32000);
    highlights.emplace_back(all.begin(), all.begin() + large);
    for (uint32_t next = large; next < locations;) {
        // Small highlights take 8 to 16 locations; the last is cut to what remains, so next ends
        // exactly at locations.
        uint32_t size = std::min<uint32_t>(8 + random.Below(9), locations - next);
        highlights.emplace_back(all.begin() + next, all.begin() + next + size);
        next += size;
    }
    return highlights;
}

// Binary mode keeps newlines as given. Empty text succeeds and leaves an empty file.
bool WriteTextFile(const std::string& path, const std::string& text) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    return file && std::fwrite(text.data(), 1, text.size(), file.get()) == text.size() &&
           std::fflush(file.get()) == 0;
}

} // namespace bench_inputs
