// Each shipped level as it opens, drawn by its real scene and read back:
// wherever nothing stands on it, the board shows the ground its map paints,
// each cell where the board places that cell's items, so a road on screen is
// a road the workers walk; a bridge's front rail stands over its item. With K3_KEEP_READBACK set
// the frames are kept, with a contact sheet of the four openings
// (tools/levelgen/contact-sheet makes it).

#include "tests/game/episode/ShippedLevelRig.h"
#include "tests/support/AtSourceRoot.h"
#include "tests/support/RenderWindow.h"
#include "tools/levelgen/BridgeRails.h"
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

bool GroundNear(uint32_t rgb, uint32_t engineWord, int tolerance)
{
    const int red = int(engineWord & 0xFF), green = int(engineWord >> 8 & 0xFF), blue = int(engineWord >> 16 & 0xFF);
    return std::abs(int(rgb >> 16 & 0xFF) - red) <= tolerance && std::abs(int(rgb >> 8 & 0xFF) - green) <= tolerance
        && std::abs(int(rgb & 0xFF) - blue) <= tolerance;
}

// The cells an item, its picture or its marks (a roof, a flag, a help
// arrow, the idle workers' faces) may cover: its own, two around, and five
// above, where pictures stand up from their ground.
std::vector<bool> CoveredByItems(LevelBoard& board)
{
    std::vector<bool> covered(size_t(GroundMap::kRows * GroundMap::kColumns), false);
    for (const LevelBoard::ItemPtr& item : board.GetItems()) {
        const NCell anchor = item->GetAnchorCell();
        std::vector<TileOffset> tiles = item->GetTiles();
        if (tiles.empty())
            tiles.push_back({});
        for (const TileOffset& tile : tiles)
            for (int row = anchor.row + tile.row - 5; row <= anchor.row + tile.row + 2; row++)
                for (int column = anchor.column + tile.column - 2; column <= anchor.column + tile.column + 2; column++)
                    if (row >= 0 && column >= 0 && row < GroundMap::kRows && column < GroundMap::kColumns)
                        covered[size_t(row * GroundMap::kColumns + column)] = true;
    }
    return covered;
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
        const std::vector<bool> covered = CoveredByItems(rig.Board());
        int seen = 0, wrong = 0, roads = 0;
        std::string wrongCells;
        for (int row = 0; row < GroundMap::kRows; row++)
            for (int column = 0; column < GroundMap::kColumns; column++) {
                // Water moves; the rest of the ground holds still.
                if (GroundMap::IsWaterKind(map.At(row, column)) || covered[size_t(row * GroundMap::kColumns + column)])
                    continue;
                const int x = column * GroundPainter::kCell + 8, y = row * GroundPainter::kCell + 8;
                seen++;
                roads += map.At(row, column) == '=' ? 1 : 0;
                if (!GroundNear(frame.at(size_t(y) * kRigWidth + size_t(x)), painter.Pixel(x, y), 8)) {
                    wrong++;
                    wrongCells += " (" + std::to_string(column) + ", " + std::to_string(row) + ")";
                }
            }
        // Each bridge's front rail is the over-image's, drawn over the bridge
        // item's own picture (whose rail is of other browns).
        const BridgeRails rails(map);
        int railPixels = 0, railsShown = 0;
        for (const BridgeRails::Bridge& bridge : rails.Bridges())
            for (int y = bridge.row * GroundPainter::kCell; y < (bridge.row + 1) * GroundPainter::kCell; y++)
                for (int x = bridge.firstColumn * GroundPainter::kCell; x < (bridge.lastColumn + 1) * GroundPainter::kCell; x++)
                    if (const uint32_t rail = rails.Pixel(x, y); rail >> 24) {
                        railPixels++;
                        railsShown += GroundNear(frame.at(size_t(y) * kRigWidth + size_t(x)), rail, 4) ? 1 : 0;
                    }
        EXPECT_EQ(railsShown, railPixels) << "the bridges' rails over their items";
        EXPECT_GT(seen, 400) << "most of the ground is open to view";
        EXPECT_GT(roads, 20) << "roads among it";
        EXPECT_EQ(wrong, 0) << "of " << seen << " cells, at columns and rows" << wrongCells;
    }
    if (const char* keep = std::getenv("K3_KEEP_READBACK"))
        KeepContactSheet(frames, keep);
}

} // namespace
} // namespace k3test
