// The viewer's text chunks answered with one hit request per matching word, for terms a
// highlight file gave, seen from outside.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "support/HitRequest.h"
#include "support/MessageSequence.h"
#include "support/Records.h"

namespace {

struct HitEmission : EngineFixture {
    // Opens a highlight file without link holding these locations: the engine takes the
    // terms, makes its viewer and starts no display.
    void OpenTerms(const std::string& locations) {
        static int files = 0;
        const std::string path =
            WriteTempFile("terms-" + std::to_string(++files) + ".xml",
                          HighlightFileText("", "<HIGHLIGHT>" + locations + "</HIGHLIGHT>"));
        ASSERT_EQ(SendOpen(engine, path.c_str()), 1);
        ASSERT_NE(ViewerOf(engine), nullptr);
        viewerLog.Clear();
    }

    void SendChunk(const std::string& text, LONG baseOffset) {
        TextChunk chunk = {baseOffset, static_cast<DWORD>(text.size()), text.data()};
        EXPECT_EQ(Send(VWN_TEXT, 0, reinterpret_cast<LPARAM>(&chunk)), 0);
    }

    LRESULT SendEncoded(WPARAM codePage, const std::string& text, LONG baseOffset) {
        TextChunk chunk = {baseOffset, static_cast<DWORD>(text.size()), text.data()};
        return Send(VWN_TEXT_ENCODED, codePage, reinterpret_cast<LPARAM>(&chunk));
    }

    static std::vector<HitRequest> Hits() { return HitsIn(viewerLog); }

