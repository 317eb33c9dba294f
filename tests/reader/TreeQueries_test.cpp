// Tree queries: the worked example's answers, document order, exact names, numbers, absence.
#include "base/Memory.h"
#include "reader/HighlightDocument.h"
#include "support/Fixtures.h"
#include "support/ReaderTree.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Parses small highlight files, taken from a fixture, a string or a scratch file, and compares the
// document's answers with expected values. Null answers become a fixed text, so they can be
// compared as strings and joined into one. The later tests go below the document to its elements,
// where items can be reached by position or by following the list, and check that both ways agree,
// even when memory is refused during the parse. Pointers into a tree are used only while the
// parsed file that gave them is alive.
std::string Text(const char* value) {
    return value ? value : "(null)";
}

TEST(TreeQueriesWorkedExample, EveryAnswer) {
    auto parsed = ParsedFile::FromPath(FixturePath("worked-example.xml"));
    const HighlightDocument& doc = parsed->Doc();
    ASSERT_EQ(parsed->answer, 1);
    EXPECT_STREQ(doc.GetLinkHref(), "file:///c:/docs/report.txt");
    EXPECT_STREQ(doc.GetLinkTitle(), "Quarterly report");
    EXPECT_STREQ(doc.GetContentType(), "text/plain");
    EXPECT_STREQ(doc.GetMetaContent("bytes"), "10240");
    EXPECT_EQ(doc.GetByteCount(), 10240);
    EXPECT_EQ(doc.GetStartOffset(), 0);
    // A meta that is absent gives null as text, while the number asked for above comes out as 0.
    // Callers who must tell "absent" from "written as 0" need the text.
    EXPECT_EQ(doc.GetMetaContent("OFFSET"), nullptr);
    EXPECT_EQ(doc.GetHighlightCount(), 2);

    EXPECT_EQ(doc.GetLocationCount(0), 2);
    EXPECT_STREQ(doc.GetLocationContent(0, 0), "budget");
    EXPECT_EQ(doc.GetLocationInstance(0, 0), 1);
    EXPECT_STREQ(doc.GetLocationContent(0, 1), "budget");
    EXPECT_EQ(doc.GetLocationInstance(0, 1), 3);

    EXPECT_EQ(doc.GetLocationCount(1), 1);
    EXPECT_STREQ(doc.GetLocationContent(1, 0), "forecast");
    EXPECT_EQ(doc.GetLocationInstance(1, 0), -1);

    // Index 2 is one past the two highlights: the count is 0, the instance -1 and the content
    // null.
    EXPECT_EQ(doc.GetLocationCount(2), 0);
    EXPECT_EQ(doc.GetLocationInstance(2, 0), -1);
    EXPECT_EQ(doc.GetLocationContent(2, 0), nullptr);
}

// A highlight index and a location index, in the 16-bit type the queries take, so the table can
// reach both ends of its range.
struct IndexCase {
    int16_t h, l;
};

TEST(TreeQueriesWorkedExample, IndexesOutsideTheListsFindNothing) {
    auto parsed = ParsedFile::FromPath(FixturePath("worked-example.xml"));
    const HighlightDocument& doc = parsed->Doc();
    // Highlight 0 has two locations and highlight 1 has one, so {0, 2} and {1, 1} are the first
    // positions past each list. The rest are negative or at the limits of int16_t.
    const IndexCase cases[] = {{-1, 0},    {0, -1},    {0, 2},      {1, 1},  {-32768, 0},
                               {0, 32767}, {32767, 0}, {0, -32768}, {2, -1}, {1, -32768}};
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "h " << c.h << " l " << c.l);
        EXPECT_EQ(doc.GetLocationContent(c.h, c.l), nullptr);
        EXPECT_EQ(doc.GetLocationInstance(c.h, c.l), -1);
        // A pair such as {0, -1} names a real highlight with a bad location, so its count is not 0
        // and is left out of this check.
        if (c.h < 0 || c.h > 1) {
            EXPECT_EQ(doc.GetLocationCount(c.h), 0);
        }
    }
}

// One head and the five answers expected from it. A null answer is written as "(null)", the text
// that Text gives for it.
struct AnswerCase {
    const char* name;
    std::string file;
    std::string href, title, contentType;
    int32_t bytes, offset;
};

