// Words compared without case and without accents, and terms that end in *, stated from the
// Unicode files themselves (CaseFolding.txt and UnicodeData.txt, read when first asked): the
// fold of every code point, the key of a word, and the scan over such keys.
#pragma once

#include "reference/Terms.h"
#include "reference/Words.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace reference {

struct FoldOptions {
    bool ignoreCase = false;
    bool ignoreAccents = false;
    bool prefixes = false;
};

// Empty when the files could be read.
std::string FoldDataError();

// Case: the C and F mappings of CaseFolding.txt. Accents: the canonical decomposition of
// UnicodeData.txt, applied until nothing decomposes, every character of category Mn left out.
// Both: case, then accents, then case again.
std::u32string FoldCodePoints(const std::u32string& text, const FoldOptions& options);

// How a word's bytes become characters: UTF-8 with every byte outside a well-formed sequence
// read as its Windows-1252 character, or Windows-1252 throughout.
enum class Reading { Utf8, Windows1252 };
Reading ReadingFor(Rules rules);
std::u32string ReadCharacters(const std::string& bytes, Reading reading);
std::string ToUtf8(const std::u32string& text);
// The folded form of a word or a term, in UTF-8.
std::string FoldedKey(const std::string& bytes, Reading reading, const FoldOptions& options);

// The terms as added byte for byte, compared as the options say: terms with one key merged,
// a word an occurrence of its key's term and of every prefix term whose key begins it.
class FoldedTermsModel {
  public:
    FoldedTermsModel(const Terms& raw, const FoldOptions& options);
    // Every word of the chunk tested once, left to right; the counts go on into the next.
    std::vector<Hit> Scan(const std::string& chunk, int64_t base, Rules rules);

  private:
    static bool Count(Term& term);
    FoldOptions options;
    std::map<std::string, Term> exact;
    std::map<std::string, Term> prefixes;
};

} // namespace reference
