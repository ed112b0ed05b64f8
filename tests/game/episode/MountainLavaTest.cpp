// An episode 4 level drawn by its real scene and read back: where its map
// has lava, the board shows the moving lava layer glowing over the painted
// lava bed (drawn additively, so brighter and no bluer than the bed), not
// the water of the other episodes, which would cool it towards blue.

#include "tests/game/episode/ShippedLevelRig.h"
#include "tests/support/AtSourceRoot.h"
#include "tests/support/RenderWindow.h"
#include "tools/levelgen/GroundMap.h"
#include "tools/levelgen/GroundPainter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace k3test {
namespace {

constexpr int kOpenMask = 0xFF;

struct LavaRgb {
    int r, g, b;
};

LavaRgb FromFrame(uint32_t rgb)
{
    return { int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF) };
}

LavaRgb FromEngine(uint32_t word)
{
    return { int(word & 0xFF), int(word >> 8 & 0xFF), int(word >> 16 & 0xFF) };
}

TEST(MountainLava, AnEpisodeFourLevelShowsGlowingLavaWhereItsMapHasLava)
{
    AtSourceRoot root;
    const ShippedLevel shipped { "level31", 31 };
    GroundMap map;
    std::string problem;
    ASSERT_TRUE(map.Load("res/xml/levels/level31.ground", problem)) << problem;
    ASSERT_TRUE(map.ReadLook("res/xml/levels/level31.xml", problem)) << problem;
    ASSERT_EQ(map.Episode(), "EP04");
    const GroundPainter painter(map);
    struct : PictureSounds {
        void Play(const std::string&) override {}
    } silence;
    LevelRig rig;
    rig.SetUp();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    rig.Load(shipped);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // The rig's scene glows its lava at a token strength; the game's scene
    // takes the strength from the globals, as here.
    Vela::GlobalValues globals;
    globals.Load("res/xml/globals.xml");
    counted::ptr<LevelDescription> level(new LevelDescription());
    ASSERT_TRUE(level->LoadLevelFile(shipped.file));
    auto scene = std::make_unique<LevelScene>(globals.GetInteger("LAVA_ALPHA"), silence);
    scene->SetupLevel(rig.Board(), *level);
    rig.Board().AdoptScene(std::move(scene));
    const std::vector<uint32_t> frame = rig.Frame("level31_lava");
    int lavaCells = 0, notLava = 0;
    long brighter = 0;
    std::string notLavaCells;
    for (int row = 0; row < GroundMap::kRows; row++)
        for (int column = 0; column < GroundMap::kColumns; column++) {
            const int x = column * GroundPainter::kCell + 8, y = row * GroundPainter::kCell + 8;
            if (map.At(row, column) != '~' || int(painter.MaskPixel(x, y) & 0xFF) != kOpenMask)
                continue;
            const LavaRgb bed = FromEngine(painter.Pixel(x, y));
            const LavaRgb seen = FromFrame(frame.at(size_t(y) * kRigWidth + size_t(x)));
            lavaCells++;
            brighter += (seen.r + seen.g + seen.b) - (bed.r + bed.g + bed.b);
            // Molten: red over all, and no cooler than the bed under it.
            if (seen.r < seen.g + 40 || seen.r < seen.b + 100 || seen.b > bed.b + 8 || seen.r < bed.r - 2) {
                notLava++;
                notLavaCells += " (" + std::to_string(column) + ", " + std::to_string(row) + ")";
            }
        }
    ASSERT_GT(lavaCells, 100) << "the level's lava flow is in view";
    EXPECT_EQ(notLava, 0) << "of " << lavaCells << " lava cells, at columns and rows" << notLavaCells;
    EXPECT_GT(brighter / lavaCells, 10) << "the lava layer glows over its bed";
}

} // namespace
} // namespace k3test
