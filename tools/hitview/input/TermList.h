// Terms named on the command line (-e TERM[@N,N...]) or in a term file (one a line, in the
// same form), and the highlight file that hands them to the engine.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct WantedTerm {
    std::string text;
    bool everyOccurrence = true;
    std::vector<int32_t> instances; // ascending, each once; empty when every occurrence
};

// "budget" marks every occurrence, "budget@0,2" the first and the third. What follows the
// last "@" is an instance list only when it is made of digits and commas; otherwise the
// "@" belongs to the term. false, with the reason, for a list or a term the engine cannot
// take: an empty number, one past 32767, a term longer than the engine keeps or holding a
// zero byte.
bool ParseTerm(const std::string& given, WantedTerm& term, std::string& error);

// One term a line; blank lines are skipped and a carriage return before the line feed is
// dropped. false, with "NAME line N: reason", at the first line that cannot be used.
bool ReadTermFile(std::FILE* file, const std::string& name, std::vector<WantedTerm>& terms,
                  std::string& error);

// Each text once, in the order first given: every occurrence when any of them asked for it,
// else all the instances asked for.
std::vector<WantedTerm> MergeTerms(const std::vector<WantedTerm>& terms);

// A highlight file linking href with a location per term and instance, in as many
// highlights as the engine's lists of 32,767 entries need. A term holding a double quote
// is left out: no value can hold one, and as a quote separates words it never matches.
std::string HighlightFileFor(const std::vector<WantedTerm>& terms, const std::string& href);

// Whether text can be written as a value: the engine's reader ends a value at any double
// quote, escaped or not.
bool CanBeValue(const std::string& text);

// A value between double quotes, escaped so that the engine's reader gives back text;
// text must be CanBeValue.
std::string QuotedValue(const std::string& text);
