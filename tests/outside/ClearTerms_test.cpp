// VEC_CLEAR_TERMS: a window that drops its terms between opens marks only the later ones;
// without it the terms of every open stay, as they always did.
#include <windows.h>

#include <string>
#include <vector>

#include "support/OpenFixture.h"

namespace {

using ClearTerms = OpenFixture;

// The words start at 0, 6, 11 and 17, which is where the offsets in the expected hits below come
// from.
const char kDocument[] = "alpha beta alpha beta";

LRESULT SendClear(HWND window) {
    return SendMessageA(window, VEM_CONTROL, VEC_CLEAR_TERMS, 0);
}

TEST_F(ClearTerms, OnlyTheTermsOfOpensAfterTheClearAreMarked) {
    const std::string first = WriteTempFile(
        "alpha.hl", HighlightFileText("doc.txt", "<HIGHLIGHT><LOCATION CONTENT=\"alpha\">"
                                                 "</HIGHLIGHT>"));
    const std::string second = WriteTempFile(
        "beta.hl", HighlightFileText("doc.txt", "<HIGHLIGHT><LOCATION CONTENT=\"beta\" "
                                                "INSTANCE=\"1\"></HIGHLIGHT>"));
    // "alpha" has no INSTANCE, so it is marked at 0 and 11. INSTANCE 1 counts from zero, so only
    // the second "beta", at 17, is marked and the one at 6 is not.
    const std::vector<HitRequest> both = {{5, 0}, {5, 11}, {4, 17}};
    const std::vector<HitRequest> betaAlone = {{4, 17}};
    // Each round makes its own window, so terms kept in the first round cannot reach the second.
    for (bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "cleared between the opens" : "kept, as without the command");
        HWND window = CreateEngineWindow(host, &record);
        viewerScript.document = kDocument;
        ASSERT_EQ(SendOpen(window, first.c_str()), 1);
        ASSERT_TRUE(WaitForDisplay());
        if (clear) {
            EXPECT_EQ(SendClear(window), 1);
        }
        // Drops the first display's hits, so that Hits() below holds the second display's alone.
        viewerLog.Clear();
        ASSERT_EQ(SendOpen(window, second.c_str()), 1);
        ASSERT_TRUE(WaitForDisplay());
        EXPECT_EQ(Hits(), clear ? betaAlone : both);
        DestroyWindow(window);
    }
}

TEST_F(ClearTerms, RefusedWhileHitsAreSentAndHarmlessWithoutTerms) {
    EXPECT_EQ(SendClear(engine), 1); // nothing opened yet
    const std::string path = WriteTempFile(
        "alpha.hl", HighlightFileText("doc.txt", "<HIGHLIGHT><LOCATION CONTENT=\"alpha\">"
                                                 "</HIGHLIGHT>"));
    std::vector<LRESULT> answers;
    viewerScript.document = kDocument;
    // Asks for the clear from inside each hit request, while the engine is still sending the
    // chunk's hits. With two "alpha" words that gives two answers, both expected to be 0.
    viewerScript.onHit = [&answers](HWND window, int) { answers.push_back(SendClear(window)); };
    ASSERT_EQ(SendOpen(engine, path.c_str()), 1);
    ASSERT_TRUE(WaitForDisplay());
    // The chunk's hits all arrive: the list being sent was not pulled away.
    EXPECT_EQ(Hits(), (std::vector<HitRequest>{{5, 0}, {5, 11}}));
    EXPECT_EQ(answers, (std::vector<LRESULT>{0, 0}));
    viewerScript.onHit = nullptr;
    // The refusal lasts only while hits are being sent: the same window accepts the command once
    // the display is over.
    EXPECT_EQ(SendClear(engine), 1);
}

} // namespace