// Link attributes are each looked up on their own, from the last link back: with HREF=a TITLE=x
// followed by HREF=b, the address is b and the title still x. Metas differ: the last one of a name
// decides alone, so one without CONTENT hides an earlier value. Numbers keep their low 32 bits, so
// 4294967306, which is 2^32 + 10, reads as 10.
TEST(TreeQueriesHead, LinkAndMetaAnswers) {
    const AnswerCase cases[] = {
        {"no head", "<XML><BODY></BODY>", "(null)", "(null)", "(null)", 0, 0},
        {"later link wins", "<HEAD><LINK HREF=a TITLE=x ><LINK HREF=b ></HEAD>", "b", "x", "(null)",
         0, 0},
        {"a later link without HREF falls back", "<HEAD><LINK HREF=a ><LINK TITLE=t ></HEAD>", "a",
         "t", "(null)", 0, 0},
        {"last HREF written in one link", "<HEAD><LINK HREF=a HREF=b ></HEAD>", "b", "(null)",
         "(null)", 0, 0},
        {"lower-case tag is not found", "<HEAD><link HREF=a ></HEAD>", "(null)", "(null)", "(null)",
         0, 0},
        {"lower-case attribute is not found", "<HEAD><LINK href=a ></HEAD>", "(null)", "(null)",
         "(null)", 0, 0},
        {"meta name with case ignored", "<HEAD><META NAME=content-type CONTENT=text/html ></HEAD>",
         "(null)", "(null)", "text/html", 0, 0},
        {"meta CONTENT attribute name is exact",
         "<HEAD><META NAME=CONTENT-TYPE content=text/html ></HEAD>", "(null)", "(null)", "(null)",
         0, 0},
        {"last meta of a name wins even without CONTENT",
         "<HEAD><META NAME=BYTES CONTENT=5 ><META NAME=BYTES ></HEAD>", "(null)", "(null)",
         "(null)", 0, 0},
        {"numbers stop at the first non-digit",
         "<HEAD><META NAME=BYTES CONTENT=12abc ><META NAME=OFFSET CONTENT=\" \t-7x\" ></HEAD>",
         "(null)", "(null)", "(null)", 12, -7},
        {"no digits give 0", "<HEAD><META NAME=BYTES CONTENT=abc ><META NAME=OFFSET CONTENT=+ >",
         "(null)", "(null)", "(null)", 0, 0},
        {"numbers wrap at 32 bits",
         "<HEAD><META NAME=BYTES CONTENT=4294967306 ><META NAME=OFFSET CONTENT=2147483648 >",
         "(null)", "(null)", "(null)", 10, INT32_MIN},
        {"a link item in the body is not the link", "<BODY><LINK HREF=a ></BODY>", "(null)",
         "(null)", "(null)", 0, 0},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the case wrote its own opening tag. The others get it put in front.
        std::string file = c.file.rfind("<XML>", 0) == 0 ? c.file : "<XML>" + c.file;
        auto parsed = ParsedFile::FromText(file);
        const HighlightDocument& doc = parsed->Doc();
        EXPECT_EQ(Text(doc.GetLinkHref()), c.href);
        EXPECT_EQ(Text(doc.GetLinkTitle()), c.title);
        EXPECT_EQ(Text(doc.GetContentType()), c.contentType);
        EXPECT_EQ(doc.GetByteCount(), c.bytes);
        EXPECT_EQ(doc.GetStartOffset(), c.offset);
    }
}

// An INSTANCE value as it stands in the file, and the number the query must give for it.
struct InstanceCase {
    const char* written; // null: no INSTANCE attribute
    int32_t instance;
};

// Numbers read as atoi reads them, but none past an occurrence number's range is wrapped into
// it: those, and any below -1, mark nothing.
TEST(TreeQueriesLocations, InstanceConversion) {
    const int32_t none = InstanceMarksNothing;
    // The large values are chosen for what cutting them would give: 65535 would become -1 in 16
    // bits, and 4294967297 would become 1 in 32 bits. Either would mark real occurrences, so both
    // must come out as the value that marks nothing. 32767 is the largest number kept, and text
    // without digits reads as 0.
    const InstanceCase cases[] = {
        {nullptr, -1},
        {"", -1},
        {"0", 0},
        {"abc", 0},
        {"-1", -1},
        {"-0", 0},
        {"2", 2},
        {"32767", 32767},
        {"032767", 32767},
        {" +12x", 12},
        {"\"\"", -1},
        {"65535", none},
        {"70000", none},
        {"32768", none},
        {"-2", none},
        {"-65537", none},
        {"-32768", none},
        {"4294967297", none},
        {"99999999999", none},
        {"4294967295", none},
        {"-4294967297", none},
    };
    for (const InstanceCase& c : cases) {
        SCOPED_TRACE(Text(c.written));
        // Null leaves the attribute out, while an empty string writes INSTANCE= with nothing after
        // it. Both must answer -1.
        std::string attribute = c.written ? std::string(" INSTANCE=") + c.written : "";
        auto parsed = ParsedFile::FromText("<XML><BODY><HIGHLIGHT><LOCATION CONTENT=t" + attribute +
                                           " ></HIGHLIGHT></BODY>");
        EXPECT_EQ(parsed->Doc().GetLocationInstance(0, 0), c.instance);
        // The content must be found whatever the number was, so an unusable INSTANCE does not
        // remove the location.
        EXPECT_STREQ(parsed->Doc().GetLocationContent(0, 0), "t");
    }
}

