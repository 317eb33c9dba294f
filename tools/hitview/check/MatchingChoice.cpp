/*
 * Turns the same three options into the engine's flag bits and into the words of a report, so an
 * option added to one function needs its branch in the other.
 */
#include "check/MatchingChoice.h"

#include <tqxmlview.h>

long MatchingFlags(const MatchingChoice& choice) {
    return (choice.ignoreCase ? TQ_MATCH_IGNORE_CASE : 0) |
           (choice.ignoreAccents ? TQ_MATCH_IGNORE_ACCENTS : 0) |
           (choice.prefixes ? TQ_MATCH_PREFIXES : 0);
}

std::string DescribeMatching(const MatchingChoice& choice) {
    std::string text;
    auto add = [&text](const char* part) {
        // The comma is added only once text holds a part.
        text += (text.empty() ? "" : ", ") + std::string(part);
    };
    if (choice.ignoreCase) {
        add("case ignored (full case folding)");
    }
    if (choice.ignoreAccents) {
        add("accents ignored (decomposed, marks dropped)");
    }
    if (choice.prefixes) {
        add("a term ending in * matches the words it begins");
    }
    return text.empty() ? "byte for byte" : text;
}
