// The go-to request of the first hit points at the instance's own record.
#include <windows.h>

#include <cstring>
#include <string>

#include "support/EngineFixture.h"
#include "support/EngineInsides.h"
#include "support/MessageSequence.h"

namespace {

using HitEmissionInside = Inspecting<EngineFixture>;

TEST_F(HitEmissionInside, TheGotoRecordIsTheInstancesOwnAndStaysZeroUntilAsked) {
    AttachViewer();
    Instance()->dictionary.AddTerm("hit", -1);
    TextChunk before = {0, 7, "hit hit"};
    Send(VWN_TEXT, 0, reinterpret_cast<LPARAM>(&before));
    hostkit::Drain();
    const GotoRecord zero = {};
    EXPECT_EQ(memcmp(&Instance()->gotoRecord, &zero, sizeof zero), 0);

    Send(VEM_CONTROL, VEC_SHOW_FIRST_HIT);
    TextChunk after = {100, 5, "x hit"};
    Send(VWN_TEXT, 0, reinterpret_cast<LPARAM>(&after));
    hostkit::Drain();
    EXPECT_TRUE(SequenceIs(
        viewerLog.Only(VWM_GOTO),
        {{VWM_GOTO, kLParam | kPosted, 0, reinterpret_cast<LPARAM>(&Instance()->gotoRecord)}}));
    EXPECT_EQ(Instance()->gotoRecord.offset, 102);
    EXPECT_EQ(Instance()->firstHitSent, 1);
}

} // namespace