// A position counts items of every kind, so the FIELD and the lower-case location take places 1
// and 3 yet answer null and -1. The location between the two highlights belongs to the body and
// does not shift the highlight indexes.
TEST(TreeQueriesLocations, IndexesCountEveryItemInFileOrder) {
    auto parsed =
        ParsedFile::FromText("<XML><BODY>"
                             "<HIGHLIGHT><LOCATION CONTENT=a INSTANCE=1>"
                             "<FIELD CONTENT=f INSTANCE=9>"
                             "<LOCATION CONTENT=b INSTANCE=2>"
                             "<location CONTENT=c INSTANCE=3></HIGHLIGHT>"
                             "<LOCATION CONTENT=inbody >"
                             "<HIGHLIGHT><LOCATION content=d Content=e CONTENT=g ></HIGHLIGHT>"
                             "</BODY>");
    const HighlightDocument& doc = parsed->Doc();
    ASSERT_EQ(doc.GetHighlightCount(), 2);
    EXPECT_EQ(doc.GetLocationCount(0), 4) << "the FIELD counts";
    const char* contents[] = {"a", nullptr, "b", nullptr};
    const int32_t instances[] = {1, -1, 2, -1};
    for (int16_t l = 0; l < 4; ++l) {
        SCOPED_TRACE(l);
        EXPECT_EQ(Text(doc.GetLocationContent(0, l)), Text(contents[l]));
        EXPECT_EQ(doc.GetLocationInstance(0, l), instances[l]);
    }
    EXPECT_STREQ(doc.GetLocationContent(1, 0), "g") << "attribute names compared exactly";
}

// Positions on a node run against file order: the item or attribute written last is at 0. The META
// is written first and so is item 1, and its NAME, also written first, is attribute 1. The
// document's location queries, in contrast, count in file order.
TEST(TreeQueriesNodes, AttributeAndItemPositions) {
    auto parsed = ParsedFile::FromText("<XML><HEAD><META NAME=a CONTENT=b ><LINK HREF=h ></HEAD>");
    const TagElement* head = parsed->Doc().head;
    ASSERT_NE(head, nullptr);
    ASSERT_EQ(head->itemCount, 2);
    EXPECT_STREQ(head->ItemAt(0)->name, "<LINK");
    EXPECT_STREQ(head->ItemAt(1)->name, "<META");
    EXPECT_EQ(head->ItemAt(2), nullptr);
    EXPECT_EQ(head->ItemAt(-1), nullptr);
    EXPECT_EQ(head->ChildAt(0), nullptr);

    const TagNode* meta = head->ItemAt(1);
    const char* name = nullptr;
    const char* value = nullptr;
    EXPECT_EQ(meta->GetAttributeAt(0, &name, &value), 1);
    EXPECT_STREQ(name, "CONTENT");
    EXPECT_STREQ(value, "b");
    // The META has two attributes, so 2 is the first position past them. The return value, not the
    // two pointers, tells whether anything was found.
    EXPECT_EQ(meta->GetAttributeAt(2, &name, &value), 0);
    EXPECT_EQ(meta->GetAttributeAt(-1, &name, &value), 0);
    EXPECT_STREQ(meta->AttributeAt(1)->name, "NAME");

    // The last argument is an item position, or -1 to search the whole list. With a position, the
    // item there must have the given tag: position 0 holds the LINK, so asking it for a META finds
    // nothing.
    EXPECT_STREQ(head->FindAttribute("<META", "NAME", 1), "a");
    EXPECT_EQ(head->FindAttribute("<LINK", "NAME", 1), nullptr) << "the tag must match";
    EXPECT_EQ(head->FindAttribute("<META", "NAME", 0), nullptr);
    EXPECT_STREQ(head->FindAttribute("<LINK", "HREF", 0), "h");
    EXPECT_STREQ(head->FindAttribute("<META", "CONTENT", -1), "b");
    EXPECT_EQ(head->FindAttribute("<META", "HREF", -1), nullptr);
}

