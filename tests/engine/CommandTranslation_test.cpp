// What the translated host commands keep in the instance record.
#include <windows.h>

#include <cstring>

#include "support/EngineFixture.h"
#include "support/EngineInsides.h"
#include "support/MessageSequence.h"

namespace {

using CommandTranslationInside = Inspecting<EngineFixture>;

const LRESULT kViewer = 7; // what the scripted viewer answers to a translated command

TEST_F(CommandTranslationInside, WithoutViewerTheLocalEffectsHappen) {
    BYTE block[TQ_VIEWER_BLOCK_SIZE];
    for (size_t i = 0; i < sizeof block; ++i) {
        block[i] = static_cast<BYTE>(i);
    }
    EXPECT_EQ(Send(VEM_CMD_4507, 2, reinterpret_cast<LPARAM>(block)), 0);
    EXPECT_EQ(memcmp(Instance()->viewerBlock, block, sizeof block), 0);

    HighlightStyle style = {RGB(9, 9, 9), RGB(1, 1, 1), {7}};
    EXPECT_EQ(Send(VEM_SET_HIGHLIGHT_STYLE, 0, reinterpret_cast<LPARAM>(&style)), 1);
    EXPECT_EQ(memcmp(&Instance()->highlightStyle, &style, sizeof style), 0);
    EXPECT_EQ(DrainAndCountFailures(), 0u);
}

TEST_F(CommandTranslationInside, ViewerBlockIsCopiedBeforeTheCommandIsPassedOn) {
    AttachViewer();
    BYTE block[TQ_VIEWER_BLOCK_SIZE];
    memset(block, 0xAB, sizeof block);
    EXPECT_EQ(Send(VEM_CMD_4507, 2, reinterpret_cast<LPARAM>(block)), kViewer);
    EXPECT_EQ(Instance()->viewerBlock[503], 0xAB);
    EXPECT_TRUE(SequenceIs(viewerLog.Only(VWM_CMD_4007),
                           {{VWM_CMD_4007, kParameters, 4, reinterpret_cast<LPARAM>(block)}}));
}

TEST_F(CommandTranslationInside, ShowFirstHitAnswersOneEveryTime) {
    EXPECT_EQ(Send(VEM_CONTROL, VEC_SHOW_FIRST_HIT), 1);
    EXPECT_EQ(Send(VEM_CONTROL, VEC_SHOW_FIRST_HIT), 1);
    EXPECT_EQ(Instance()->showFirstHit, 1);
    EXPECT_EQ(Send(VEM_CONTROL, VEC_OPEN, 0), 0);
}

} // namespace
