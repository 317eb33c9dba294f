// Warnings about the ways a highlight file silently loses terms: some show only in the raw
// bytes (the tree no longer holds them), the others in what the reader made of the file.
#pragma once

#include "HighlightSummary.h"
#include "text/WordRules.h"

#include <string>
#include <vector>

struct LintWarning {
    int line; // 0 when the warning is about the file as a whole
    std::string message;
    bool pastLimit = false; // a list longer than the engine keeps: its end is lost
};

// Names not in upper case, items closed with "/>", attributes without "=", single
// backslashes in values, text before "<XML>", locations outside a highlight.
// Also the lists longer than the engine keeps (TQ_LIST_CAPACITY): the highlights of a body,
// the items of an element.
std::vector<LintWarning> LintHighlightBytes(const std::string& bytes);

// Only the lists longer than the engine keeps, which show and hits warn about too: what
// they lose never reaches the summary, which holds what the engine kept.
std::vector<LintWarning> LintListLimits(const std::string& bytes);

// Why a term can never match a word of a document whose words the rules split, or empty when
// it can: it is empty, or it holds a character that separates words, which it names. With
// prefixes a final * makes the term a prefix term, and only what comes before it counts.
std::string TermNeverMatches(const std::string& term, WordRules rules, bool prefixes = false);

// Locations without CONTENT, terms that can never match a word, instances that can never
// match, a file without terms.
std::vector<LintWarning> LintHighlightSummary(const HighlightFileSummary& summary, WordRules rules,
                                              bool prefixes = false);
