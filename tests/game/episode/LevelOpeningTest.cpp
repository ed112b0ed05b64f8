// Each shipped level as the game opens it (its particle effects running, the
// head-up display's intro played), drawn by its real scene and read back:
// wherever nothing stands on it, the board shows the ground its map paints,
// each cell where the board places that cell's items, so a road on screen is
// a road the workers walk; a bridge's front rail stands over its item. With
// K3_KEEP_READBACK set the frames are kept, with a contact sheet of each
// episode's openings (tools/levelgen/contact-sheet makes them).

#include "game/board/scene/LevelScene.h"
#include "platform/particles/SprayTesting.h"
#include "tests/game/episode/ShippedLevelRig.h"
#include "tests/support/AtSourceRoot.h"
#include "tests/support/ContactSheet.h"
#include "tests/support/RenderWindow.h"
#include "tools/levelgen/BridgeRails.h"
#include "tools/levelgen/GroundMap.h"
#include "tools/levelgen/GroundPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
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

// A level's fog, acid haze or fire zones are drawn over its cells in
// particles that sway, swell and flicker past them: those cells and three
// around show the cover, not the ground.
void CoverFogAndItsSway(LevelBoard& board, std::vector<bool>& covered)
{
    const std::vector<int32_t>& fog = board.GetFogGrid();
    for (int row = 0; row < GroundMap::kRows; row++)
        for (int column = 0; column < GroundMap::kColumns; column++) {
            const size_t cell = size_t(row * GroundMap::kColumns + column);
            if (cell >= fog.size() || fog[cell] <= 0)
                continue;
            for (int r = std::max(0, row - 3); r <= std::min(GroundMap::kRows - 1, row + 3); r++)
                for (int c = std::max(0, column - 3); c <= std::min(GroundMap::kColumns - 1, column + 3); c++)
                    covered[size_t(r * GroundMap::kColumns + c)] = true;
        }
}

// The campaign an episode at a time: opening a level as the game does takes
// seconds, so each episode's levels are a test of their own, and a
// two-core machine opens two episodes side by side.
struct OpeningStretch {
    const char* name;
    int first;
    int last;
};

const OpeningStretch kOpeningStretches[] = {
    { "Episode1", 1, 10 }, { "Episode2", 11, 20 }, { "Episode3", 21, 30 }, { "Episode4", 31, 40 }, { "Bonus", 41, 99 },
};

class LevelOpeningGround : public ::testing::TestWithParam<OpeningStretch> {};