    // The go-to requests the engine posted, once they are dispatched.
    static std::vector<Received> Gotos() {
        hostkit::Drain();
        return viewerLog.Only(VWM_GOTO);
    }
};

TEST_F(HitEmission, OneHitRequestPerMatchingWordAtItsAbsoluteOffset) {
    OpenTerms("<LOCATION CONTENT=\"budget\"><LOCATION CONTENT=\"plan\">");
    SendChunk("the budget plan, budget.", 1000);
    std::vector<HitRequest> expected = {{6, 1004}, {4, 1011}, {6, 1017}};
    EXPECT_EQ(Hits(), expected);
    for (const Received& entry : viewerLog.Only(VWM_ADD_HIT)) {
        EXPECT_FALSE(entry.posted);
    }
}

TEST_F(HitEmission, OccurrencesAreCountedAcrossChunks) {
    OpenTerms("<LOCATION CONTENT=\"a\" INSTANCE=\"1\">"); // the second occurrence only
    SendChunk("a b", 0);
    EXPECT_TRUE(Hits().empty());
    SendChunk("b a a", 3);
    std::vector<HitRequest> expected = {{1, 5}};
    EXPECT_EQ(Hits(), expected);
}

TEST_F(HitEmission, NothingIsScannedForMissingOrEmptyChunks) {
    OpenTerms("<LOCATION CONTENT=\"x\">");
    Send(VEM_CONTROL, VEC_SHOW_FIRST_HIT);
    EXPECT_EQ(Send(VWN_TEXT, 0, 0), 0);
    TextChunk noText = {0, 5, nullptr};
    EXPECT_EQ(Send(VWN_TEXT, 0, reinterpret_cast<LPARAM>(&noText)), 0);
    SendChunk("", 0);
    EXPECT_TRUE(Hits().empty());
    EXPECT_TRUE(Gotos().empty()); // the first hit is still to come
    SendChunk("x", 9);
    const std::vector<Received> gotos = Gotos();
    ASSERT_TRUE(SequenceIs(gotos, {{VWM_GOTO, kPosted}}));
    const GotoRecord record = RecordOf<GotoRecord>(gotos[0]);
    EXPECT_EQ(record.offset, 9);
}

TEST_F(HitEmission, FirstHitIsPostedOnceAfterThatChunksHits) {
    OpenTerms("<LOCATION CONTENT=\"hit\">");
    Send(VEM_CONTROL, VEC_SHOW_FIRST_HIT);
    const std::string chunks[] = {"none here", "nor here", "a hit and hit", "nothing", "hit again"};
    LONG base = 0;
    for (const std::string& text : chunks) {
        SendChunk(text, base);
        base += static_cast<LONG>(text.size());
    }
    EXPECT_TRUE(viewerLog.Only(VWM_GOTO).empty()); // posted, not yet dispatched
    const std::vector<Received> gotos = Gotos();
    // Every hit went out before the go-to arrived.
    EXPECT_TRUE(SequenceIs(
        viewerLog.entries,
        {{VWM_ADD_HIT}, {VWM_ADD_HIT}, {VWM_ADD_HIT}, {VWM_GOTO, kWParam | kPosted, 0}}));
    ASSERT_TRUE(SequenceIs(gotos, {{VWM_GOTO, kWParam | kPosted, 0}}));
    const GotoRecord record = RecordOf<GotoRecord>(gotos[0]);
    EXPECT_EQ(record.reserved0, 0);
    EXPECT_EQ(record.reserved1, 0);
    EXPECT_EQ(record.offset, 17 + 2);
}

TEST_F(HitEmission, ChunksBeforeTheRequestDoNotUseUpTheFirstHit) {
    OpenTerms("<LOCATION CONTENT=\"hit\">");
    SendChunk("hit hit", 0);
    EXPECT_TRUE(Gotos().empty());
    Send(VEM_CONTROL, VEC_SHOW_FIRST_HIT);
    SendChunk("x hit", 100);
    const std::vector<Received> gotos = Gotos();
    ASSERT_TRUE(SequenceIs(gotos, {{VWM_GOTO, kPosted}}));
    const GotoRecord record = RecordOf<GotoRecord>(gotos[0]);
    EXPECT_EQ(record.offset, 102);
}

TEST_F(HitEmission, LongChunksKeepExactOffsets) {
    OpenTerms("<LOCATION CONTENT=\"far\">");
    std::string text(70000, ' ');
    text.replace(40000, 3, "far");
    text.replace(69997, 3, "far");
    SendChunk(text, 5);
    std::vector<HitRequest> expected = {{3, 40005}, {3, 70002}};
    EXPECT_EQ(Hits(), expected);
}

// The text of a chunk in the code page it names, split by character: the no-break space, the
// em dash and the curly quotes separate words in both.
TEST_F(HitEmission, EncodedChunksAreSplitByCharacterInTheirCodePage) {
    OpenTerms("<LOCATION CONTENT=\"budget\">"
              "<LOCATION CONTENT=\"\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1\">");
    struct Case {
        WPARAM codePage;
        std::string text;
        std::vector<HitRequest> hits;
    } cases[] = {
        {TQ_CODE_PAGE_UTF8,
         "budget\xC2\xA0plan \xE2\x80\x9C"
         "budget\xE2\x80\x9D",
         {{6, 100}, {6, 116}}},
        {TQ_CODE_PAGE_UTF8, "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1\xE2\x80\x94x", {{10, 100}}},
        {TQ_CODE_PAGE_1252,
         "\x93"
         "budget\x94 budget\x97 budget\x85",
         {{6, 101}, {6, 109}, {6, 117}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        viewerLog.Clear();
        EXPECT_EQ(SendEncoded(c.codePage, c.text, 100), 1);
        EXPECT_EQ(Hits(), c.hits);
    }
    // As plain text the same bytes keep the byte rules, under which they stick to the word.
    viewerLog.Clear();
    SendChunk(cases[0].text, 100);
    EXPECT_TRUE(Hits().empty());
}

// In UTF-8 chunks a term of the scripts written without spaces is found inside runs of them,
// and its INSTANCE numbers count every place it stands, in text order and across chunks;
// plain chunks keep the byte rules, under which only a whole word is the term.
TEST_F(HitEmission, UnspacedTermsAreFoundAndNumberedInsideRuns) {
    OpenTerms("<LOCATION CONTENT=\"予算\" INSTANCE=\"1\"><LOCATION CONTENT=\"予算\" INSTANCE=\"3\">"
              "<LOCATION CONTENT=\"予算\" INSTANCE=\"4\"><LOCATION CONTENT=\"東京\">");
    // Occurrences 0 at 12 and 1 at 21, then 2 at 30 and 3 at 40.
    EXPECT_EQ(SendEncoded(TQ_CODE_PAGE_UTF8, "東京都の予算は予算案", 0), 1);
    EXPECT_EQ(SendEncoded(TQ_CODE_PAGE_UTF8, "予算、X予算", 30), 1);
    // By bytes the first is another word, the second is occurrence 4, at 60.
    SendChunk("予算案 予算", 50);
    std::vector<HitRequest> expected = {{6, 0}, {6, 21}, {6, 40}, {6, 60}};
    EXPECT_EQ(Hits(), expected);
}

// Any other code page is answered 0 with nothing scanned: nothing counted, and the first hit
// still to come.
TEST_F(HitEmission, OtherCodePagesAreAnswered0AndNotScanned) {
    OpenTerms("<LOCATION CONTENT=x INSTANCE=0 >");
    Send(VEM_CONTROL, VEC_SHOW_FIRST_HIT);
    for (WPARAM codePage : {WPARAM(0), WPARAM(1200), WPARAM(1251), WPARAM(65000),
                            WPARAM(0x10000 + TQ_CODE_PAGE_UTF8)}) {
        SCOPED_TRACE(codePage);
        EXPECT_EQ(SendEncoded(codePage, "x x", 0), 0);
    }
    EXPECT_TRUE(Gotos().empty());
    EXPECT_EQ(SendEncoded(TQ_CODE_PAGE_UTF8, "x x", 4), 1);
    std::vector<HitRequest> expected = {{1, 4}};
    EXPECT_EQ(Hits(), expected);
    const std::vector<Received> gotos = Gotos();
    ASSERT_TRUE(SequenceIs(gotos, {{VWM_GOTO, kPosted}}));
    const GotoRecord record = RecordOf<GotoRecord>(gotos[0]);
    EXPECT_EQ(record.offset, 4);
}

// Encoded and plain chunks of one display share the occurrence counts and the first hit.
TEST_F(HitEmission, EncodedAndPlainChunksCountTogether) {
    OpenTerms("<LOCATION CONTENT=a INSTANCE=2 ><LOCATION CONTENT=b >");
    Send(VEM_CONTROL, VEC_SHOW_FIRST_HIT);
    TextChunk none = {0, 4, nullptr};
    EXPECT_EQ(Send(VWN_TEXT_ENCODED, TQ_CODE_PAGE_UTF8, 0), 1);
    EXPECT_EQ(Send(VWN_TEXT_ENCODED, TQ_CODE_PAGE_1252, reinterpret_cast<LPARAM>(&none)), 1);
    EXPECT_EQ(SendEncoded(TQ_CODE_PAGE_UTF8, "a", 0), 1);
    SendChunk(" a", 1);
    EXPECT_EQ(SendEncoded(TQ_CODE_PAGE_1252, " a b", 3), 1);
    std::vector<HitRequest> expected = {{1, 4}, {1, 6}};
    EXPECT_EQ(Hits(), expected);
    const std::vector<Received> gotos = Gotos();
    ASSERT_TRUE(SequenceIs(gotos, {{VWM_GOTO, kPosted}}));
    const GotoRecord record = RecordOf<GotoRecord>(gotos[0]);
    EXPECT_EQ(record.offset, 4);
}

// A viewer that answers each hit with more text must not disturb the hits being sent: that
// text goes unmarked, but its words still count, as the viewer handed them over.
TEST_F(HitEmission, AChunkHandedOverFromInsideAHitSendIsCountedNotMarked) {
    OpenTerms("<LOCATION CONTENT=\"dup\"><LOCATION CONTENT=\"num\" INSTANCE=\"6\">");
    viewerScript.chunkOnHit = "dup num num";
    SendChunk("dup num dup", 0); // "num" 0 here, 1 to 4 in the two chunks handed back
    std::vector<HitRequest> expected = {{3, 0}, {3, 8}};
    EXPECT_EQ(Hits(), expected);
    SendChunk("num num", 11); // 5 and 6, and the window goes on scanning afterwards
    expected.push_back({3, 15});
    EXPECT_EQ(Hits(), expected);
}

// A viewer that faults inside a hit request ends that chunk's hits; the fault is reported
// once and the chunks after it are marked as before.
TEST_F(HitEmission, AFaultInsideAHitRequestEndsOnlyThatChunksHits) {
    OpenTerms("<LOCATION CONTENT=\"x\">");
    viewerScript.onHit = [](HWND, int hit) {
        if (hit == 1) {
            RaiseAccessViolation();
        }
    };
    SendChunk("x x", 0);
    EXPECT_EQ(DrainAndCountFailures(), 1u);
    ExpectFailureReports(1);
    SendChunk(" x", 3);
    EXPECT_EQ(SendEncoded(TQ_CODE_PAGE_UTF8, " x", 5), 1);
    std::vector<HitRequest> expected = {{1, 0}, {1, 4}, {1, 6}};
    EXPECT_EQ(Hits(), expected);
}

// A fault in a message the viewer sends back from inside a hit request (a command the engine
// passes on to the viewer, which faults) is that message's own: the outer chunk still sends
// its remaining hits, and a chunk handed over afterwards from inside them is still counted,
// not marked.
TEST_F(HitEmission, AFaultNestedInsideAHitRequestLeavesTheOuterHitsGoing) {
    OpenTerms("<LOCATION CONTENT=\"dup\">");
    viewerScript.onHit = [](HWND engine, int hit) {
        if (hit == 1) {
            viewerScript.faultOnCommand = true;
            EXPECT_EQ(SendMessageA(engine, VEM_CMD_4502, 1, 0), 0);
            viewerScript.faultOnCommand = false;
        }
    };
    viewerScript.chunkOnHit = "dup";
    SendChunk("dup dup dup", 0);
    std::vector<HitRequest> expected = {{3, 0}, {3, 4}, {3, 8}};
    EXPECT_EQ(Hits(), expected);
    EXPECT_EQ(DrainAndCountFailures(), 1u);
    ExpectFailureReports(1);
    viewerScript.onHit = nullptr;
    viewerScript.chunkOnHit.clear();
    SendChunk("dup", 11);
    expected.push_back({3, 11});
    EXPECT_EQ(Hits(), expected);
}

} // namespace
