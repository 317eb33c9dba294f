// A plain reference of the term dictionary and the word splitter, for checking the real ones.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace term_model {

// The delimiter rules, written out from their description rather than from a table.
inline bool IsDelimiter(const std::string& chunk, size_t position) {
    unsigned byte = static_cast<unsigned char>(chunk[position]);
    auto isAlnum = [](unsigned b) {
        return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    };
    if (byte == 0x2E)
        return !(position + 1 < chunk.size() &&
                 isAlnum(static_cast<unsigned char>(chunk[position + 1])));
    return byte <= 0x2D || byte == 0x2F || (byte >= 0x3A && byte <= 0x40) ||
           (byte >= 0x5B && byte <= 0x60) || (byte >= 0x7B && byte <= 0x7E) || byte == 0x91 ||
           byte == 0x92;
}

struct Term {
    std::vector<int32_t> stored;
    int32_t occurrenceCount = 0;
};

// Terms in the order they were first added; the walk over the stored numbers as described.
class Dictionary {
  public:
    void Add(const std::string& text, int32_t instance) {
        auto found = terms.find(text);
        if (found == terms.end()) {
            terms[text].stored = {instance + 1};
            order.push_back(text);
        } else if (instance == -1) {
            found->second.stored = {0};
        } else {
            found->second.stored.push_back(instance + 1);
        }
    }

    bool Test(const std::string& word) {
        auto found = terms.find(word);
        if (found == terms.end())
            return false;
        Term& term = found->second;
        if (term.stored[0] == 0)
            return true;
        int32_t occurrence = ++term.occurrenceCount;
        for (int32_t stored : term.stored) {
            if (stored == occurrence)
                return true;
            if (stored > occurrence)
                return false;
        }
        return false;
    }

    // Hits of one chunk as (start, length), by the scan as described: every word of the
    // chunk tested once, left to right.
    std::vector<std::pair<int32_t, int32_t>> Scan(const std::string& chunk) {
        std::vector<std::pair<int32_t, int32_t>> hits;
        size_t start = 0;
        std::string word;
        for (size_t j = 0; j <= chunk.size(); ++j) {
            if (j < chunk.size() && !IsDelimiter(chunk, j)) {
                if (word.empty())
                    start = j;
                word += chunk[j];
                continue;
            }
            if (!word.empty() && Test(word))
                hits.emplace_back(static_cast<int32_t>(start), static_cast<int32_t>(word.size()));
            word.clear();
        }
        return hits;
    }

    std::map<std::string, Term> terms;
    std::vector<std::string> order; // oldest first
};

} // namespace term_model
