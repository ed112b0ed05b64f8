#include "engine/window/KWindow.h"
#include "platform/d3d/D3DTesting.h"
#include "tests/game/board/picture/LevelPictureRig.h"
#include "tests/support/DrawingRig.h"

namespace k3test {

// Only the software device can be made to lose itself in a test.
TEST_P(LevelPicture, ALostDeviceTakesTheSnapshotAgain)
{
    auto loseDevice = [this] {
        platform::testing::loseD3DDevice(1);
        screen.get()->flipBackBuffer(false);
        screen.get()->flipBackBuffer(false);
    };
    const std::vector<uint32_t> still = Frame("relost_before");
    loseDevice();
    EXPECT_EQ(Changed(Frame("relost_tiles"), still, {0, 0, kBoardWidth, kBoardHeight}, 3), 0)
        << "the tile overlay is rendered again";
    board->StartEarthquake(3.0f);
    loseDevice();
    // The lost target's content is gone: only a new snapshot shows the pond.
    const std::vector<uint32_t> frame = Frame("quake_relost");
    EXPECT_GT(Blue(At(frame, kGhostX, kGhostY)), Blue(At(still, kGhostX, kGhostY)) + 30);
}

INSTANTIATE_TEST_SUITE_P(Software, LevelPicture, ::testing::Values(kRendererDirect3D9), BackEndName);

} // namespace k3test
