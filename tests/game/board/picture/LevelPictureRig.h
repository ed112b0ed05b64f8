#pragma once

// Level 2 as authored (the meadow with its pond), with a patch of fog, an
// over-image and the cell tiles added, played on a board with its real
// scene and items, drawn by one back end into a 1024 x 714 game window and
// read back.

#include "game/board/board/LevelBoard.h"
#include "tests/support/MediaRig.h"
#include "tests/support/BoardFakes.h"
#include "tests/game/board/picture/PictureRig.h"
#include "tests/support/DrawnScreen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LevelScene;
class LevelBoardWorld;

namespace k3test {

constexpr int kBoardWidth = 1024;
constexpr int kBoardHeight = 714;

class LevelPicture : public ::testing::TestWithParam<int> {
protected:
    // A box of the frame: left, top, width, height.
    struct Box {
        int x, y, width, height;
    };

    LevelPicture();
    ~LevelPicture() override;
    void SetUp() override;
    void TearDown() override;

    // Draws the board and reads the presented frame back as 0xRRGGBB
    // (K3_KEEP_READBACK=<folder> keeps it as <back end>_<name>.png).
    std::vector<uint32_t> Frame(const std::string& name);
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y)
    {
        return frame.at(size_t(y) * kBoardWidth + size_t(x));
    }
    static int Blue(uint32_t rgb) { return int(rgb & 0xFF); }
    // A spot of the meadow that a shaken snapshot of the pond covers.
    static constexpr int kGhostX = 800, kGhostY = 485;
    // Pixels of the box that differ between two frames by more than the
    // tolerance in some channel.
    static int Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, Box box, int tolerance = 6);
    // Steps the board's clock and ticks it (at most 200 ms a tick).
    void Run(int ms);

    DrawnScreen screen;
    TestHost media;
    std::unique_ptr<ContentFolder> content;
    RecordedSounds sounds;
    RecordingHost boardHost;
    std::unique_ptr<LevelBoardWorld> world;
    std::unique_ptr<LevelBoard> board;
    LevelScene* scene = nullptr;
    FakeUnits* units = nullptr;
    uint32_t now = 1000;
};

} // namespace k3test
