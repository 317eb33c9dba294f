// The character and token reader: escapes, declarations, tokens, values, text runs, limits.
#include "base/Memory.h"
#include "reader/HighlightDocument.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <string>
#include <vector>

namespace {

// A reader on a scratch file holding text.
struct ReaderOn {
    // Members are built in the order they are declared, and that order is needed: the stream opens
    // the path of the file, and the reader is given the address of the stream. They are destroyed
    // in reverse, so the reader goes before its stream and the stream before its file.
    ScratchFile file;
    OpenedStream opened;
    HighlightDocument reader;
    explicit ReaderOn(const std::string& text)
        : file(text), opened(file.Path()), reader(nullptr, &opened.stream) {}

    // Collects characters up to the first 0 from GetChar. A zero byte in the file reads as 0 as
    // well, so a second call may deliver more.
    std::string Rest() {
        std::string rest;
        for (int32_t c; (c = reader.GetChar()) != 0;) {
            rest += static_cast<char>(c);
        }
        return rest;
    }
    // Runs NextToken until it gives null. For AB"C and a blank the result is "AB", "" and "C".
    std::vector<std::string> Tokens() {
        std::vector<std::string> tokens;
        while (const char* token = reader.NextToken()) {
            tokens.push_back(token);
            if (!*token) {
                // NextToken reports the quote as an empty token without taking it. Unless it is
                // read here, the next call would return the same empty token and the loop would
                // not end.
                reader.GetChar(); // the double quote that stays unread
            }
        }
        return tokens;
    }
};

struct CharCase {
    const char* name;
    std::string file;
    std::string delivered; // up to the first end of input
};

// GetChar handles escapes and declarations, so the token, value and text readers get characters
// with both already resolved.
TEST(TagReaderGetChar, EscapesAndDeclarations) {
    // In "<<!x>" the first "<" looks at the next character, finds another "<" and keeps it; that
    // one is delivered without its own test for "!", so the text arrives whole. Inside a
    // declaration two backslashes do not cancel out: in the file text <!\\>>x the second one still
    // shields the first ">", and the next ">" ends the declaration. Outside a declaration the same
    // pair gives one backslash.
    const CharCase cases[] = {
        {"escaped declaration opener", "\\<!x>", "<!x>"},
        {"declaration dropped", "<!DOCTYPE x>abc", "abc"},
        {"escaped > inside a declaration", "<!a \\> b>z", "z"},
        {"comment ends at its first >", "<!-- a > b -->z", " b -->z"},
        {"look-ahead < is not tested for !", "<<!x>", "<<!x>"},
        {"consecutive declarations", "<!a><!b>\n<!c>d", "\nd"},
        {"backslash at the end", "ab\\", "ab"},
        {"double backslash", "a\\\\b", "a\\b"},
        {"escaped quote", "\\\"", "\""},
        {"lone < at the end", "a<", "a<"},
        {"unterminated declaration", "a<!bc", "a"},
        {"no escape rule inside a declaration", "<!\\\\>>x", "x"},
        {"CR LF arrives as LF", "a\r\nb", "a\nb"},
    };
    for (const CharCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderOn on(c.file);
        EXPECT_EQ(on.Rest(), c.delivered);
        EXPECT_EQ(on.reader.GetChar(), 0) << "the end stays the end";
    }
}

struct TokenCase {
    const char* name;
    std::string file;
    // Filled by Tokens(), which reads each reported quote and goes on.
    std::vector<std::string> tokens; // an empty token stands for a double quote
};

// A token consists of letters, "<" and "/", and ">" ends it and belongs to it. Other characters
// end it and are dropped, except that "=" and the double quote stay unread.
TEST(TagReaderNextToken, TokenRules) {
    // "<H1>" gives two tokens because the digit ends "<H", and the ">" then stands alone.
    // "AB<!x>CD" gives one, since GetChar removes the declaration before the token reader sees it.
    // A token needs something to end it: "</XML" at the end of the file gives none. The literal
    // with \xe9 is split in two because "b" is a hexadecimal digit and would otherwise become part
    // of the escape.
    const TokenCase cases[] = {
        {"a token cut by the end of the file is dropped", "  <LOCATION CONTENT", {"<LOCATION"}},
        {"end tag is one token", "</HIGHLIGHT>", {"</HIGHLIGHT>"}},
        {"> closes a token", "<H1>", {"<H", ">"}},
        {"lone >", "> >>", {">", ">", ">"}},
        {"slashes and <", "<a/b>c ", {"<a/b>", "c"}},
        {"end tag cut by the end of the file", "</XML", {}},
        {"carriage return ends a token", "AB\rCD ", {"AB", "CD"}},
        {"digits and punctuation dropped", "12ab;cd 3", {"ab", "cd"}},
        {"line feed and white space", "a\n \t\n b ", {"a", "b"}},
        {"leading = is dropped", "= =x ", {"x"}},
        {"= after a name ends it", "A=B ", {"A", "B"}},
        {"double quote ends a token", "AB\"C ", {"AB", "", "C"}},
        {"double quote where a token starts", "\"\"", {"", ""}},
        {"escaped letters are letters", "\\A\\<B ", {"A<B"}},
        {"declaration between letters", "AB<!x>CD ", {"ABCD"}},
        {"bytes above 0x7F are not letters",
         "a\xe9"
         "b ",
         {"a", "b"}},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderOn on(c.file);
        EXPECT_EQ(on.Tokens(), c.tokens);
        // Asking again after the last token still gives null.
        EXPECT_EQ(on.reader.NextToken(), nullptr);
    }
}

TEST(TagReaderGetChar, ZeroByteReadsAsTheEndAndReadingGoesOn) {
    // The length is given because a string built from the bare literal would stop at its first
    // zero byte. The 8 bytes are a, b, 0, c, d, backslash, 0 and e.
    ReaderOn on(std::string("ab\0cd\\\0e", 8));
    EXPECT_EQ(on.Rest(), "ab");
    EXPECT_EQ(on.Rest(), "cd") << "an escaped zero byte too";
    EXPECT_EQ(on.Rest(), "e");
    EXPECT_EQ(on.reader.GetChar(), 0);
}

TEST(TagReaderNextToken, EqualsSignStaysForTheValue) {
    // ReadAttributeValue drops everything before the next "=". If NextToken took this one, the
    // value would be looked for behind the "=" of a later attribute.
    ReaderOn on("HREF=");
    EXPECT_STREQ(on.reader.NextToken(), "HREF");
    EXPECT_EQ(on.reader.GetChar(), '=');
}

TEST(TagReaderNextToken, DoubleQuoteEndsTheTokenAfterItsOwnLetters) {
    // The longer token comes first so that leftovers would show: the second must be "AB", with
    // none of the earlier letters after it.
    ReaderOn on("LONGERTOKEN AB\"");
    EXPECT_STREQ(on.reader.NextToken(), "LONGERTOKEN");
    EXPECT_STREQ(on.reader.NextToken(), "AB");
    EXPECT_STREQ(on.reader.NextToken(), "") << "the quote is still unread";
    EXPECT_EQ(on.reader.GetChar(), '"');
}

// Where each token begins and where reading stands after it, as the lint asks: past blanks,
// dropped characters and declarations, after an escape, at a "<" whose next byte was looked
// at, and at the double quote that ends an empty token.
TEST(TagReaderNextToken, TellsWhereItBeganAndWhereReadingStands) {
    // Both numbers are byte offsets in the file: start is the first character of the token,
    // consumed is where reading goes on.
    struct Expected {
        const char* token;
        uint32_t start;
        uint32_t consumed;
    };
    struct Case {
        const char* name;
        std::string file;
        std::vector<Expected> tokens;
    };
    // In "  <LINK HREF=x>" the token "<LINK" begins at 2 and takes the blank at 7, so reading
    // stands at 8. HREF covers 8 to 11 and leaves the "=" at 12 unread, so consumed is 12. The
    // next call drops that "=" and finds "x>" at 13 and 14, which gives 15. An escaped letter
    // starts at the letter, not at its backslash: offset 1 for "\AB".
    const Case cases[] = {
        {"blanks and a pair",
         "  <LINK HREF=x>",
         {{"<LINK", 2, 8}, {"HREF", 8, 12}, {"x>", 13, 15}}},
        {"dropped characters and lines", "12\n\nreport ", {{"report", 4, 11}}},
        {"declaration before", "<!-- c -->\n<XML>", {{"<XML>", 11, 16}}},
        {"escaped first letter", "\\AB C ", {{"AB", 1, 4}, {"C", 4, 6}}},
        {"< looked past", "a <<X ", {{"a", 0, 2}, {"<<X", 2, 6}}},
        {"empty token at its quote", "A \"v\"", {{"A", 0, 2}, {"", 2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderOn on(c.file);
        for (const Expected& expected : c.tokens) {
            // No case expects 999, so a start that NextToken did not set shows as a mismatch.
            uint32_t start = 999;
            const char* token = on.reader.NextToken(&start);
            ASSERT_NE(token, nullptr) << expected.token;
            EXPECT_STREQ(token, expected.token);
            EXPECT_EQ(start, expected.start) << expected.token;
            EXPECT_EQ(on.reader.Consumed(), expected.consumed) << expected.token;
        }
    }
}

// A long token keeps its first 67 characters, and still ends at its ">".
TEST(TagReaderNextToken, LongTokenKeepsWhatFitsAndItsClosingBracket) {
    // "<" and 66 letters make the 67 characters kept. With the ">" and the terminating zero they
    // fill TQ_TOKEN_SIZE exactly.
    const std::string kept = "<" + std::string(TQ_TOKEN_SIZE - 3, 'A');
    // 66 letters just fit, 67 are one too many, 100 are far too many; the token must come out the
    // same.
    for (size_t letters : {size_t{66}, size_t{67}, size_t{100}}) {
        SCOPED_TRACE(::testing::Message() << letters << " letters");
        ReaderOn on("<" + std::string(letters, 'A') + "> B ");
        const char* token = on.reader.NextToken();
        ASSERT_NE(token, nullptr);
        EXPECT_EQ(std::string(token), kept + ">");
        // The letters that did not fit are read and dropped. Left in the input, they would come
        // back as the next token.
        EXPECT_STREQ(on.reader.NextToken(), "B");
    }
}

// Letters are those of isalpha in the "C" locale; every other byte ends a token.
TEST(TagReaderNextToken, LettersAreThoseOfTheCLocale) {
    // isalpha below follows the program's locale, so it is set to "C" to make the expected list
    // the 52 unaccented letters.
    std::setlocale(LC_ALL, "C");
    std::string file;
    std::vector<std::string> letters;
    for (int c = 1; c < 256; ++c) {
        // These bytes do not simply count as letter or non-letter: the first five shape or end
        // tokens, the backslash escapes what follows, and 0x1A ends a text-mode stream on Windows.
        if (c == '<' || c == '/' || c == '>' || c == '"' || c == '=' || c == '\\' || c == 0x1A) {
            continue;
        }
        // The parentheses keep neighbours apart: "(A)" gives the token "A", while "(1)" gives
        // nothing.
        file += '(';
        file += static_cast<char>(c);
        file += ')';
        if (std::isalpha(c)) {
            letters.push_back(std::string(1, static_cast<char>(c)));
        }
    }
    ReaderOn on(file);
    EXPECT_EQ(on.Tokens(), letters);
}

struct ValueCase {
    const char* name;
    std::string file;  // the text after an attribute name
    // Null is not the same as "", which is the value of ="" in the file.
    const char* value; // null: the end of input
    std::string left;
};

TEST(TagReaderReadAttributeValue, UnquotedAndQuotedPhases) {
    // An unquoted value ends at a blank or line feed, which is taken, or at "<" or ">", which
    // stays so that NextToken can still find the end of the tag. A double quote in an unquoted
    // value starts it afresh: =x"y"z gives "y" and leaves "z". An escaped quote ends a quoted
    // value like a plain one, because GetChar has already removed the backslash and the two look
    // alike.
    const ValueCase cases[] = {
        {"quoted with a blank", "= \"a b\"x", "a b", "x"},
        {"unquoted ends at a blank", "=a b", "a", "b"},
        {"unquoted ends at a line feed", "=a\nb", "a", "b"},
        {"unquoted leaves >", "=ab>", "ab", ">"},
        {"unquoted leaves <", "=ab<c", "ab", "<c"},
        {"quote restarts the value", "=x\"y\"z", "y", "z"},
        {"empty quoted value", "=\"\"", "", ""},
        {"everything before = dropped", "X Y=1>", "1", ">"},
        {"quotes and tags before = dropped", "\"a\" <b> =c ", "c", ""},
        {"white space after =", "= \n\t v ", "v", ""},
        {"tab and CR are kept unquoted", "=1\t2\r x", "1\t2\r", "x"},
        {"quoted spans lines and holds tags", "=\"a\n<b> c\"", "a\n<b> c", ""},
        {"declaration inside quotes is dropped", "=\"a<!b>c\"", "ac", ""},
        {"single backslashes vanish", "=\"c:\\docs\\a.txt\"", "c:docsa.txt", ""},
        {"double backslashes give one", "=\"c:\\\\docs\\\\a.txt\"", "c:\\docs\\a.txt", ""},
        {"escaped quote still ends the value", "=\"a\\\"b\"", "a", "b\""},
        {"no = before the end", "abc", nullptr, ""},
        {"end inside quotes", "=\"abc", nullptr, ""},
        {"end in the unquoted phase", "=abc", nullptr, ""},
        {"CR LF ends an unquoted value like LF", "=ab\r\ncd", "ab", "cd"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderOn on(c.file);
        const char* value = on.reader.ReadAttributeValue();
        if (c.value) {
            ASSERT_NE(value, nullptr);
            // The value lies in the reader's own buffer, so the caller does not free it, and text
            // needed beyond the next value has to be copied.
            EXPECT_EQ(value, on.reader.valueBuffer);
            EXPECT_STREQ(value, c.value);
        } else {
            EXPECT_EQ(value, nullptr);
        }
        // Checked for null results too: a value cut off by the end of the input has used up the
        // rest.
        EXPECT_EQ(on.Rest(), c.left);
    }
}

TEST(TagReaderReadAttributeValue, LongValueKeepsWhatFitsAndConsumesTheRest) {
    // One place of the buffer goes to the terminating zero.
    const size_t kept = TQ_ATTRIBUTE_VALUE_SIZE - 1;
    for (bool quoted : {false, true}) {
        SCOPED_TRACE(quoted ? "quoted" : "unquoted");
        std::string q = quoted ? "\"" : "";
        // The value is four characters too long: the "b" takes the last free place, and "cdef" has
        // to be read and dropped.
        ReaderOn on("=" + q + std::string(kept - 1, 'a') + "bcdef" + q + " next ");
        const char* value = on.reader.ReadAttributeValue();
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(std::string(value), std::string(kept - 1, 'a') + "b");
        // If the surplus stayed in the input, "cdef" would come back here as a token.
        EXPECT_STREQ(on.reader.NextToken(), "next");
    }
}

TEST(TagReaderReadAttributeValue, ReaderWithoutValueBufferReadsNothing) {
    ScratchFile file("=x");
    OpenedStream opened(file.Path());
    // Refuses the reader's first allocation, which is its value buffer.
    MemFaultSet({1, false});
    HighlightDocument reader(nullptr, &opened.stream);
    MemFaultReset();
    ASSERT_EQ(reader.valueBuffer, nullptr);
    EXPECT_EQ(reader.ReadAttributeValue(), nullptr);
    // The "=" is still there, so the missing buffer is noticed before any input is taken.
    EXPECT_EQ(reader.GetChar(), '=');
}

struct RunCase {
    const char* name;
    std::string file;
    // An empty run is "", as when a tag follows at once; null means that the input ended before
    // the run did.
    const char* run; // null: the end of input
    std::string left;
};

TEST(TagReaderReadTextRun, RunsEndBeforeTheNextTag) {
    // A double quote counts only as the first character: "a<b"c< then runs to the closing quote,
    // may hold "<" and leaves "c<". Further along, as in a"b<, the quote is ordinary text and the
    // run ends before "<".
    const RunCase cases[] = {
        {"plain run", "Foo</TITLE>", "Foo", "</TITLE>"},
        {"blanks and line feeds belong to the run", " a \n b<", " a \n b", "<"},
        {"quoted run holds <", "\"a<b\"c<", "a<b", "c<"},
        {"quote inside a run is stored", "a\"b<", "a\"b", "<"},
        {"empty run", "<x", "", "<x"},
        {"declaration dropped from a run", "a<!x>b<", "ab", "<"},
        {"end of input drops the run", "abc", nullptr, ""},
        {"end inside a quoted run", "\"a<b", nullptr, ""},
        {"empty file", "", nullptr, ""},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderOn on(c.file);
        char* run = on.reader.ReadTextRun();
        if (c.run) {
            ASSERT_NE(run, nullptr);
            EXPECT_STREQ(run, c.run);
        } else {
            EXPECT_EQ(run, nullptr);
        }
        // The run is a block of its own that the caller must free. In the end-of-input cases this
        // passes null.
        MemFree(run);
        EXPECT_EQ(on.Rest(), c.left);

        // The first reader has used up its input, so skipping is tried on a second one.
        // SkipTextRun has to stop at the same place as ReadTextRun, or what follows would depend
        // on which of them was called.
        ReaderOn skipped(c.file);
        skipped.reader.SkipTextRun();
        EXPECT_EQ(skipped.Rest(), c.left) << "skipping consumes the same";
    }
}

TEST(TagReaderReadTextRun, LongRunGrows) {
    std::string text(100000, 'x');
    ReaderOn on(text + "<");
    char* run = on.reader.ReadTextRun();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(std::string(run), text);
    MemFree(run);
}

TEST(TagReaderReadTextRun, ShortOfMemoryTheRunIsStillConsumed) {
    std::string text(1000, 'x');
    // A failure at 1 refuses the first block, so there is no run at all. A failure at 2 refuses
    // the growth, and the run stays at the 63 characters that fitted beside its terminating zero.
    // Refusals last until the reset, so a later try to grow cannot succeed.
    for (long failAt : {1L, 2L}) {
        SCOPED_TRACE(failAt);
        ReaderOn on(text + "<y");
        // Set after the reader is built; otherwise the failure would hit its value buffer instead
        // of the run.
        MemFaultSet({failAt, true});
        char* run = on.reader.ReadTextRun();
        MemFaultReset();
        if (failAt == 1) {
            EXPECT_EQ(run, nullptr);
        } else {
            ASSERT_NE(run, nullptr);
            EXPECT_EQ(std::string(run), std::string(63, 'x')) << "what fitted the first block";
        }
        MemFree(run);
        // Even without memory the whole run is read, so the next tag is still found.
        EXPECT_EQ(on.Rest(), "<y");
    }
}

TEST(TagReaderSkipWhiteSpace, OnlyBlankTabAndLineFeed) {
    ReaderOn on(" \t\n\n \rx");
    on.reader.SkipWhiteSpace();
    // The character that ends the white space is handed back, so the next GetChar delivers it. A
    // carriage return is such a character and is not skipped.
    EXPECT_EQ(on.reader.GetChar(), '\r');
    EXPECT_EQ(on.reader.GetChar(), 'x');
    on.reader.SkipWhiteSpace();
    EXPECT_EQ(on.reader.GetChar(), 0) << "the end leaves the slot empty";
}

TEST(TagReaderSlots, EmptySlotsDropsALeftCharacter) {
    ReaderOn on("AB\"CD ");
    EXPECT_STREQ(on.reader.NextToken(), "AB");
    on.reader.EmptySlots();
    // Without EmptySlots the quote that ended "AB" would still be waiting, and this call would
    // return an empty token.
    EXPECT_STREQ(on.reader.NextToken(), "CD");
}

TEST(TagReaderStream, NoStreamIsTheEndOfInput) {
    HighlightDocument reader(nullptr, nullptr);
    EXPECT_EQ(reader.GetChar(), 0);
    EXPECT_EQ(reader.NextToken(), nullptr);
    EXPECT_EQ(reader.ReadAttributeValue(), nullptr);
    EXPECT_EQ(reader.ReadTextRun(), nullptr);
}

} // namespace