// The direct index answers exactly what the list walks answer.
TEST(TreeQueriesIndex, WalksAnswerTheSameWithoutTheIndex) {
    std::string file = "<XML><HEAD><LINK HREF=h ><META NAME=BYTES CONTENT=3 ></HEAD><BODY>";
    for (int h = 0; h < 40; ++h) {
        file += "<HIGHLIGHT>";
        // Each LOCATION is followed by a FIELD, so a highlight holds 0 to 20 items: highlight 10
        // has ten pairs, highlight 11 none. Lists of many lengths are compared this way, empty
        // ones included.
        for (int l = 0; l < h % 11; ++l) {
            file += "<LOCATION CONTENT=t" + std::to_string(h) + "_" + std::to_string(l) +
                    " INSTANCE=" + std::to_string(l) + " ><FIELD >";
        }
        file += "</HIGHLIGHT>";
    }
    file += "<LOCATION CONTENT=x ></BODY>";
    ScratchFile scratch(file);

    // Joins all answers into one string. Both loops start at -1 and run up to the count itself, so
    // the positions just outside each list are compared too.
    auto answers = [](const HighlightDocument& doc) {
        std::string all = Text(doc.GetLinkHref()) + std::to_string(doc.GetByteCount());
        for (int16_t h = -1; h <= doc.GetHighlightCount(); ++h) {
            for (int16_t l = -1; l <= doc.GetLocationCount(h); ++l) {
                all += "|" + Text(doc.GetLocationContent(h, l)) +
                       std::to_string(doc.GetLocationInstance(h, l));
            }
        }
        return all;
    };
    // The same file is parsed twice because dropping the indexes changes a tree, and the other
    // must keep its own for comparison.
    auto indexed = ParsedFile::FromPath(scratch.Path());
    auto walked = ParsedFile::FromPath(scratch.Path());
    ASSERT_NE(walked->Doc().head, nullptr);
    ASSERT_NE(walked->Doc().body, nullptr);
    walked->document->head->DropIndexes();
    walked->document->body->DropIndexes();
    EXPECT_EQ(DescribeTree(walked->Doc()), DescribeTree(indexed->Doc()));
    EXPECT_EQ(answers(walked->Doc()), answers(indexed->Doc()));
}

// An index array that cannot grow is dropped: the element then answers by walking its list,
// whichever growth was refused.
TEST(TreeQueriesIndex, ARefusedIndexArrayLeavesTheWalks) {
    std::string file = "<XML><BODY>";
    for (int h = 0; h < 20; ++h) {
        file += "<HIGHLIGHT>";
        for (int l = 0; l < 20; ++l) {
            file += "<LOCATION CONTENT=t" + std::to_string(h) + "_" + std::to_string(l) + " >";
        }
        file += "</HIGHLIGHT>";
    }
    file += "</BODY>";
    ScratchFile scratch(file);
    MemFaultReset();
    // One undisturbed parse, started right after the count was reset, tells how many allocations
    // there are to refuse. The loop below then fails each of them in turn.
    const long allocations = [&] {
        auto counted = ParsedFile::FromPath(scratch.Path());
        return MemAllocCount();
    }();
    for (long failAt = 1; failAt <= allocations; ++failAt) {
        SCOPED_TRACE(testing::Message() << "fail at " << failAt);
        MemFaultSet({failAt, false});
        auto parsed = ParsedFile::FromPath(scratch.Path());
        // Cleared before the queries, so that the refusal falls on the parse alone.
        MemFaultReset();
        const HighlightDocument& doc = parsed->Doc();
        // This refusal cost the body itself, so there are no lists to compare.
        if (!doc.body) {
            continue;
        }
        const TagElement& body = *doc.body;
        int16_t position = 0;
        // A refusal may also leave the tree shorter than the file, so positions are checked
        // against the linked lists actually built, not against 20 by 20. That holds whether an
        // index or a walk gives the answer.
        for (const TagElement* child = body.children; child; child = child->nextChild) {
            ASSERT_EQ(body.ChildAt(position++), child);
            int16_t itemPosition = 0;
            for (const TagNode* item = child->items; item; item = item->nextItem) {
                ASSERT_EQ(child->ItemAt(itemPosition++), item);
            }
            EXPECT_EQ(child->ItemAt(itemPosition), nullptr);
        }
        EXPECT_EQ(body.ChildAt(position), nullptr);
    }
}

} // namespace
