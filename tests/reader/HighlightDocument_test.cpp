// Reading highlight files into head and body: the worked example, format rules, limits, failures.
#include "base/Memory.h"
#include "reader/HighlightDocument.h"
#include "support/Fixtures.h"
#include "support/ReaderTree.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Attributes, items and children come out last read first: the file rule `<META NAME=a NAME=b >`
// prints as [NAME=b] [NAME=a]. So the report LINK stands before both METAs in the file, and the
// highlight without attributes comes after the one with WEIGHT=80. A name keeps its ">" when no
// attributes follow it, as in "<HIGHLIGHT>", and lacks it when the token ended at a blank, as in
// "<HIGHLIGHT".
const char* const WorkedExampleTree = "head <HEAD> </HEAD>\n"
                                      "  item <META > [CONTENT=10240] [NAME=BYTES]\n"
                                      "  item <META > [CONTENT=text/plain] [NAME=CONTENT-TYPE]\n"
                                      "  item <LINK > [TITLE=Quarterly report]"
                                      " [HREF=file:///c:/docs/report.txt]\n"
                                      "body <BODY> </BODY>\n"
                                      "  child <HIGHLIGHT> </HIGHLIGHT>\n"
                                      "    item <LOCATION > [POSITION=7] [CONTENT=forecast]\n"
                                      "  child <HIGHLIGHT </HIGHLIGHT> [WEIGHT=80]\n"
                                      "    item <LOCATION > [INSTANCE=3] [CONTENT=budget]\n"
                                      "    item <LOCATION > [INSTANCE=1] [CONTENT=budget]\n";

TEST(HighlightDocumentWorkedExample, TreeNodeByNode) {
    // Both line endings must give one tree; the character reader delivers CR LF as a single LF.
    for (const char* fixture : {"worked-example.xml", "worked-example-crlf.xml"}) {
        SCOPED_TRACE(fixture);
        auto parsed = ParsedFile::FromPath(FixturePath(fixture));
        const HighlightDocument& doc = parsed->Doc();
        ASSERT_EQ(parsed->answer, 1);
        EXPECT_EQ(doc.isHighlightFile, 1);
        EXPECT_EQ(DescribeTree(doc), WorkedExampleTree);

        // The same, field by field, for the parts the description folds together.
        ASSERT_NE(doc.head, nullptr);
        EXPECT_EQ(doc.head->attributeCount, 0);
        EXPECT_EQ(doc.head->childCount, 0);
        EXPECT_EQ(doc.head->itemCount, 3);
        ASSERT_NE(doc.body, nullptr);
        EXPECT_EQ(doc.body->itemCount, 0);
        ASSERT_EQ(doc.body->childCount, 2);
        // The list starts with the element read last, so with two children the second node is the
        // one read first. It is also the end of the list, hence the null nextChild below.
        const TagElement* first = doc.body->children->nextChild;
        EXPECT_STREQ(first->name, "<HIGHLIGHT");
        // The end tag comes from the stored name: "<" becomes "</" and the closing ">" is added,
        // although the opening token had none.
        EXPECT_STREQ(first->endTag, "</HIGHLIGHT>");
        EXPECT_EQ(first->attributeCount, 1);
        EXPECT_EQ(first->itemCount, 2);
        EXPECT_EQ(first->childCount, 0);
        EXPECT_EQ(first->nextChild, nullptr);
        // An item has no closing tag of its own, so the ">" of its opening tag ends it.
        EXPECT_STREQ(first->items->endTag, ">");
        EXPECT_EQ(first->items->attributeCount, 2);
    }
}

// One input and the tree expected from it. An empty tree means that neither a head nor a body was
// kept.
struct FormatCase {
    const char* name;
    std::string file;
    // Becomes 1 as soon as the first token is <XML>, even if nothing follows; "XML <XML>" gives 0
    // because the first token is "XML".
    int32_t isHighlightFile;
    const char* tree;
};

