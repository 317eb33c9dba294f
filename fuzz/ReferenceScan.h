// A plain reference of the word splitter and the term dictionary, written from their rules.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "highlight/TermDictionary.h"

namespace reference {

[[noreturn]] inline void Mismatch(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

inline void Check(bool holds, const char* what) {
    if (!holds)
        Mismatch(what);
}

inline bool IsAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A dot belongs to a word only when a letter or digit follows within the same buffer: "3.14" is
// one word, while the dot of "end." splits, as does a dot in the last byte. Apart from 0x91 and
// 0x92, bytes from 0x7F up are word bytes. The position must be below the length.
inline bool ReferenceDelimiter(const unsigned char* bytes, size_t length, size_t position) {
    unsigned char c = bytes[position];
    if (c == '.')
        return position + 1 >= length || !IsAsciiAlnum(bytes[position + 1]);
    return c <= 0x2D || c == '/' || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E) || c == 0x91 || c == 0x92;
}

struct ReferenceTerm {
    std::vector<int32_t> stored; // instance + 1; a leading 0: every occurrence
    int32_t occurrences = 0;
};

struct Reference {
    std::map<std::string, ReferenceTerm> terms;

    // Returns 1 when the term is taken and 0 when it is refused. Repeated instances are kept as
    // they come.
    int16_t AddTerm(const std::string& text, int32_t instance) {
        if (instance == INT32_MAX) // cannot be stored as instance + 1
            return 0;
        auto found = terms.find(text);
        if (found == terms.end()) {
            terms[text].stored = {instance + 1};
            return 1;
        }
        std::vector<int32_t>& stored = found->second.stored;
        // Tested before the limit, so a full list can still be turned into one that marks every
        // occurrence. Numbers added later go behind the 0 and change nothing in TestOccurrence.
        if (instance == -1) {
            stored = {0};
            return 1;
        }
        if (stored.size() == static_cast<size_t>(kMaxInstances))
            return 0;
        stored.push_back(instance + 1);
        return 1;
    }

    bool TestOccurrence(const std::string& word) {
        auto found = terms.find(word);
        if (found == terms.end())
            return false;
        ReferenceTerm& term = found->second;
        if (term.stored[0] == 0)
            return true;
        int32_t n = ++term.occurrences;
        // The numbers are compared in the order they were added, and the first larger one ends the
        // search. With {2, 5} stored, occurrences 2 and 5 hit; with {5, 2} only occurrence 5 does.
        for (int32_t stored : term.stored) {
            if (stored == n)
                return true;
            if (stored > n)
                return false;
        }
        return false;
    }

    // (start, length) of each hit, in order.
    std::vector<std::pair<int32_t, int32_t>> Scan(const unsigned char* bytes, size_t length) {
        std::vector<std::pair<int32_t, int32_t>> hits;
        size_t j = 0;
        while (j < length) {
            if (ReferenceDelimiter(bytes, length, j)) {
                ++j;
                continue;
            }
            size_t start = j;
            while (j < length && !ReferenceDelimiter(bytes, length, j))
                ++j;
            std::string word(reinterpret_cast<const char*>(bytes) + start, j - start);
            // The counts live in the terms, so a second Scan goes on numbering where the first one
            // stopped.
            if (TestOccurrence(word))
                hits.push_back({static_cast<int32_t>(start), static_cast<int32_t>(j - start)});
        }
        return hits;
    }
};

inline uint16_t ReferenceHash(const std::string& text) {
    unsigned high = 0;
    // The remainder keeps the table index within a byte when the first byte is 0xFF. An empty text
    // skips the loop and hashes to 1.
    unsigned low = (static_cast<unsigned char>(text.c_str()[0]) + 1u) % 256;
    for (unsigned char x : text) {
        high = HashPermutation[high ^ x];
        low = HashPermutation[low ^ x];
    }
    return static_cast<uint16_t>(high * 256 + low);
}

// The terms of a dictionary with their counts so far, as the reference holds them.
inline Reference FromDictionary(const TermDictionary& dictionary) {
    Reference model;
    for (const TermEntry* entry = dictionary.entries; entry; entry = entry->next) {
        ReferenceTerm& term = model.terms[entry->text];
        term.stored.assign(entry->instances, entry->instances + entry->instanceCount);
        // Without the count, a model taken in the middle of a text would number the next
        // occurrence from 1 again.
        term.occurrences = entry->occurrenceCount;
    }
    return model;
}

} // namespace reference
