// Each shipped level as it opens, drawn by its real scene and read back:
// wherever nothing stands on it, the board shows the ground its map paints,
// so a road on screen is a road the workers walk. With K3_KEEP_READBACK set
// the frames are kept, with a contact sheet of the four openings
// (tools/levelgen/contact-sheet makes it).

#include "tests/game/episode/ShippedLevelRig.h"
#include "tests/support/AtSourceRoot.h"
#include "tests/support/RenderWindow.h"
#include "tools/levelgen/GroundMap.h"
#include "tools/levelgen/GroundPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace k3test {
namespace {

// The board's picture starts 10 pixels down the 714-pixel board.
constexpr int kGroundTop = 10;

bool GroundNear(uint32_t rgb, uint32_t engineWord, int tolerance)
{
    const int red = int(engineWord & 0xFF), green = int(engineWord >> 8 & 0xFF), blue = int(engineWord >> 16 & 0xFF);
    return std::abs(int(rgb >> 16 & 0xFF) - red) <= tolerance && std::abs(int(rgb >> 8 & 0xFF) - green) <= tolerance
        && std::abs(int(rgb & 0xFF) - blue) <= tolerance;
}

// No item stands on the cell or near enough for its picture to hang over it.
bool OpenToView(LevelBoard& board, int row, int column)
{
    for (int r = row - 2; r <= row + 2; r++)
        for (int c = column - 2; c <= column + 2; c++)
            if (r >= 0 && c >= 0 && r < GroundMap::kRows && c < GroundMap::kColumns && board.GetItemAt(r, c).IsValid())
                return false;
    return true;
}

// Four frames side by side at half size, two rows of two.
void KeepContactSheet(const std::vector<std::vector<uint32_t>>& frames, const std::string& folder)
{
    const int half = kRigWidth / 2, halfHeight = kRigHeight / 2;
    std::vector<uint32_t> sheet(size_t(kRigWidth) * size_t(halfHeight * 2), 0);
    for (size_t i = 0; i < frames.size() && i < 4; i++)
        for (int y = 0; y < halfHeight; y++)
            for (int x = 0; x < half; x++) {
                const int left = int(i % 2) * half, top = int(i / 2) * halfHeight;
                sheet[size_t(top + y) * size_t(kRigWidth) + size_t(left + x)] =
                    frames[i][size_t(y * 2) * size_t(kRigWidth) + size_t(x * 2)];
            }
    SavePng(sheet, kRigWidth, halfHeight * 2, (std::filesystem::path(folder) / "levels_opening_sheet.png").string());
}

TEST(LevelOpening, EachLevelShowsTheGroundItsMapPaintsWhereNothingStands)
{
    AtSourceRoot root;
    std::vector<std::vector<uint32_t>> frames;
    for (const ShippedLevel& shipped : kShippedLevels) {
        SCOPED_TRACE(shipped.file);
        GroundMap map;
        std::string problem;
        ASSERT_TRUE(map.Load(std::string("res/xml/levels/") + shipped.file + ".ground", problem)) << problem;
        const GroundPainter painter(map);
        LevelRig rig;
        rig.SetUp();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        rig.Load(shipped);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        frames.push_back(rig.Frame(std::string(shipped.file) + "_opening"));
        const std::vector<uint32_t>& frame = frames.back();
        int seen = 0, wrong = 0, roads = 0;
        for (int row = 0; row < GroundMap::kRows; row++)
            for (int column = 0; column < GroundMap::kColumns; column++) {
                // Water moves; the rest of the ground holds still.
                if (map.At(row, column) == '~' || !OpenToView(rig.Board(), row, column))
                    continue;
                const int x = column * GroundPainter::kCell + 8, y = row * GroundPainter::kCell + 8;
                seen++;
                roads += map.At(row, column) == '=' ? 1 : 0;
                wrong += GroundNear(frame.at(size_t(y + kGroundTop) * kRigWidth + size_t(x)), painter.Pixel(x, y), 8)
                    ? 0
                    : 1;
            }
        EXPECT_GT(seen, 400) << "most of the ground is open to view";
        EXPECT_GT(roads, 20) << "roads among it";
        EXPECT_EQ(wrong, 0) << "of " << seen << " cells";
    }
    if (const char* keep = std::getenv("K3_KEEP_READBACK"))
        KeepContactSheet(frames, keep);
}

} // namespace
} // namespace k3test
