// Terms kept in a map: adding, the walk over the stored numbers, and the scan of a chunk.
#include "reference/Terms.h"

#include "reference/Words.h"

#include <algorithm>
#include <utility>

namespace reference {

// Turns stored terms and a chunk of bytes into hits. Add keeps each term's sorted numbers, Test
// looks a word up and advances that term's counter, and Scan calls Test for words and, under the
// UTF-8 rules, for occurrences inside unspaced runs. Counters carry over from one Scan to the
// next, so numbering continues across chunks until RestartCounts. A stored number is the instance
// plus one, directly comparable with the counter after its increment.
int Terms::Add(const std::string& text, int32_t instance) {
    if (instance < -1 || instance == INT32_MAX) {
        return 0;
    }
    auto found = terms.find(text);
    if (found == terms.end()) {
        terms[text].stored = {instance + 1};
        // Only a new term is appended, so an update leaves its place in the order unchanged.
        order.push_back(text);
        return 1;
    }
    std::vector<int32_t>& stored = found->second.stored;
    // Drops the numbers gathered so far. A number added later lands behind the 0, and the term
    // goes on matching everywhere.
    if (instance == -1) {
        stored = {0};
        return 1;
    }
    // Ascending and each once, whatever order the numbers come in.
    auto place = std::lower_bound(stored.begin(), stored.end(), instance + 1);
    // Checked before the limit, so a number already held is accepted even when the list is full.
    if (place != stored.end() && *place == instance + 1) {
        return 1;
    }
    if (stored.size() == kMaxInstances) {
        return 0;
    }
    stored.insert(place, instance + 1);
    return 1;
}

// Has a side effect: for a term with numbers each call counts, hit or not, so it must be called
// once per occurrence in text order. With {1, 3} stored, three calls give true, false, true.
bool Terms::Test(const std::string& word) {
    auto found = terms.find(word);
    if (found == terms.end()) {
        return false;
    }
    Term& term = found->second;
    if (term.stored[0] == 0) {
        return true;
    }
    // Past the largest count no numbered occurrence can be reached.
    if (term.occurrenceCount == INT32_MAX) {
        return false;
    }
    const int32_t occurrence = ++term.occurrenceCount;
    return std::binary_search(term.stored.begin(), term.stored.end(), occurrence);
}

std::vector<Hit> Terms::Scan(const unsigned char* bytes, size_t length, int64_t base, Rules rules) {
    std::vector<Hit> hits;
    const bool runs = rules == Rules::Utf8;
    for (const Word& word : SplitWords(bytes, length, rules)) {
        std::string text(reinterpret_cast<const char*>(bytes) + word.start, word.length);
        // Testing it here as well would advance its counter twice for one occurrence.
        if (runs && IsUnspacedTerm(text)) {
            continue; // its term is found inside the run below
        }
        if (Test(text)) {
            hits.push_back(
                {base + static_cast<int64_t>(word.start), static_cast<int64_t>(word.length)});
        }
    }
    if (!runs) {
        return hits;
    }
    // Inside each run every unspaced term's leftmost occurrences that do not overlap, in the
    // order of their places; the hits of all terms in the order of their starts, then lengths.
    const std::string chunk(reinterpret_cast<const char*>(bytes), length);
    std::vector<std::string> unspaced;
    for (const std::string& term : order) {
        // An empty term has no run and is left out too, so the search below moves forward at every
        // step.
        if (IsUnspacedTerm(term)) {
            unspaced.push_back(term);
        }
    }
    for (const Word& run : UnspacedRuns(bytes, length)) {
        const std::string text = chunk.substr(run.start, run.length);
        std::vector<std::pair<Hit, std::string>> found;
        for (const std::string& term : unspaced) {
            // Searching resumes after the match: a two-character term of one repeated character is
            // found once in three of them. Different terms may still overlap.
            for (size_t at = text.find(term); at != std::string::npos;
                 at = text.find(term, at + term.size())) {
                found.push_back(
                    {{static_cast<int64_t>(run.start + at), static_cast<int64_t>(term.size())},
                     term});
            }
        }
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
            return a.first.offset != b.first.offset ? a.first.offset < b.first.offset
                                                    : a.first.length < b.first.length;
        });
        for (const auto& occurrence : found) {
            if (Test(occurrence.second)) {
                hits.push_back({base + occurrence.first.offset, occurrence.first.length});
            }
        }
    }
    // Word hits were collected before run hits; this merges the two groups by place.
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.offset != b.offset ? a.offset < b.offset : a.length < b.length;
    });
    return hits;
}

std::vector<Hit> Terms::Scan(const std::string& chunk, int64_t base, Rules rules) {
    return Scan(reinterpret_cast<const unsigned char*>(chunk.data()), chunk.size(), base, rules);
}

// Each piece is scanned on its own, so a word cut by a boundary is seen as two. chunkSize must be
// above 0, or base would not advance.
std::vector<Hit> Terms::ScanInChunks(const std::string& text, size_t chunkSize, Rules rules) {
    std::vector<Hit> hits;
    for (size_t base = 0; base < text.size(); base += chunkSize) {
        std::vector<Hit> more =
            Scan(text.substr(base, chunkSize), static_cast<int64_t>(base), rules);
        hits.insert(hits.end(), more.begin(), more.end());
    }
    return hits;
}

void Terms::RestartCounts() {
    for (auto& entry : terms) {
        entry.second.occurrenceCount = 0;
    }
}

// Works on a copy; the lists and counters of this object stay as they are.
Terms Terms::EveryOccurrence() const {
    Terms every = *this;
    for (auto& entry : every.terms) {
        entry.second.stored = {0};
    }
    return every;
}

} // namespace reference
