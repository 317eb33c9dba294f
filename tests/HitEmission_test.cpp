/*
 * Feeds text to the engine window in VWN_TEXT messages and checks what it sends on to its viewer:
 * a VWM_ADD_HIT for a matching word and one posted VWM_GOTO for the first hit. A test fills the
 * instance's dictionary, sends chunks with the offset at which each begins, and reads the messages
 * back from viewerLog. Posted messages reach that log only once PumpOnce has dispatched them, so a
 * test that looks for a go-to drains the queue first. The last test puts in a viewer of its own
 * that sends text back during a hit.
 */
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/EngineFixture.h"

namespace {

struct Hit {
    WPARAM length;
    LPARAM offset;
    bool operator==(const Hit& other) const {
        return length == other.length && offset == other.offset;
    }
};

struct HitEmission : EngineFixture {
    void SetUp() override {
        EngineFixture::SetUp();
        AttachViewer();
    }

    void SendChunk(const std::string& text, LONG baseOffset) {
        TextChunk chunk = {baseOffset, static_cast<DWORD>(text.size()), text.data()};
        EXPECT_EQ(Send(VWN_TEXT, 0, reinterpret_cast<LPARAM>(&chunk)), 0);
    }

    std::vector<Hit> Hits() const {
        std::vector<Hit> hits;
        // wParam holds the word's length and lParam its offset, the order in which Hit declares
        // its fields.
        for (const Received& entry : viewerLog.Only(VWM_ADD_HIT))
            hits.push_back({entry.wParam, entry.lParam});
        return hits;
    }
};

TEST_F(HitEmission, OneHitRequestPerMatchingWordAtItsAbsoluteOffset) {
    Instance()->dictionary.AddTerm("budget", -1);
    Instance()->dictionary.AddTerm("plan", -1);
    SendChunk("the budget plan, budget.", 1000);
    // The chunk begins at 1000 and "budget" at its index 4, hence 1004; the comma and the full
    // stop are not part of a word, so the last hit is still 6 long.
    std::vector<Hit> expected = {{6, 1004}, {4, 1011}, {6, 1017}};
    EXPECT_EQ(Hits(), expected);
    for (const Received& entry : viewerLog.Only(VWM_ADD_HIT))
        EXPECT_FALSE(entry.posted);
}

TEST_F(HitEmission, OccurrencesAreCountedAcrossChunks) {
    Instance()->dictionary.AddTerm("a", 1); // the second occurrence only
    SendChunk("a b", 0);
    EXPECT_TRUE(Hits().empty());
    SendChunk("b a a", 3);
    // Occurrences count from 0: the first chunk holds number 0, and the second, based at 3, holds
    // number 1 at index 2, which gives 5; number 2 at offset 7 stays unmarked.
    std::vector<Hit> expected = {{1, 5}};
    EXPECT_EQ(Hits(), expected);
}

TEST_F(HitEmission, NothingIsScannedForMissingOrEmptyChunks) {
    Instance()->dictionary.AddTerm("x", -1);
    // The request is made before the unusable chunks, so firstHitSent shows that they leave it for
    // the first real hit.
    Send(VEM_CONTROL, VEC_SHOW_FIRST_HIT);
    EXPECT_EQ(Send(VWN_TEXT, 0, 0), 0);
    TextChunk noText = {0, 5, nullptr};
    EXPECT_EQ(Send(VWN_TEXT, 0, reinterpret_cast<LPARAM>(&noText)), 0);
    SendChunk("", 0);
    EXPECT_TRUE(Hits().empty());
    EXPECT_EQ(Instance()->firstHitSent, 0);
    SendChunk("x", 9);
    EXPECT_EQ(Instance()->firstHitSent, 1);
}

TEST_F(HitEmission, FirstHitIsPostedOnceAfterThatChunksHits) {
    Instance()->dictionary.AddTerm("hit", -1);
    Send(VEM_CONTROL, VEC_SHOW_FIRST_HIT);
    const std::string chunks[] = {"none here", "nor here", "a hit and hit", "nothing", "hit again"};
    LONG base = 0;
    for (const std::string& text : chunks) {
        SendChunk(text, base);
        base += static_cast<LONG>(text.size());
    }
    EXPECT_TRUE(viewerLog.Only(VWM_GOTO).empty()); // posted, not yet dispatched
    while (PumpOnce()) {
    }
    auto gotos = viewerLog.Only(VWM_GOTO);
    ASSERT_EQ(gotos.size(), 1u);
    EXPECT_TRUE(gotos[0].posted);
    EXPECT_EQ(gotos[0].wParam, 0u);
    EXPECT_EQ(gotos[0].lParam, reinterpret_cast<LPARAM>(&Instance()->gotoRecord));
    GotoRecord record;
    memcpy(&record, gotos[0].record.data(), sizeof record);
    EXPECT_EQ(record.reserved0, 0);
    EXPECT_EQ(record.reserved1, 0);
    // The first two chunks are 9 and 8 bytes long, so the third starts at 17, and its first "hit"
    // stands at index 2.
    EXPECT_EQ(record.offset, 17 + 2);
    // Every hit went out before the go-to arrived.
    size_t gotoIndex = 0;
    for (size_t i = 0; i < viewerLog.entries.size(); ++i)
        if (viewerLog.entries[i].message == VWM_GOTO)
            gotoIndex = i;
    EXPECT_EQ(viewerLog.Only(VWM_ADD_HIT).size(), 3u);
    EXPECT_EQ(gotoIndex, viewerLog.entries.size() - 1);
}

TEST_F(HitEmission, WithoutShowFirstHitTheGotoRecordStaysZero) {
    Instance()->dictionary.AddTerm("hit", -1);
    SendChunk("hit hit", 0);
    while (PumpOnce()) {
    }
    EXPECT_TRUE(viewerLog.Only(VWM_GOTO).empty());
    const GotoRecord zero = {};
    EXPECT_EQ(memcmp(&Instance()->gotoRecord, &zero, sizeof zero), 0);
    // Chunks handled before the host asked do not use the request up.
    Send(VEM_CONTROL, VEC_SHOW_FIRST_HIT);
    SendChunk("x hit", 100);
    while (PumpOnce()) {
    }
    ASSERT_EQ(viewerLog.Only(VWM_GOTO).size(), 1u);
    EXPECT_EQ(Instance()->gotoRecord.offset, 102);
}

TEST_F(HitEmission, LongChunksKeepExactOffsets) {
    Instance()->dictionary.AddTerm("far", -1);
    std::string text(70000, ' ');
    text.replace(40000, 3, "far");
    text.replace(69997, 3, "far");
    SendChunk(text, 5);
    // Past 65535 a 16-bit position would wrap. The second word also ends with the chunk's last
    // byte: 69997 + 5 = 70002.
    std::vector<Hit> expected = {{3, 40005}, {3, 70002}};
    EXPECT_EQ(Hits(), expected);
}

int reentrantHits = 0;

LRESULT CALLBACK ReentrantViewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == VWM_ADD_HIT) {
        ++reentrantHits;
        static const char more[] = "dup dup dup dup";
        TextChunk chunk = {500, sizeof more - 1, more};
        SendMessageA(GetParent(window), VWN_TEXT, 0, reinterpret_cast<LPARAM>(&chunk));
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(HitEmission, AChunkHandedOverFromInsideAHitSendIsDropped) {
    // A viewer that answers each hit with more text must not disturb the hits being sent.
    reentrantHits = 0;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = ReentrantViewerProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "tqReentrantViewer";
    RegisterClassA(&windowClass);
    HWND viewer = CreateWindowExA(0, "tqReentrantViewer", nullptr, WS_CHILD, 0, 0, 10, 10, engine,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    DestroyWindow(Instance()->viewerWindow);
    Instance()->viewerWindow = viewer;
    Instance()->dictionary.AddTerm("dup", -1);
    SendChunk("dup x dup", 0);
    // Only the two words of the outer chunk count; scanning the nested text would call the
    // viewer's procedure again for each of its four.
    EXPECT_EQ(reentrantHits, 2);
    SendChunk("dup", 9); // and the window goes on scanning afterwards
    EXPECT_EQ(reentrantHits, 3);
}

} // namespace
