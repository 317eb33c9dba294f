// How the run has the engine compare terms with words: byte for byte, or without case,
// without accents, with prefix terms; the engine's flags for it and check's words for it.
#pragma once

#include <string>

struct MatchingChoice {
    bool ignoreCase = false;
    bool ignoreAccents = false;
    bool prefixes = false; // a term ending in * matches every word it begins
};

// The TQ_MATCH_ flags of VEC_SET_MATCHING; 0 when the run compares byte for byte.
long MatchingFlags(const MatchingChoice& choice);
// "byte for byte", or the options in force, as check reports them.
std::string DescribeMatching(const MatchingChoice& choice);