TEST_P(LevelOpeningGround, EachLevelShowsTheGroundItsMapPaintsWhereNothingStands)
{
    AtSourceRoot root;
    const OpeningStretch& stretch = GetParam();
    std::vector<std::vector<uint32_t>> frames;
    std::vector<int> numbers;
    for (const ShippedLevel& shipped : ShippedLevels()) {
        if (shipped.index < stretch.first || shipped.index > stretch.last)
            continue;
        numbers.push_back(shipped.index);
        SCOPED_TRACE(shipped.file);
        GroundMap map;
        std::string problem;
        ASSERT_TRUE(map.Load(std::string("res/xml/levels/") + shipped.file + ".ground", problem)) << problem;
        ASSERT_TRUE(map.ReadLook(std::string("res/xml/levels/") + shipped.file + ".xml", problem)) << problem;
        const GroundPainter painter(map);
        LevelRig rig;
        rig.OpenAsTheGame(shipped);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        frames.push_back(rig.Frame(shipped.file + "_opening"));
        const std::vector<uint32_t>& frame = frames.back();
        std::vector<bool> covered = CoveredByItems(rig.Board());
        CoverFogAndItsSway(rig.Board(), covered);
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
    ASSERT_FALSE(numbers.empty()) << "no level of " << stretch.name << " ships";
    // Up to four at half size, two a row; more at a quarter, six a row.
    if (const char* keep = std::getenv("K3_KEEP_READBACK"))
        SaveContactSheet(frames, kRigWidth, kRigHeight, frames.size() <= 4 ? 2 : 6, frames.size() <= 4 ? 2 : 4, numbers,
                         (std::filesystem::path(keep) / ("levels_opening_sheet_" + std::string(stretch.name) + ".png"))
                             .string());
}

INSTANTIATE_TEST_SUITE_P(Stretches, LevelOpeningGround, ::testing::ValuesIn(kOpeningStretches),
                         [](const ::testing::TestParamInfo<OpeningStretch>& info) { return std::string(info.param.name); });

// A level's fog grid has fogged cells.
bool HasFog(const LevelDescription& level)
{
    return std::any_of(level.fogRows.begin(), level.fogRows.end(),
                       [](const std::string& row) { return row.find_first_of("12") != std::string::npos; });
}

// How far a frame's pixel lies from the painted ground's, summed over the
// three channels.
int GroundDistance(uint32_t rgb, uint32_t engineWord)
{
    return std::abs(int(rgb >> 16 & 0xFF) - int(engineWord & 0xFF))
        + std::abs(int(rgb >> 8 & 0xFF) - int(engineWord >> 8 & 0xFF))
        + std::abs(int(rgb & 0xFF) - int(engineWord >> 16 & 0xFF));
}

// The lava episode's fog is burning fire zones, one particle-library effect
// per fogged cell, flaring up as the level starts. By the time the head-up
// display's intro has played, deep in the zones the frame is a field of
// fire over charred ground: nothing like the painted ground, warm (red over
// green over blue), uneven, with orange-red flames here and there, and the
// hundreds of effects side by side never add up to a pale, flat block.
TEST(LevelOpening, ALevelWithFireZonesShowsThemBurningAsItOpens)
{
    AtSourceRoot root;
    int levels = 0;
    for (const ShippedLevel& shipped : ShippedLevels()) {
        LevelDescription level;
        ASSERT_TRUE(level.LoadLevelFile(shipped.file));
        if (level.episodeSection != "EP04" || shipped.index == 43 || !HasFog(level))
            continue;
        levels++;
        SCOPED_TRACE(shipped.file);
        GroundMap map;
        std::string problem;
        ASSERT_TRUE(map.Load(std::string("res/xml/levels/") + shipped.file + ".ground", problem)) << problem;
        const GroundPainter painter(map);
        LevelRig rig;
        rig.OpenAsTheGame(shipped);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const std::vector<uint32_t> frame = rig.Frame(shipped.file + "_fire");
        const std::vector<int32_t>& fog = rig.Board().GetFogGrid();
        int pixels = 0, unlikeGround = 0, nearWhite = 0, fiery = 0;
        double sum = 0, sumOfSquares = 0, red = 0, green = 0, blue = 0;
        for (int row = 0; row < GroundMap::kRows; row++)
            for (int column = 0; column < GroundMap::kColumns; column++) {
                if (!DeepInFog(fog, row, column))
                    continue;
                for (int y = row * GroundPainter::kCell; y < (row + 1) * GroundPainter::kCell; y++)
                    for (int x = column * GroundPainter::kCell; x < (column + 1) * GroundPainter::kCell; x++) {
                        const uint32_t seen = frame.at(size_t(y) * kRigWidth + size_t(x));
                        const int r = int(seen >> 16 & 0xFF), g = int(seen >> 8 & 0xFF), b = int(seen & 0xFF);
                        pixels++;
                        sum += r + g + b;
                        sumOfSquares += double(r + g + b) * (r + g + b);
                        red += r, green += g, blue += b;
                        unlikeGround += GroundDistance(seen, painter.Pixel(x, y)) > 60 ? 1 : 0;
                        nearWhite += g > 200 && b > 170 ? 1 : 0;
                        fiery += r > 150 && r > g + 50 && g > b ? 1 : 0;
                    }
            }
        ASSERT_GT(pixels, 20 * 256) << "the fire zones cover a stretch of the board";
        const double mean = sum / pixels, spread = std::sqrt(sumOfSquares / pixels - mean * mean);
        std::printf("%s: mean light %.0f, spread %.1f, unlike the ground %d, near-white %d, fiery %d of %d\n",
                    shipped.file.c_str(), mean, spread, unlikeGround, nearWhite, fiery, pixels);
        EXPECT_GT(unlikeGround * 3, pixels * 2) << "the zones show fire and charred ground, not the ground";
        EXPECT_GT(red / pixels, green / pixels + 20) << "red over green";
        EXPECT_GT(green / pixels, blue / pixels) << "green over blue: warm";
        EXPECT_LT(nearWhite * 50, pixels) << "hardly any of it burns out to white or pale yellow";
        EXPECT_GT(spread, 40.0) << "flames over a dark bed, not one flat glow";
        EXPECT_GT(fiery * 10, pixels) << "orange-red flames show all over";
    }
    EXPECT_GT(levels, 0) << "no level of episode EP04 with fire zones ships";
}

// Every fogged cell of a lava level burns its own "FireZone" effect, which
// reads the file as it starts, as every effect does; the hundreds of copies
// of the largest zone shipped cost one parse of it, not one each.
TEST(LevelOpening, ALevelsFireZonesParseTheirEffectFileOnce)
{
    AtSourceRoot root;
    std::optional<ShippedLevel> largest;
    size_t mostCells = 0;
    for (const ShippedLevel& shipped : ShippedLevels()) {
        LevelDescription level;
        ASSERT_TRUE(level.LoadLevelFile(shipped.file));
        if (level.episodeSection != "EP04" || shipped.index == 43)
            continue;
        size_t cells = 0;
        for (const std::string& row : level.fogRows)
            cells += size_t(std::count(row.begin(), row.end(), '1') + std::count(row.begin(), row.end(), '2'));
        if (cells > mostCells) {
            mostCells = cells;
            largest = shipped;
        }
    }
    ASSERT_TRUE(largest) << "no level of episode EP04 with fire zones ships";
    SCOPED_TRACE(largest->file);
    platform::testing::SprayLoadCounter counter;
    LevelRig rig;
    rig.OpenAsTheGame(*largest);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const uint64_t read = counter.filesRead, parsed = counter.filesParsed;
    const size_t zones = dynamic_cast<LevelScene&>(rig.Board().GetScene()).GetFireZones().GetCount();
    std::printf("%s: %zu fire zones, %llu effect files read, %llu parsed\n", largest->file.c_str(), zones,
                static_cast<unsigned long long>(read), static_cast<unsigned long long>(parsed));
    ASSERT_GE(zones, 100u);
    EXPECT_GE(read, zones);
    // What is read besides the zones (the items' own effects) may each be
    // parsed; of the zones' reads, one.
    EXPECT_LE(parsed, read - zones + 1);
}

// A read-back pixel (0xRRGGBB) as an engine word (red in the low byte).
uint32_t Swapped(uint32_t rgb)
{
    return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
}

// The winter episode's water: on a level of episode "EP02" the board lays
// its moving water layer over the ground wherever the map has water (a
// faint layer, as the game draws it), so the bay shimmers and drifts while
// the land beside it holds still.
TEST(LevelOpening, AWinterLevelShowsTheMovingWaterWhereItsMapHasWater)
{
    AtSourceRoot root;
    for (const ShippedLevel& shipped : ShippedLevels()) {
        GroundMap map;
        std::string problem;
        ASSERT_TRUE(map.Load(std::string("res/xml/levels/") + shipped.file + ".ground", problem)) << problem;
        if (map.Episode() != "EP02")
            continue;
        SCOPED_TRACE(shipped.file);
        const GroundPainter painter(map);
        ASSERT_TRUE(painter.HasWater());
        LevelRig rig;
        rig.SetUp();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        rig.Load(shipped);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_TRUE(rig.Board().IsWaterEpisode());
        const std::vector<uint32_t> opening = rig.Frame(shipped.file + "_water");
        const std::vector<bool> covered = CoveredByItems(rig.Board());
        std::vector<std::pair<int, int>> water, land;
        for (int row = 0; row < GroundMap::kRows; row++)
            for (int column = 0; column < GroundMap::kColumns; column++) {
                if (covered[size_t(row * GroundMap::kColumns + column)])
                    continue;
                // Deep water only: the layer fades out over the shallows.
                const bool deep = map.At(row - 1, column) == '~' && map.At(row + 1, column) == '~'
                    && map.At(row, column - 1) == '~' && map.At(row, column + 1) == '~';
                const int x = column * GroundPainter::kCell + 8, y = row * GroundPainter::kCell + 8;
                if (deep)
                    water.push_back({ x, y });
                else if (map.At(row, column) != '~')
                    land.push_back({ x, y });
            }
        ASSERT_GT(water.size(), 40u) << "a bay of open water to see";
        auto meanDistance = [&](const std::vector<std::pair<int, int>>& cells, const std::vector<uint32_t>& frame) {
            long sum = 0;
            for (const auto& [x, y] : cells)
                sum += GroundDistance(frame.at(size_t(y) * kRigWidth + size_t(x)), painter.Pixel(x, y));
            return double(sum) / double(cells.size());
        };
        const double overWater = meanDistance(water, opening), overLand = meanDistance(land, opening);
        std::printf("%s: off the painted ground by %.1f over water, %.1f over land\n", shipped.file.c_str(),
                    overWater, overLand);
        EXPECT_GT(overWater, overLand + 4.0) << "the water layer lies over the water";
        rig.Play(shipped);
        const std::vector<uint32_t> later = rig.Frame(shipped.file + "_water_later");
        int moved = 0;
        for (const auto& [x, y] : water) {
            const size_t at = size_t(y) * kRigWidth + size_t(x);
            moved += GroundNear(later.at(at), Swapped(opening.at(at)), 1) ? 0 : 1;
        }
        EXPECT_GT(moved * 2, int(water.size())) << moved << " of " << water.size() << " water cells moved";
        return;
    }
    FAIL() << "no shipped level of the winter episode";
}

} // namespace
} // namespace k3test
