// What a page's own style sheets say of whether its elements are seen: the rules of <style>
// elements and linked sheets that set display or visibility, for selectors of element
// names, classes and ids joined by descendant and child combinators. A rule with any other
// selector is left out, so that the viewer hides no more than a browser would; a media
// query is taken as a desktop screen answers it.
#pragma once

#include "HiddenText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// An open element as a selector sees it.
struct StyledElement {
    std::string name;    // lower case
    std::string id;      // as written
    std::string classes; // the class attribute as written
};

// Reads the sheets a sheet imports. relative is the address as written; from is the
// address of the importing sheet as this reader was given it ("" for the page itself).
class StyleSheetSource {
  public:
    // false when there is nothing to read there; at most limit bytes into css.
    virtual bool Read(const std::string& from, const std::string& relative, size_t limit,
                      std::string& css, std::string& address) = 0;

  protected:
    ~StyleSheetSource() = default;
};

class StyleSheets {
  public:
    explicit StyleSheets(uint64_t matchSteps = kMatchSteps) : matchSteps(matchSteps) {}

    // The media query list of a <style>, a <link> or an @import: whether a desktop screen
    // (kScreenWidth by kScreenHeight CSS pixels, light colours) takes its rules.
    static bool MediaApplies(const std::string& query);
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 800;

    // Adds the rules of one sheet; from is its address, for its imports, read through source
    // (none: imports are left out).
    void Add(const std::string& css, const std::string& from, StyleSheetSource* source);
    // What the rules of one weight (!important or not) say of the last element of path
    // (path's other elements are around it, outermost first), applied to hiding in their
    // cascade order. An element's own style attribute comes between the two weights.
    // Past matchSteps steps of matching in all (kMatchSteps unless told), the rules are
    // dropped: a hostile sheet costs at most that much.
    void Apply(const std::vector<StyledElement>& path, bool important, ElementHiding& hiding);
    bool Empty() const { return rules.empty(); }

    // A sheet, with what it imports, is read as far as this; rules past the last kept are
    // left out.
    static constexpr size_t kSheetBytesKept = 2 * 1024 * 1024;
    static constexpr size_t kRulesKept = 8192;
    static constexpr int kImportDepth = 8;
    static constexpr size_t kCompoundsKept = 32; // of one selector; a longer one is left out
    static constexpr uint64_t kMatchSteps = 32u * 1000 * 1000;

  private:
    struct Compound {
        std::string name; // empty for any
        std::string id;
        std::vector<std::string> classes;
        bool child = false; // joined to the compound before it by ">"
    };
    struct Rule {
        std::vector<Compound> compounds; // outermost first
        uint32_t specificity;
        uint32_t order;
        bool important;
        std::string declaration; // "display:none", as ReadInlineStyle reads it
    };

    void AddText(const std::string& css, const std::string& from, StyleSheetSource* source,
                 int depth);
    void AddRule(const std::string& selectors, const std::string& block);
    bool Matches(const Rule& rule, const std::vector<StyledElement>& path);

    std::vector<Rule> rules;
    size_t bytesRead = 0;
    uint32_t declarations = 0;
    uint64_t matchSteps;
    uint64_t steps = 0; // of matching, so far
};
