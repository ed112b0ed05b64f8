// Each shipped level as it opens, drawn by its real scene and read back:
// wherever nothing stands on it, the board shows the ground its map paints,
// so a road on screen is a road the workers walk. With K3_KEEP_READBACK set
// the frames are kept, with a contact sheet of every level's opening
// (tools/levelgen/contact-sheet makes it).

#include "tests/game/episode/ShippedLevelRig.h"
#include "tests/support/AtSourceRoot.h"
#include "tests/support/ContactSheet.h"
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

bool NearFog(LevelBoard& board, int row, int column)
{
    for (int r = std::max(0, row - 1); r <= std::min(GroundMap::kRows - 1, row + 1); r++)
        for (int c = std::max(0, column - 1); c <= std::min(GroundMap::kColumns - 1, column + 1); c++)
            if (board.IsCellFogged(r, c))
                return true;
    return false;
}

TEST(LevelOpening, EachLevelShowsTheGroundItsMapPaintsWhereNothingStands)
{
    AtSourceRoot root;
    std::vector<std::vector<uint32_t>> frames;
    std::vector<int> numbers;
    for (const ShippedLevel& shipped : ShippedLevels()) {
        numbers.push_back(shipped.index);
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
        frames.push_back(rig.Frame(shipped.file + "_opening"));
        const std::vector<uint32_t>& frame = frames.back();
        const std::vector<bool> covered = CoveredByItems(rig.Board());
        int seen = 0, wrong = 0, roads = 0;
        std::string wrongCells;
        for (int row = 0; row < GroundMap::kRows; row++)
            for (int column = 0; column < GroundMap::kColumns; column++) {
                // Water moves and haze or fire drifts over the fogged cells
                // and a cell beyond; the rest of the ground holds still.
                if (map.At(row, column) == '~' || covered[size_t(row * GroundMap::kColumns + column)]
                    || NearFog(rig.Board(), row, column))
                    continue;
                const int x = column * GroundPainter::kCell + 8, y = row * GroundPainter::kCell + 8;
                seen++;
                roads += map.At(row, column) == '=' ? 1 : 0;
                if (!GroundNear(frame.at(size_t(y + kGroundTop) * kRigWidth + size_t(x)), painter.Pixel(x, y), 8)) {
                    wrong++;
                    wrongCells += " (" + std::to_string(column) + ", " + std::to_string(row) + ")";
                }
            }
        EXPECT_GT(seen, 400) << "most of the ground is open to view";
        EXPECT_GT(roads, 20) << "roads among it";
        EXPECT_EQ(wrong, 0) << "of " << seen << " cells, at columns and rows" << wrongCells;
    }
    // Up to four at half size, two a row; more at a quarter, six a row.
    if (const char* keep = std::getenv("K3_KEEP_READBACK"))
        SaveContactSheet(frames, kRigWidth, kRigHeight, frames.size() <= 4 ? 2 : 6, frames.size() <= 4 ? 2 : 4, numbers,
                         (std::filesystem::path(keep) / "levels_opening_sheet.png").string());
}

} // namespace
} // namespace k3test
