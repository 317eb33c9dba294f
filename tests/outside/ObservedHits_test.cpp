// The reference viewer through the engine: RVF_OBSERVE_HITS lets a hit sink see every hit
// while the viewer keeps marking them, and RVN_CURRENT_HIT says which hit is current.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/TempFiles.h"
#include "support/ViewerReport.h"

namespace {

// Adds the RVN_CURRENT_HIT notices to the report its base collects. The host's answer fills
// notices, while displays and hits come through the settings built on the same object.
struct Observed : ViewerReport {
    std::vector<RvCurrentHitNotice> notices;
};

using ObservedHits = ReferenceEngineFixture;

TEST_F(ObservedHits, TheSinkSeesEachHitAndTheViewerStillMarksThem) {
    Observed seen;
    hostkit::HostBehaviour behaviour;
    // The lambda holds seen by reference and stays with the host for both rounds, so seen must
    // outlive observingHost.
    behaviour.answer = [&seen](const hostkit::HostMessage& message, LRESULT*) {
        if (message.message == WM_NOTIFY &&
            reinterpret_cast<const NMHDR*>(message.lParam)->code == RVN_CURRENT_HIT) {
            // Read as the larger record only once the code in its NMHDR has matched, and copied,
            // since the sender's record need not outlast the message.
            seen.notices.push_back(*reinterpret_cast<const RvCurrentHitNotice*>(message.lParam));
        }
        return false;
    };
    HWND observingHost = hostkit::CreateHostWindow(behaviour);
    ASSERT_NE(observingHost, nullptr);
    const std::string document = WriteTempFile("observed.txt", "alpha beta alpha beta alpha");
    const std::string path = WriteTempFile(
        "observed.hl", HighlightFileText(HrefFor(document), "<HIGHLIGHT><LOCATION "
                                                            "CONTENT=\"alpha\"></HIGHLIGHT>"));
    for (bool observe : {false, true}) {
        SCOPED_TRACE(observe ? "observing" : "taking the hits, as before");
        // Emptied by assignment rather than declared anew in the loop, because the host's lambda
        // keeps referring to this one object.
        seen = Observed();
        HostCreateRecord observingRecord;
        HWND window = CreateReferenceEngine(
            observingHost, viewerClass, ReportingSettings(&seen, observe ? RVF_OBSERVE_HITS : 0),
            &observingRecord);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(SendMessageA(window, VEM_CONTROL, VEC_SHOW_FIRST_HIT, 0), 1);
        ASSERT_EQ(hostkit::OpenHighlightFile(window, path.c_str()), 1);
        hostkit::PumpUntil([&seen] { return !seen.displays.empty(); }, 5000);
        hostkit::Drain();
        EXPECT_EQ(seen.displays, std::vector<LRESULT>{1});
        // Each alpha is 5 bytes long and each "alpha beta " takes 11, hence 0, 11 and 22. The list
        // is the same in both rounds: observing changes what the viewer marks, not what the sink
        // gets.
        EXPECT_EQ(seen.hits, (std::vector<std::pair<LONG, DWORD>>{{0, 5}, {11, 5}, {22, 5}}));
#ifdef _WIN32
        // Only the painted viewer keeps a current hit and counts what it marks.
        const LRESULT marked = SendMessageA(window, VEM_CMD_4703, RVC_HIT_COUNT, 0);
        EXPECT_EQ(marked, observe ? 3 : 0);
        if (observe) {
            EXPECT_EQ(SendMessageA(window, VEM_CMD_4703, RVC_NEXT_HIT, 0), 2);
            // Must hold before front() and back(), which are undefined on an empty vector.
            ASSERT_FALSE(seen.notices.empty());
            const RvCurrentHitNotice& first = seen.notices.front(); // the engine's VWM_GOTO
            EXPECT_EQ(first.size, sizeof(RvCurrentHitNotice));
            EXPECT_EQ(first.header.hwndFrom, window);
            EXPECT_EQ(first.hit, 1);
            EXPECT_EQ(first.hitCount, 3);
            EXPECT_EQ(first.offset, 0);
            // The step to the next hit answered 2, and its notice names the same hit: the second
            // alpha, at offset 11.
            const RvCurrentHitNotice& last = seen.notices.back();
            EXPECT_EQ(last.hit, 2);
            EXPECT_EQ(last.offset, 11);
        }
#endif
        DestroyWindow(window);
        hostkit::Drain();
    }
    DestroyWindow(observingHost);
}

} // namespace
