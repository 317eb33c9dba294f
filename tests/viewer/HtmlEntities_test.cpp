// HTML character references: matching after "&", the generated name table, and their text
// in the viewer's extraction of UTF-8 and Windows-1252 documents.
#ifdef TQ_HAVE_VIEWER

#include <gtest/gtest.h>

#include "viewer/HtmlEntities.h"
#include "viewer/TextExtractor.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace generated {
#include "viewer/HtmlEntityTable.inc"
} // namespace generated

namespace {

std::vector<uint32_t> Codes(const CharacterReference& reference) {
    return std::vector<uint32_t>(reference.codes, reference.codes + reference.count);
}

TEST(HtmlEntities, MatchAsTheTokenizerDoes) {
    struct Case {
        const char* text; // after "&"
        size_t used;
        std::vector<uint32_t> codes;
    };
    const Case cases[] = {
        {"amp;", 4, {'&'}},
        {"lt;", 3, {'<'}},
        {"Ouml;", 5, {0xD6}},
        {"ntilde;", 7, {0xF1}},
        {"rarr;", 5, {0x2192}},
        {"shy;", 4, {0xAD}},
        {"NotEqualTilde;", 14, {0x2242, 0x0338}},
        {"fjlig;", 6, {'f', 'j'}},
        {"CounterClockwiseContourIntegral;", 32, {0x2233}},
        // Legacy names need no ';' and win as the longest name the text begins with.
        {"amp", 3, {'&'}},
        {"AMP", 3, {'&'}},
        {"ampere", 3, {'&'}},
        {"notit;", 3, {0xAC}},
        {"notin;", 6, {0x2209}},
        {"noti", 3, {0xAC}},
        // Every other name needs its ';'; names are case-sensitive.
        {"rarr", 0, {}},
        {"Amp;", 0, {}},
        {"unknown;", 0, {}},
        {";", 0, {}},
        {"", 0, {}},
        {"#65;", 4, {'A'}},
        {"#x41;", 5, {'A'}},
        {"#X41;", 5, {'A'}},
        {"#x4a;", 5, {'J'}},
        {"#65", 3, {'A'}},
        {"#65x", 3, {'A'}},
        {"#x41g;", 4, {'A'}},
        {"#00000065;", 10, {'A'}},
        {"#0;", 3, {0xFFFD}},
        {"#x110000;", 9, {0xFFFD}},
        {"#x10FFFF;", 9, {0x10FFFF}},
        {"#99999999999999999999;", 22, {0xFFFD}},
        {"#xD800;", 7, {0xFFFD}},
        {"#xDFFF;", 7, {0xFFFD}},
        {"#128;", 5, {0x20AC}},
        {"#x9F;", 5, {0x178}},
        {"#x81;", 5, {0x81}}, // a byte Windows-1252 leaves out stays as it is
        {"#xA0;", 5, {0xA0}},
        {"#1;", 3, {1}}, // controls and noncharacters are kept
        {"#13;", 4, {13}},
        {"#xFFFE;", 7, {0xFFFE}},
        {"#;", 0, {}},
        {"#x;", 0, {}},
        {"#xg;", 0, {}},
        {"#", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CharacterReference found{};
        size_t used = MatchCharacterReference(c.text, std::strlen(c.text), &found);
        EXPECT_EQ(used, c.used);
        if (used != 0 && used == c.used) {
            EXPECT_EQ(Codes(found), c.codes);
        }
    }
}

std::string TableName(size_t i) {
    using namespace generated;
    return std::string(kHtmlEntityNamePool + kHtmlEntityNameStart[i],
                       kHtmlEntityNameStart[i + 1] - kHtmlEntityNameStart[i]);
}

std::vector<uint32_t> TableCodes(size_t i) {
    using namespace generated;
    std::vector<uint32_t> codes{kHtmlEntityFirstCode[i]};
    if (kHtmlEntitySecondIndex[i] != 0) {
        codes.push_back(kHtmlEntitySecondCodes[kHtmlEntitySecondIndex[i] - 1]);
    }
    return codes;
}

TEST(HtmlEntities, TheTableHoldsEveryNameOfItsSourceAndEachIsFound) {
    using namespace generated;
    const size_t count = sizeof kHtmlEntityNameStart / sizeof kHtmlEntityNameStart[0] - 1;
    ASSERT_EQ(count, kHtmlEntitySourceNameCount);
    EXPECT_EQ(size_t(kHtmlEntityNameStart[count]), sizeof kHtmlEntityNamePool - 1);
    for (size_t i = 0; i < count; ++i) {
        std::string name = TableName(i);
        SCOPED_TRACE(name);
        if (i > 0) {
            EXPECT_LT(TableName(i - 1), name); // binary search needs them sorted and distinct
        }
        CharacterReference found{};
        EXPECT_EQ(MatchCharacterReference(name.data(), name.size(), &found), name.size());
        EXPECT_EQ(Codes(found), TableCodes(i));
        // A legacy name stands for what its form with ';' stands for, and so sorts before it.
        if (name.back() != ';') {
            ASSERT_LT(i + 1, count);
            EXPECT_EQ(TableName(i + 1), name + ";");
            EXPECT_EQ(TableCodes(i + 1), TableCodes(i));
        }
    }
}

std::string Extract(const std::string& html, bool utf8, size_t piece) {
    TextExtractor extractor(DocumentFormat::Html, utf8);
    std::string out;
    for (size_t i = 0; i < html.size(); i += piece) {
        extractor.Feed(html.data() + i, std::min(piece, html.size() - i), out);
    }
    extractor.Finish(out);
    return out;
}

TEST(HtmlEntities, ExtractedInTheDocumentsEncoding) {
    const std::string longName(40, 'a');
    struct Case {
        std::string html;
        std::string windows1252;
        std::string utf8;
    };
    const Case cases[] = {
        {"Espa&ntilde;a",
         "Espa\xF1"
         "a",
         "Espa\xC3\xB1"
         "a"},
        {"&shy;", "\xAD", "\xC2\xAD"},
        {"&Ouml;l", "\xD6l", "\xC3\x96l"},
        {"&#128;&euro;", "\x80\x80", "\xE2\x82\xAC\xE2\x82\xAC"},
        // Windows-1252 lacks the character: one delimiter in its place, no word of its name.
        {"a&rarr;b", "a?b",
         "a\xE2\x86\x92"
         "b"},
        {"&NotEqualTilde;", "?", "\xE2\x89\x82\xCC\xB8"},
        {"&#0;", "?", "\xEF\xBF\xBD"},
        {"&notit; &notin;", "\xACit; ?", "\xC2\xACit; \xE2\x88\x89"},
        {"AT&ampT &amp", "AT&T &", "AT&T &"},
        {"&rarr x &unknown; &; &#; &#x;", "&rarr x &unknown; &; &#; &#x;",
         "&rarr x &unknown; &; &#; &#x;"},
        // Decoded blanks are blanks like any other.
        {"a&#32;&#9; b", "a b", "a b"},
        // However long a number is written, it is read whole.
        {"&#" + std::string(50, '0') + "65;x", "Ax", "Ax"},
        {"&#x" + std::string(50, 'f') + ";x", "?x", "\xEF\xBF\xBDx"},
        {"&CounterClockwiseContourIntegral;x", "?x", "\xE2\x88\xB3x"},
        {"&" + longName + ";", "&" + longName + ";", "&" + longName + ";"},
        {"&#65" + longName + ";", "A" + longName + ";", "A" + longName + ";"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        for (bool utf8 : {false, true}) {
            const std::string& expected = utf8 ? c.utf8 : c.windows1252;
            // Pieces may end anywhere inside a reference.
            for (size_t piece : {c.html.size(), size_t(1), size_t(3)}) {
                EXPECT_EQ(Extract(c.html, utf8, piece), expected)
                    << (utf8 ? "UTF-8" : "Windows-1252") << ", pieces of " << piece;
            }
        }
    }
}

} // namespace

#endif