TEST(HighlightDocumentFormat, FileRules) {
    // Several cases turn on ReadAttributeValue dropping everything before the next "=". In `<LINK
    // NOWRAP HREF=x>` the name NOWRAP swallows "HREF" and takes x, and since NOWRAP is not a kept
    // name, nothing is stored. Likewise "/>" after a quoted value is read as an attribute name: it
    // runs over the next `<LOCATION CONTENT` and takes "b", so INSTANCE=2 lands on the item
    // holding CONTENT=a. With CONTENT=a/> the slash belongs to the unquoted value and the ">" left
    // behind closes the item.
    const FormatCase cases[] = {
        {"empty file", "", 0, ""},
        {"xml declaration first", "<?xml version=\"1.0\"?><XML><HEAD></HEAD>", 0, ""},
        {"first token not <XML>", "XML <XML><HEAD></HEAD>", 0, ""},
        {"only <XML>", "<XML>", 1, ""},
        {"lower-case xml", "<xml><head></head></xml>", 1, "head <head> </head>\n"},
        {"noise before <XML>", " \n<!-- c -->12;<XML>\n<HEAD>\n</HEAD>", 1,
         "head <HEAD> </HEAD>\n"},
        {"nothing after </XML>", "<XML></XML><HEAD></HEAD>", 1, ""},
        {"HEAD with attributes is no head", "<XML><HEAD LANG=en><LINK HREF=a >\n</HEAD>", 1, ""},
        {"BODY attributes are read and dropped",
         "<XML><BODY TYPE=x HREF=\"y\"><HIGHLIGHT></HIGHLIGHT></BODY>", 1,
         "body <BODY </BODY> [HREF=y]\n"
         "  child <HIGHLIGHT> </HIGHLIGHT>\n"},
        {"later head and body replace earlier ones",
         "<XML><HEAD><LINK HREF=a ></HEAD><BODY X=1><LOCATION CONTENT=b ></BODY>"
         "<HEAD><META NAME=c ></HEAD><BODY></BODY>",
         1,
         "head <HEAD> </HEAD>\n"
         "  item <META > [NAME=c]\n"
         "body <BODY> </BODY>\n"},
        {"<LINK> without a blank is text", "<XML><HEAD><LINK>x<LINK >\n</HEAD>", 1,
         "head <HEAD> </HEAD>\n"
         "  item <LINK >\n"},
        {"names stored as written", "<XML><HEAD><link href=a Title=\"t\"></HEAD>", 1,
         "head <HEAD> </HEAD>\n"
         "  item <link > [Title=t] [href=a]\n"},
        {"a name without = takes the next value", "<XML><HEAD><LINK NOWRAP HREF=x></HEAD>", 1,
         "head <HEAD> </HEAD>\n"
         "  item <LINK >\n"},
        {"/> does not end an item",
         "<XML><BODY><HIGHLIGHT><LOCATION CONTENT=\"a\"/>\n<LOCATION CONTENT=\"b\" "
         "INSTANCE=\"2\">\n<LOCATION CONTENT=c ></HIGHLIGHT></BODY>",
         1,
         "body <BODY> </BODY>\n"
         "  child <HIGHLIGHT> </HIGHLIGHT>\n"
         "    item <LOCATION > [CONTENT=c]\n"
         "    item <LOCATION > [INSTANCE=2] [CONTENT=a]\n"},
        {"unquoted value before />", "<XML><BODY><HIGHLIGHT><LOCATION CONTENT=a/></HIGHLIGHT>", 1,
         "body <BODY> </BODY>\n"
         "  child <HIGHLIGHT> </HIGHLIGHT>\n"
         "    item <LOCATION > [CONTENT=a/]\n"},
        {"location directly in the body", "<XML><BODY><LOCATION CONTENT=a ></BODY>", 1,
         "body <BODY> </BODY>\n"
         "  item <LOCATION > [CONTENT=a]\n"},
        {"HIGHLIGHT and BODY inside head and highlight are items",
         "<XML><HEAD><HIGHLIGHT X=1><BODY X=1></HEAD>"
         "<BODY><HIGHLIGHT><HIGHLIGHT X=1><BODY X=1></HIGHLIGHT><BODY ></BODY>",
         1,
         "head <HEAD> </HEAD>\n"
         "  item <BODY >\n"
         "  item <HIGHLIGHT >\n"
         "body <BODY> </BODY>\n"
         "  item <BODY >\n"
         "  child <HIGHLIGHT> </HIGHLIGHT>\n"
         "    item <BODY >\n"
         "    item <HIGHLIGHT >\n"},
        {"text inside an element is dropped",
         "<XML><HEAD><TITLE>Report <b>x</b></TITLE><LINK HREF=a >\n</LINK></HEAD>", 1,
         "head <HEAD> </HEAD>\n"
         "  item <LINK > [HREF=a]\n"},
        {"quoted text run may hold tags", "<XML><HEAD><P>\"<LINK HREF=a >\"<LINK HREF=b ></HEAD>",
         1,
         "head <HEAD> </HEAD>\n"
         "  item <LINK > [HREF=b]\n"},
        {"same attribute twice", "<XML><HEAD><META NAME=a NAME=b ></HEAD>", 1,
         "head <HEAD> </HEAD>\n"
         "  item <META > [NAME=b] [NAME=a]\n"},
        {"only kept names stored",
         "<XML><HEAD><LINK HREF=1 BYTETEMPLATE=2 TITLE=3 NAME=4 CONTENT=5 UNITS=6 WEIGHT=7 PAGE=8 "
         "MARKER=9 POSITION=10 INSTANCE=11 LENGTH=12 COLOR=13 ></HEAD>",
         1,
         "head <HEAD> </HEAD>\n"
         "  item <LINK > [LENGTH=12] [INSTANCE=11] [POSITION=10] [MARKER=9] [PAGE=8] [WEIGHT=7]"
         " [UNITS=6] [CONTENT=5] [NAME=4] [TITLE=3] [BYTETEMPLATE=2] [HREF=1]\n"},
        {"names matched with case ignored",
         "<xml><Body><hIGHLIGHT weight=1><location content=a ></highlight></BODY>", 1,
         "body <Body> </Body>\n"
         "  child <hIGHLIGHT </hIGHLIGHT> [weight=1]\n"
         "    item <location > [content=a]\n"},
        {"highlight name longer than the tag", "<XML><BODY><HIGHLIGHTS><FIELD ></HIGHLIGHTS>", 1,
         "body <BODY> </BODY>\n"
         "  child <HIGHLIGHTS> </HIGHLIGHTS>\n"
         "    item <FIELD >\n"},
        {"double quote and = at the top level", "<XML> \" = \"\" <HEAD></HEAD></XML>", 1,
         "head <HEAD> </HEAD>\n"},
        {"end of input inside an opening tag",
         "<XML><BODY><HIGHLIGHT><LOCATION CONTENT=a INSTANCE=\"1", 1,
         "body <BODY> </BODY>\n"
         "  child <HIGHLIGHT> </HIGHLIGHT>\n"
         "    item <LOCATION > [INSTANCE] [CONTENT=a]\n"},
        {"end of input inside nested elements", "<XML><BODY><HIGHLIGHT><LOCATION CONTENT=a >", 1,
         "body <BODY> </BODY>\n"
         "  child <HIGHLIGHT> </HIGHLIGHT>\n"
         "    item <LOCATION > [CONTENT=a]\n"},
        {"an escaped declaration is text", "<XML><HEAD>\\<!x><LINK HREF=\"c:\\\\a\\\\b\" ></HEAD>",
         1,
         "head <HEAD> </HEAD>\n"
         "  item <LINK > [HREF=c:\\a\\b]\n"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto parsed = ParsedFile::FromText(c.file);
        // The answer is 1 even for an empty file or one with a wrong first token: it tells that
        // the file could be read, while isHighlightFile tells what was found in it.
        EXPECT_EQ(parsed->answer, 1);
        EXPECT_EQ(parsed->Doc().isHighlightFile, c.isHighlightFile);
        EXPECT_EQ(DescribeTree(parsed->Doc()), c.tree);
    }
}

// The end tag is cut as the reader cuts the closing token, so a long element still ends there.
TEST(HighlightDocumentFormat, LongElementNameIsCutAndEndsAtItsEndTag) {
    // "<BODY" and 80 letters make 85 characters, more than a token holds, yet the name still
    // counts as a body because what is kept begins with the tag.
    std::string name = "<BODY" + std::string(80, 'X');
    // With the blank, the token ends before ">" and the attribute path runs; without it, ">"
    // belongs to the token. The two paths store different names, and the end tag has to match
    // after both.
    for (const char* attributes : {" ", ""}) {
        SCOPED_TRACE(*attributes ? "with attributes" : "without attributes");
        auto parsed = ParsedFile::FromText("<XML>" + name + attributes + "><LOCATION CONTENT=a >" +
                                           "</" + name.substr(1) + "><HEAD></HEAD></XML>");
        const HighlightDocument& doc = parsed->Doc();
        ASSERT_NE(doc.body, nullptr);
        // TQ_TOKEN_SIZE leaves room for the kept characters, a closing ">" and the terminating
        // zero, hence the 2 taken off. The ">" is there only if the opening token itself ended
        // with it.
        EXPECT_EQ(std::string(doc.body->name),
                  name.substr(0, TQ_TOKEN_SIZE - 2) + (*attributes ? "" : ">"));
        EXPECT_EQ(doc.body->itemCount, 1);
        // If the cut end tag did not match, the body would read on to the end of the input, take
        // <HEAD> as part of itself and leave head null.
        EXPECT_NE(doc.head, nullptr) << "the element after the body is read";
    }
}

TEST(HighlightDocumentOpen, MissingFileGivesZeroAndReadsNothing) {
    ScratchFile file("<XML><HEAD></HEAD>");
    // The stream is open on a file that does exist, so the zero below can come only from the path
    // handed to ParseHighlightFile.
    OpenedStream opened(file.Path());
    HighlightDocument doc(nullptr, &opened.stream);
    std::string missing = file.Path() + ".missing";
    EXPECT_EQ(doc.ParseHighlightFile(missing.c_str()), 0);
    EXPECT_EQ(doc.isHighlightFile, 0);
    EXPECT_EQ(doc.head, nullptr);
    // Position 0 shows that the path is checked before the first byte is taken from the stream.
    EXPECT_EQ(opened.position, 0u);
    EXPECT_EQ(doc.ParseHighlightFile(nullptr), 0);
}

// The existence check opens the converted path; the stream reads the file it was opened on.
TEST(HighlightDocumentOpen, ExistenceCheckUsesTheConvertedPath) {
    InTestFolder here;
    ScratchFile file("<XML><HEAD><LINK HREF=a ></HEAD>", true);
    for (const char* prefix : {"file:", "FILE:", "File:"}) {
        SCOPED_TRACE(prefix);
        OpenedStream opened(file.Path());
        HighlightDocument doc(nullptr, &opened.stream);
        // The path behind the prefix is that of the existing scratch file, so an answer of 1 means
        // that the prefix was taken off, whatever its case.
        std::string url = prefix + file.Path();
        EXPECT_EQ(doc.ParseHighlightFile(url.c_str()), 1);
        EXPECT_STREQ(doc.GetLinkHref(), "a");
    }
    OpenedStream opened(file.Path());
    HighlightDocument doc(nullptr, &opened.stream);
    // Here the stream could be read, but the path left after the prefix names no file. The zero
    // shows that an open stream does not make up for a missing path.
    std::string url = "file:missing-" + file.Path();
    EXPECT_EQ(doc.ParseHighlightFile(url.c_str()), 0);
}

TEST(HighlightDocumentOpen, ACharacterLeftByOneFileNeverReachesTheNext) {
    // NextToken ends "AB" at the double quote and leaves the quote unread. "AB" is not <XML>, so
    // parsing stops with that quote still waiting. Carried into the next document, it would give
    // an empty first token in place of <XML>, and isHighlightFile would be 0 there.
    auto first = ParsedFile::FromText("AB\"<XML>");
    EXPECT_EQ(first->answer, 1);
    EXPECT_EQ(first->Doc().isHighlightFile, 0);
    auto second = ParsedFile::FromText("<XML><HEAD></HEAD>");
    EXPECT_EQ(second->Doc().isHighlightFile, 1);
    EXPECT_NE(second->Doc().head, nullptr);
}

TEST(HighlightDocumentMemory, DocumentWithoutValueBufferDoesNotParse) {
    ScratchFile file("<XML><HEAD></HEAD>");
    OpenedStream opened(file.Path());
    // The first allocation after this call fails, and just that one. Set before the constructor,
    // it hits the value buffer, as the ASSERT below confirms.
    MemFaultSet({1, false});
    HighlightDocument doc(nullptr, &opened.stream);
    // The fault is lifted before parsing, so the zero answer is due to the missing buffer and not
    // to another refused allocation.
    MemFaultReset();
    ASSERT_EQ(doc.valueBuffer, nullptr);
    EXPECT_EQ(doc.ParseHighlightFile(file.CPath()), 0);
    EXPECT_EQ(doc.head, nullptr);
}

TEST(HighlightDocumentMemory, NoCopyOfThePathGivesZero) {
    ScratchFile file("<XML><HEAD></HEAD>");
    OpenedStream opened(file.Path());
    HighlightDocument doc(nullptr, &opened.stream);
    // Set after the constructor, so the value buffer exists and the failure falls on the first
    // allocation inside ParseHighlightFile, the copy of the path.
    MemFaultSet({1, false});
    EXPECT_EQ(doc.ParseHighlightFile(file.CPath()), 0);
    MemFaultReset();
    EXPECT_EQ(doc.head, nullptr);
    EXPECT_EQ(opened.position, 0u);
}

using Location = std::pair<std::string, int32_t>;

// Flattens the document through the index getters, which count in file order, unlike the lists and
// DescribeTree, which start with the entry read last. Losses can therefore be compared with the
// input from left to right.
std::vector<Location> Locations(const HighlightDocument& doc) {
    std::vector<Location> locations;
    // A list holds at most 32767 entries, the largest int16_t, so the index can reach the count
    // and end the loop without overflowing.
    for (int16_t h = 0; h < doc.GetHighlightCount(); ++h) {
        for (int16_t l = 0; l < doc.GetLocationCount(h); ++l) {
            // The getter gives null when the location has no CONTENT, and a std::string must not
            // be built from null.
            const char* content = doc.GetLocationContent(h, l);
            locations.emplace_back(content ? content : "(none)", doc.GetLocationInstance(h, l));
        }
    }
    return locations;
}

// A lost CONTENT attribute shows as "(none)", a lost INSTANCE as -1.
bool IsSubsequence(const std::vector<Location>& part, const std::vector<Location>& whole) {
    // k is the next entry of part still to be found. Each location of whole can match one entry at
    // most, so order and repeats count. With part {a,-1},{c,3} and whole {a,1},{b,-1},{c,3},{d,4}:
    // a takes k to 1, b is passed over, c takes k to 2, which is part's size, so the result is
    // true. An empty part passes too.
    size_t k = 0;
    for (const Location& location : whole) {
        if (k < part.size() && (part[k].first == location.first || part[k].first == "(none)") &&
            (part[k].second == location.second || part[k].second == -1)) {
            ++k;
        }
    }
    return k == part.size();
}

// Every allocation failed in turn, once and from then on: the parse never breaks, leaks
// nothing, and what it keeps is what a full parse reads, in the same order. With every record
// of the tree in a block of its own, a single failure drops only the node or attribute it hit
// and the reading around it stays in step; with shared blocks the same holds for whichever
// record asked for the refused block.
TEST(HighlightDocumentMemory, EveryFailureKeepsTheReadingInStep) {
    // The two highlights take different paths: the first has no attributes, the second has one
    // that is not kept, and INSTANCE appears both quoted and unquoted. A refused allocation thus
    // strikes in each kind of reading.
    const std::string file = "<XML><HEAD><LINK HREF=h TITLE=t><META NAME=BYTES CONTENT=7>\n"
                             "<TITLE>x</TITLE></HEAD><BODY>"
                             "<HIGHLIGHT><LOCATION CONTENT=a INSTANCE=1><LOCATION CONTENT=b>"
                             "</HIGHLIGHT><HIGHLIGHT W=1><LOCATION CONTENT=c INSTANCE=\"3\">"
                             "<LOCATION CONTENT=d INSTANCE=4></HIGHLIGHT></BODY></XML>";
    // "b" has no INSTANCE in the file, so its -1 is the getter's answer for an absent attribute
    // and not a loss.
    const std::vector<Location> all = {{"a", 1}, {"b", -1}, {"c", 3}, {"d", 4}};
    // The full reading is checked first; the subsequence tests below mean something only if this
    // list is what an undisturbed parse gives.
    ASSERT_EQ(Locations(ParsedFile::FromText(file)->Doc()), all);

    for (bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "shared blocks" : "a block for each record");
        TreeArena::ShareBlocks(shared);
        MemFaultReset();
        // Measures one undisturbed run, which sets how far the failing position has to move.
        const long allocations = [&] {
            auto counted = ParsedFile::FromText(file);
            return MemAllocCount();
        }();

        std::vector<std::vector<Location>> seen;
        bool bodyLostHeadKept = false;
        // First a single refusal with memory available again afterwards, then refusals from that
        // point on.
        for (bool persistent : {false, true}) {
            // The loop goes one past the counted number, so the last round covers a run that the
            // fault does not reach.
            for (long failAt = 1; failAt <= allocations + 1; ++failAt) {
                SCOPED_TRACE(testing::Message()
                             << "fail at " << failAt << (persistent ? " on" : ""));
                // Taken before the inner block opens and compared after it closes. The braces
                // matter: the document and scratch file must be gone by then, or their own blocks
                // would look like a leak.
                long live = MemLiveBlocks();
                {
                    ScratchFile scratch(file);
                    // Set after the scratch file is written, so the failure falls within FromPath.
                    MemFaultSet({failAt, persistent});
                    auto parsed = ParsedFile::FromPath(scratch.Path());
                    MemFaultReset();
                    const HighlightDocument& doc = parsed->Doc();
                    // The input holds no "!", so one found here would come from DescribeTree
                    // itself and not from a name or value.
                    EXPECT_EQ(DescribeTree(doc).find('!'), std::string::npos) << DescribeTree(doc);
                    std::vector<Location> kept = Locations(doc);
                    EXPECT_TRUE(IsSubsequence(kept, all));
                    const char* href = doc.GetLinkHref();
                    // A lost LINK or HREF gives null; a value that is present has to be whole.
                    EXPECT_TRUE(!href || std::string(href) == "h");
                    // The count needs both NAME=BYTES and CONTENT=7 on the same item; losing
                    // either gives 0, not a wrong number.
                    EXPECT_TRUE(doc.GetByteCount() == 0 || doc.GetByteCount() == 7);
                    // Lasting failures also lose what comes later, so only single ones can show
                    // that the reading around a loss stayed in step.
                    if (!persistent) {
                        seen.push_back(kept);
                        // The refused record was the body itself, while both head values came
                        // through.
                        if (!doc.body && href && doc.GetByteCount() == 7) {
                            bodyLostHeadKept = true;
                        }
                    }
                }
                EXPECT_EQ(MemLiveBlocks(), live);
            }
        }
        // The exact losses below need a block for each record; with shared blocks, which record
        // asks for a new block depends on how the earlier ones filled the last.
        if (shared) {
            continue;
        }
        auto wasSeen = [&](const std::vector<Location>& locations) {
            for (const auto& s : seen) {
                if (s == locations) {
                    return true;
                }
            }
            return false;
        };
        // These lists show what stayed intact beside the loss. Without "b", the values of "c" and
        // "d" are still their own; without the second highlight, both locations of the first
        // remain. A reader out of step would shift or mix later values.
        EXPECT_TRUE(wasSeen({{"a", 1}, {"c", 3}, {"d", 4}})) << "one location node lost";
        EXPECT_TRUE(wasSeen({{"a", -1}, {"b", -1}, {"c", 3}, {"d", 4}})) << "one attribute lost";
        EXPECT_TRUE(wasSeen({{"a", 1}, {"b", -1}})) << "one highlight lost";
        EXPECT_TRUE(bodyLostHeadKept);
    }
    // The setting is shared by the whole program and the last round left it off, so it has to be
    // put back for the tests that follow.
    TreeArena::ShareBlocks(true);
}

std::string Repeat(const std::string& text, int times) {
    std::string out;
    // Room is taken once: 32770 copies of the 22-character location line come to 720940 bytes,
    // which would otherwise be copied repeatedly as the string grows.
    out.reserve(text.size() * times);
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

TEST(HighlightDocumentLimits, ListsStopAt32767AndReadingGoesOn) {
    // Three more than a list can hold.
    const int many = 32770;
    // Three lists overflow in one file: locations of the first highlight (32770 and "last"),
    // highlights (the first and 32770 more) and attributes of META (32770 NAMEs and CONTENT). Each
    // has 32771 entries, four too many. The HEAD stands after the overfull body on purpose, so it
    // is found only if the surplus was read through to the matching end tags.
    auto parsed = ParsedFile::FromText(
        "<XML><BODY><HIGHLIGHT>" + Repeat("<LOCATION CONTENT=x >\n", many) +
        "<LOCATION CONTENT=last ></HIGHLIGHT>" + Repeat("<HIGHLIGHT></HIGHLIGHT>", many) +
        "</BODY><HEAD><META " + Repeat("NAME=n ", many) + "CONTENT=c ></HEAD></XML>");
    const HighlightDocument& doc = parsed->Doc();
    ASSERT_NE(doc.body, nullptr);
    EXPECT_EQ(doc.GetHighlightCount(), TQ_LIST_CAPACITY);
    EXPECT_EQ(doc.GetLocationCount(0), TQ_LIST_CAPACITY);
    // The last index still gives "x" and not "last": a full list turns away new entries and does
    // not push out old ones.
    EXPECT_STREQ(doc.GetLocationContent(0, TQ_LIST_CAPACITY - 1), "x") << "the first ones are kept";
    ASSERT_NE(doc.head, nullptr) << "the input after the full lists was read in step";
    ASSERT_EQ(doc.head->itemCount, 1);
    EXPECT_EQ(doc.head->items->attributeCount, TQ_LIST_CAPACITY);
    EXPECT_EQ(DescribeTree(doc).find('!'), std::string::npos);
}

} // namespace
