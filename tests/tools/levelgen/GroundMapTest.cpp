// The level ground maps: what they accept, the passabilities they give, the
// ground their painter shows for each kind and the level-file block the
// generator writes, and the over-image (forest canopy, bridge rails) with
// its entry.

#include "tools/levelgen/BridgeRails.h"
#include "tools/levelgen/CanopyPainter.h"
#include "tools/levelgen/GroundMap.h"
#include "tools/levelgen/GroundOverPainter.h"
#include "tools/levelgen/GroundPainter.h"
#include "tools/levelgen/OverImageBlock.h"
#include "tools/levelgen/PassabilityBlock.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A map of `fill` with the rows given laid over its top-left corner.
std::string GroundText(char fill, const std::vector<std::string>& top = {})
{
    std::string text = "# a comment line\n";
    for (int row = 0; row < GroundMap::kRows; row++) {
        std::string line(GroundMap::kColumns, fill);
        if (size_t(row) < top.size())
            line.replace(0, top[size_t(row)].size(), top[size_t(row)]);
        text += line + "\n";
    }
    return text;
}

struct Rgb {
    int r, g, b;
};

Rgb PixelOf(const GroundPainter& painter, int column, int row)
{
    const uint32_t word = painter.Pixel(column * GroundPainter::kCell + 8, row * GroundPainter::kCell + 8);
    return { int(word & 0xFF), int(word >> 8 & 0xFF), int(word >> 16 & 0xFF) };
}

TEST(GroundMap, RefusesWhatIsNotAWholeMapSayingWhere)
{
    const struct {
        std::string text;
        const char* problem;
    } cases[] = {
        { GroundText('T').replace(17, 1, ""), "line 2: 63 cells, not 64" },
        { GroundText('T', { "..X" }), "line 2: unknown ground 'X' in column 2" },
        { GroundText('T') + std::string(64, 'T') + "\n", "45 rows, not 44" },
        { "", "0 rows, not 44" },
    };
    for (const auto& c : cases) {
        GroundMap map;
        std::string problem;
        EXPECT_FALSE(map.Parse(c.text, problem));
        EXPECT_EQ(problem, c.problem);
    }
    GroundMap missing;
    std::string problem;
    EXPECT_FALSE(missing.Load("no/such/level.ground", problem));
    EXPECT_EQ(problem, "cannot be read");
}

TEST(GroundMap, RoadsAndOpenGroundAreWalkableTheRestIsBlocked)
{
    GroundMap map;
    std::string problem;
    ASSERT_TRUE(map.Parse(GroundText('T', { "T.=TR~^T" }), problem)) << problem;
    EXPECT_EQ(map.PassabilityRow(0), "0110000" + std::string(57, '0'));
    EXPECT_EQ(map.BlockedCount(), GroundMap::kRows * GroundMap::kColumns - 2);
    // Off the map reads as its nearest cell.
    EXPECT_EQ(map.At(-3, 2), '=');
    EXPECT_EQ(map.At(0, 99), 'T');
}

TEST(GroundPainter, EachGroundReadsAsWhatItIs)
{
    // Blocks of three cells by three, so each middle cell has no edge.
    const std::string kinds = ".=TR~^";
    std::vector<std::string> top(3, "");
    for (char kind : kinds)
        for (std::string& line : top)
            line += std::string(3, kind);
    GroundMap map;
    std::string problem;
    ASSERT_TRUE(map.Parse(GroundText('T', top), problem)) << problem;
    const GroundPainter painter(map);
    const Rgb grass = PixelOf(painter, 1, 1), road = PixelOf(painter, 4, 1), forest = PixelOf(painter, 7, 1);
    const Rgb rock = PixelOf(painter, 10, 1), water = PixelOf(painter, 13, 1), cliff = PixelOf(painter, 16, 1);
    EXPECT_TRUE(grass.g > grass.r + 40 && grass.g > grass.b + 40 && grass.g > 120) << "green grass";
    EXPECT_TRUE(road.r > 160 && road.r > road.g && road.g > road.b + 20) << "sandy road";
    EXPECT_TRUE(forest.g > forest.r + 20 && forest.g < grass.g) << "darker green canopy";
    EXPECT_TRUE(std::abs(rock.r - rock.b) < 30 && std::abs(rock.g - rock.b) < 30 && rock.r > 80) << "grey rock";
    EXPECT_TRUE(water.b > water.r + 60 && water.b > water.g) << "blue water";
    EXPECT_TRUE(cliff.r > cliff.g && cliff.g > cliff.b && cliff.r < road.r) << "brown cliff";

    // A road's edge against the grass is darker than its middle, and the
    // water mask is open over water only.
    const uint32_t edge = painter.Pixel(3 * GroundPainter::kCell, GroundPainter::kCell + 8);
    EXPECT_LT(int(edge & 0xFF), road.r - 40);
    EXPECT_EQ(painter.MaskPixel(13 * GroundPainter::kCell + 8, GroundPainter::kCell + 8), 0xFFFFFFFFu);
    EXPECT_EQ(painter.MaskPixel(4 * GroundPainter::kCell + 8, GroundPainter::kCell + 8), 0xFF000000u);
    EXPECT_TRUE(painter.HasWater());
}

Rgb At(const GroundPainter& painter, int x, int y)
{
    const uint32_t word = painter.Pixel(x, y);
    return { int(word & 0xFF), int(word >> 8 & 0xFF), int(word >> 16 & 0xFF) };
}

bool IsWaterBlue(Rgb c)
{
    return c.b > c.r + 40;
}

// A meadow with a lone pond cell at row 2, column 2, and a lake (rows 6 to
// 12, columns 2 to 12) with a one-cell inlet jutting up at column 6, row 5.
std::string PondsText()
{
    std::vector<std::string> top(13, std::string(16, '.'));
    top[2][2] = '~';
    top[5][6] = '~';
    for (int row = 6; row <= 12; row++)
        top[size_t(row)].replace(2, 11, std::string(11, '~'));
    return GroundText('.', top);
}

// Water shows inside a rounded outline drawn within its cells: a lone cell
// is a round pool with bank in its corners, a cell jutting out of a lake
// ends in a round bump, a straight shore keeps its cell's middle as water,
// and the walkable cells beside stay ground, with the water mask open only
// where the picture shows water.
TEST(GroundPainter, WaterHasARoundedOutlineInsideItsCells)
{
    GroundMap map;
    std::string problem;
    ASSERT_TRUE(map.Parse(PondsText(), problem)) << problem;
    const GroundPainter painter(map);
    const int cell = GroundPainter::kCell;
    auto water = [&](int column, int row, int dx, int dy) {
        return IsWaterBlue(At(painter, column * cell + dx, row * cell + dy));
    };
    const struct {
        const char* what;
        int column, row, dx, dy;
        bool water;
    } cases[] = {
        { "the pool's middle", 2, 2, 8, 8, true },
        { "the pool's top-left corner", 2, 2, 1, 1, false },
        { "the pool's top-right corner", 2, 2, 14, 1, false },
        { "the pool's bottom-left corner", 2, 2, 1, 14, false },
        { "the pool's bottom-right corner", 2, 2, 14, 14, false },
        { "the bump's open side", 6, 5, 8, 13, true },
        { "the bump's far edge", 6, 5, 8, 2, false },
        { "the bump's far corner", 6, 5, 2, 3, false },
        { "a straight shore's middle", 9, 6, 8, 8, true },
        { "a straight shore, near its edge", 9, 6, 8, 5, true },
        { "the lake's corner", 2, 6, 2, 2, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(water(c.column, c.row, c.dx, c.dy), c.water) << c.what;

    int walkableBlue = 0, maskedNotBlue = 0, waterPixels = 0;
    for (int y = 0; y < 14 * cell; y++)
        for (int x = 0; x < 16 * cell; x++) {
            const bool blue = IsWaterBlue(At(painter, x, y));
            const bool masked = (painter.MaskPixel(x, y) & 0xFF) != 0;
            walkableBlue += map.IsWalkable(y / cell, x / cell) && (blue || masked);
            maskedNotBlue += masked && !blue;
            waterPixels += blue;
        }
    EXPECT_EQ(walkableBlue, 0) << "water or mask over walkable cells";
    EXPECT_EQ(maskedNotBlue, 0) << "the mask opens where the picture shows no water";
    EXPECT_GT(waterPixels, (7 * 11 + 1) * cell * cell * 3 / 4) << "the water cells are mostly water";
}

// Lava shows the same outline, with a dark crust on its bank and a glowing
// rim where the lava meets it.
TEST(GroundPainter, LavaHasACrustAndAGlowingRim)
{
    GroundMap map;
    std::string problem;
    ASSERT_TRUE(map.Parse(PondsText(), problem)) << problem;
    map.SetLook("EP04", 31);
    const GroundPainter painter(map);
    const int cell = GroundPainter::kCell, y = 2 * cell + 8;
    int x = 2 * cell;
    while (x < 3 * cell && At(painter, x, y).r <= 150)
        x++;
    ASSERT_GT(x, 2 * cell) << "bank before the lava";
    ASSERT_LT(x, 2 * cell + 8) << "lava in the pool's middle";
    const Rgb crust = At(painter, x - 1, y), rim = At(painter, x, y);
    EXPECT_LT(crust.r + crust.g + crust.b, 200) << "a dark crust";
    EXPECT_TRUE(rim.r > 230 && rim.g > 150) << "a glowing yellow rim " << rim.r << "," << rim.g << "," << rim.b;
}

// The mountain look is the game's lava rule: episode "EP04", or level 41
// in any episode. It paints stone, gravel, pines, basalt and a glowing lava
// bed where the meadow look paints grass, sand, leaves, rock and water.
TEST(GroundPainter, TheLavaLevelsArePaintedAsMountains)
{
    const std::string kinds = ".=TR~^";
    std::vector<std::string> top(3, "");
    for (char kind : kinds)
        for (std::string& line : top)
            line += std::string(3, kind);
    const struct {
        const char* episode;
        int level;
        bool mountains;
    } cases[] = { { "EP01", 1, false }, { "EP04", 31, true }, { "EP04", 40, true }, { "EP01", 41, true },
                  { "EP01", 42, false }, { "", 0, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.episode) + " level " + std::to_string(c.level));
        GroundMap map;
        std::string problem;
        ASSERT_TRUE(map.Parse(GroundText('T', top), problem)) << problem;
        map.SetLook(c.episode, c.level);
        const GroundPainter painter(map);
        const Rgb open = PixelOf(painter, 1, 1), road = PixelOf(painter, 4, 1), forest = PixelOf(painter, 7, 1);
        const Rgb rock = PixelOf(painter, 10, 1), lava = PixelOf(painter, 13, 1);
        if (!c.mountains) {
            EXPECT_TRUE(open.g > open.r + 40) << "green grass";
            EXPECT_TRUE(lava.b > lava.r + 60) << "blue water";
            continue;
        }
        EXPECT_TRUE(open.r > open.g && open.g > open.b && open.r - open.b < 60) << "grey-brown scree";
        EXPECT_TRUE(road.r > open.r && road.r - road.b < 40) << "pale gravel";
        EXPECT_TRUE(forest.g > forest.r + 20 && forest.b > forest.r) << "blue-green pines";
        EXPECT_TRUE(rock.r < 110 && rock.r < open.r - 30) << "dark basalt";
        EXPECT_TRUE(lava.r > 160 && lava.r > lava.g + 40 && lava.b < 80) << "glowing lava";
        EXPECT_EQ(painter.MaskPixel(13 * GroundPainter::kCell + 8, GroundPainter::kCell + 8), 0xFFFFFFFFu);
    }
}

// The level file beside a map names its episode; the winter one ("EP02")
// turns the same map's ground to snow, trodden snow, snowy firs and colder
// water, and another episode keeps the meadow's colours.
TEST(GroundPainter, AWinterLevelsGroundIsSnowAndIceFromTheSameMap)
{
    const std::string kinds = ".=TR~";
    std::vector<std::string> top(3, "");
    for (char kind : kinds)
        for (std::string& line : top)
            line += std::string(3, kind);
    k3test::TempDir folder;
    k3test::writeTextFile(folder.file("level11.ground"), GroundText('T', top));
    k3test::writeTextFile(folder.file("level11.xml"), R"(<root><settings episode_section="EP02"/></root>)");
    k3test::writeTextFile(folder.file("level05.ground"), GroundText('T', top));
    k3test::writeTextFile(folder.file("level05.xml"), R"(<root><settings episode_section="EP01"/></root>)");
    GroundMap winter, meadow;
    std::string problem;
    ASSERT_TRUE(winter.Load(folder.file("level11.ground"), problem)) << problem;
    ASSERT_TRUE(meadow.Load(folder.file("level05.ground"), problem)) << problem;
    EXPECT_EQ(winter.Episode(), "EP02");
    EXPECT_EQ(meadow.Episode(), "EP01");
    const GroundPainter cold(winter), green(meadow);
    const Rgb snow = PixelOf(cold, 1, 1), trodden = PixelOf(cold, 4, 1), rock = PixelOf(cold, 10, 1);
    const Rgb water = PixelOf(cold, 13, 1), grass = PixelOf(green, 1, 1), pond = PixelOf(green, 13, 1);
    EXPECT_TRUE(snow.r > 190 && snow.g > 190 && snow.b >= snow.r) << "white snow, a little blue";
    EXPECT_TRUE(grass.g > grass.r + 40) << "the meadow keeps its green";
    EXPECT_TRUE(trodden.r < snow.r - 30 && std::abs(trodden.r - trodden.g) < 20) << "grey trodden snow";
    EXPECT_TRUE(rock.b > rock.r + 10) << "ice-blue rock";
    EXPECT_TRUE(water.b > water.r + 60 && water.r + water.g < pond.r + pond.g) << "colder, darker water";
    // The firs: dark under their crowns, snow where the crowns face the light.
    int snowy = 0, dark = 0;
    for (int y = 20 * GroundPainter::kCell; y < 24 * GroundPainter::kCell; y++)
        for (int x = 20 * GroundPainter::kCell; x < 24 * GroundPainter::kCell; x++) {
            const uint32_t word = cold.Pixel(x, y);
            const int luma = int(word & 0xFF) + int(word >> 8 & 0xFF) + int(word >> 16 & 0xFF);
            snowy += luma > 540 ? 1 : 0;
            dark += luma < 240 ? 1 : 0;
        }
    EXPECT_GT(snowy, 40);
    EXPECT_GT(dark, 200);
    // Only the colours change: the water mask is the meadow's.
    for (int column : { 1, 13 })
        EXPECT_EQ(cold.MaskPixel(column * GroundPainter::kCell + 8, GroundPainter::kCell + 8),
                  green.MaskPixel(column * GroundPainter::kCell + 8, GroundPainter::kCell + 8));
}

TEST(PassabilityBlock, TakesTheLevelFilesPlaceOrGoesBeforeItsEnd)
{
    GroundMap map;
    std::string problem;
    ASSERT_TRUE(map.Parse(GroundText('T', { "T==T" }), problem)) << problem;
    const std::string block = PassabilityBlock::Make(map);
    EXPECT_NE(block.find("<row tiles=\"0110" + std::string(60, '0') + "\"/>"), std::string::npos);

    std::string level = "<root>\n  <items/>\n  <passabilities columns=\"2\"><row tiles=\"11\"/></passabilities>\n</root>\n";
    ASSERT_TRUE(PassabilityBlock::Replace(level, map, problem));
    EXPECT_EQ(level, "<root>\n  <items/>\n  " + block + "\n</root>\n");

    std::string bare = "<root>\n</root>\n";
    ASSERT_TRUE(PassabilityBlock::Replace(bare, map, problem));
    EXPECT_EQ(bare, "<root>\n  " + block + "\n</root>\n");
    std::string broken = "<root>";
    EXPECT_FALSE(PassabilityBlock::Replace(broken, map, problem));
    EXPECT_EQ(problem, "the level file has no </root>");
}

// A forest block with a road above it, grass on its right and grass below:
// crowns lean out a few pixels over the road and the grass beside, shade
// falls past them, and nothing reaches a cell's middle, the grass below (the
// forest stands behind what walks there), or anywhere over water or rock.
TEST(CanopyPainter, CrownsLeanAFewPixelsOverTheOpenGroundInFrontOfTheForest)
{
    std::vector<std::string> top(11, std::string(10, 'T') + std::string(10, '.') + "RR~~");
    for (int row = 0; row < 3; row++)
        top[size_t(row)] = std::string(24, '=');
    GroundMap map;
    std::string problem;
    ASSERT_TRUE(map.Parse(GroundText('.', top), problem)) << problem;
    const CanopyPainter canopy(map);
    EXPECT_TRUE(canopy.HasEdge());
    const int cell = GroundPainter::kCell;
    auto alpha = [&](int x, int y) { return int(canopy.Pixel(x, y) >> 24); };

    int overGrass = 0, overRoad = 0, shade = 0;
    for (int y = 3 * cell; y < 11 * cell; y++)
        for (int x = 10 * cell; x < 10 * cell + CanopyPainter::kReach + 3; x++) {
            overGrass += alpha(x, y) >= 200 ? 1 : 0;
            shade += alpha(x, y) > 0 && alpha(x, y) < 100 ? 1 : 0;
            const uint32_t word = canopy.Pixel(x, y);
            if (alpha(x, y) >= 200) {
                EXPECT_GT(int(word >> 8 & 0xFF), int(word & 0xFF) + 20) << "a green crown at " << x << ", " << y;
            }
        }
    for (int x = 0; x < 10 * cell; x++)
        for (int y = 3 * cell - CanopyPainter::kReach; y < 3 * cell; y++)
            overRoad += alpha(x, y) >= 200 ? 1 : 0;
    EXPECT_GT(overGrass, 8 * cell) << "crowns along most of the grass edge";
    EXPECT_GT(overRoad, 6 * cell) << "crowns along the road edge";
    EXPECT_GT(shade, 2 * cell) << "their shade on the grass";

    for (int y = 0; y < GroundPainter::kHeight; y++)
        for (int x = 0; x < GroundPainter::kWidth; x++) {
            const int column = x / cell, row = y / cell, inX = x % cell, inY = y % cell;
            const bool middle = inX >= 6 && inX < 10 && inY >= 6 && inY < 10;
            const bool inFront = column <= 10 && row >= 2 && row <= 10;
            if (middle || !inFront || map.At(row, column) == 'R' || map.At(row, column) == '~') {
                ASSERT_EQ(alpha(x, y), 0) << "clear at " << x << ", " << y;
            }
        }

    GroundMap behind;
    ASSERT_TRUE(behind.Parse(GroundText('.', { std::string(GroundMap::kColumns, 'T') }), problem)) << problem;
    EXPECT_FALSE(CanopyPainter(behind).HasEdge()) << "open ground only below the forest";
    GroundMap bare;
    ASSERT_TRUE(bare.Parse(GroundText('.', { "==RR~~" }), problem)) << problem;
    EXPECT_FALSE(CanopyPainter(bare).HasEdge());
    EXPECT_EQ(CanopyPainter(bare).Pixel(40, 8), 0u);
}

// The crowns leaning out of a grove over the open ground are the grove's
// own trees, in each episode's look: each pixel of them is what the ground
// paints there were the forest to go on (the desert's palms stay palms over
// the sand, never the meadow's green discs).
TEST(CanopyPainter, TheCrownsOverTheOpenGroundAreTheGrovesOwnInEveryEpisode)
{
    const std::vector<std::string> grove(11, std::string(10, 'T') + std::string(10, '.'));
    const struct {
        const char* episode;
        int level;
    } looks[] = { { "EP01", 5 }, { "EP02", 11 }, { "EP03", 21 }, { "EP04", 31 } };
    for (const auto& look : looks) {
        SCOPED_TRACE(look.episode);
        GroundMap edge, forest;
        std::string problem;
        ASSERT_TRUE(edge.Parse(GroundText('.', grove), problem)) << problem;
        ASSERT_TRUE(forest.Parse(GroundText('T'), problem)) << problem;
        edge.SetLook(look.episode, look.level);
        forest.SetLook(look.episode, look.level);
        const CanopyPainter canopy(edge);
        const GroundPainter trees(forest);
        int crowns = 0, alike = 0;
        for (int y = 0; y < 11 * GroundPainter::kCell; y++)
            for (int x = 10 * GroundPainter::kCell; x < 10 * GroundPainter::kCell + CanopyPainter::kReach; x++) {
                const uint32_t over = canopy.Pixel(x, y), under = trees.Pixel(x, y);
                if (over >> 24 != 0xFF)
                    continue;
                crowns++;
                bool near = true;
                for (int shift = 0; shift < 24; shift += 8)
                    near = near && std::abs(int(over >> shift & 0xFF) - int(under >> shift & 0xFF)) <= 6;
                alike += near ? 1 : 0;
            }
        EXPECT_GT(crowns, 20) << "crowns leaning over the open ground";
        EXPECT_GT(alike * 10, crowns * 8) << alike << " of " << crowns << " crown pixels are the forest's";
    }
}

// A road crossing a stream on a two-cell bridge: the deck's cells are
// walkable (the bridge item holds them until it is built), and the
// over-image holds the bridge's front rail across the lower part of the
// deck's row, where it stands in front of a crossing worker's legs, leaving
// the rest of the deck and everything else clear.
TEST(BridgeRails, TheFrontRailCrossesTheDeckInFrontOfWhoeverWalksThere)
{
    std::vector<std::string> top(6, std::string(10, '.') + "~~" + std::string(10, '.'));
    top[2] = std::string(10, '=') + "HH" + std::string(10, '=');
    GroundMap map;
    std::string problem;
    ASSERT_TRUE(map.Parse(GroundText('.', top), problem)) << problem;
    EXPECT_EQ(map.PassabilityRow(2).substr(8, 6), "111111");
    EXPECT_EQ(map.PassabilityRow(3).substr(8, 6), "110011") << "the stream beside the deck stays water";
    const GroundPainter painter(map);
    const Rgb underDeck = PixelOf(painter, 10, 2), water = PixelOf(painter, 10, 4);
    EXPECT_TRUE(underDeck.b > underDeck.r + 60) << "the stream runs on under the deck";
    EXPECT_EQ(painter.MaskPixel(10 * GroundPainter::kCell + 8, 2 * GroundPainter::kCell + 8),
              painter.MaskPixel(10 * GroundPainter::kCell + 8, 4 * GroundPainter::kCell + 8));
    EXPECT_TRUE(water.b > water.r + 60);

    const BridgeRails rails(map);
    ASSERT_EQ(rails.Bridges().size(), 1u);
    EXPECT_EQ(rails.Bridges()[0].row, 2);
    EXPECT_EQ(rails.Bridges()[0].firstColumn, 10);
    EXPECT_EQ(rails.Bridges()[0].lastColumn, 11);
    const int cell = GroundPainter::kCell, deckTop = 2 * cell, left = 10 * cell, right = 12 * cell;
    for (int x = left + 1; x < right - 1; x++)
        for (int y = deckTop + BridgeRails::kRailTop; y < deckTop + BridgeRails::kRailBottom; y++) {
            const uint32_t word = rails.Pixel(x, y);
            ASSERT_EQ(word >> 24, 0xFFu) << "rail at " << x << ", " << y;
            ASSERT_TRUE((word & 0xFF) > (word >> 8 & 0xFF) && (word >> 8 & 0xFF) > (word >> 16 & 0xFF))
                << "wood brown at " << x << ", " << y;
        }
    int open = 0;
    for (int y = 0; y < GroundPainter::kHeight; y++)
        for (int x = 0; x < GroundPainter::kWidth; x++) {
            const bool nearDeck = x >= left - 1 && x <= right && y >= deckTop + BridgeRails::kRailTop - 2
                && y <= deckTop + BridgeRails::kPostBottom;
            if (!nearDeck) {
                ASSERT_EQ(rails.Pixel(x, y), 0u) << "clear at " << x << ", " << y;
            }
            const bool upperDeck = x >= left && x < right && y >= deckTop && y < deckTop + BridgeRails::kRailTop - 2;
            open += upperDeck && rails.Pixel(x, y) == 0 ? 1 : 0;
        }
    EXPECT_EQ(open, 2 * cell * (BridgeRails::kRailTop - 2)) << "the deck behind the rail shows, a worker on it too";

    // With no forest edge the over-image is the rails alone; with neither
    // there is none.
    const GroundOverPainter over(map);
    EXPECT_TRUE(over.Any());
    for (int y = deckTop; y < deckTop + 2 * cell; y++)
        for (int x = left - cell; x < right + cell; x++)
            ASSERT_EQ(over.Pixel(x, y), rails.Pixel(x, y));
    GroundMap bare;
    ASSERT_TRUE(bare.Parse(GroundText('.', { "==~~==" }), problem)) << problem;
    EXPECT_FALSE(GroundOverPainter(bare).Any());
}

TEST(OverImageBlock, PutsTheCanopyFirstAmongTheOverImagesOnceAndTakesItOut)
{
    const std::string entry = OverImageBlock::Entry("IMG_BG_LEVEL09_OVER");
    EXPECT_EQ(entry, "<img image_id=\"IMG_BG_LEVEL09_OVER\" x=\"" + std::to_string(GroundPainter::kWidth / 2 + 2)
                         + "\" y=\"" + std::to_string(714 - GroundPainter::kHeight / 2 + 2)
                         + "\" tag=\"canopy\" over_road=\"0\" selectable=\"0\"/>");
    const std::string other = "    <img image_id=\"IMG_PILE\" x=\"1\" y=\"2\" tag=\"pile\" over_road=\"0\" selectable=\"1\"/>\n";
    const std::string withOther = "<root>\n  <over_images>\n" + other + "  </over_images>\n</root>\n";
    const std::string withBoth = "<root>\n  <over_images>\n    " + entry + "\n" + other + "  </over_images>\n</root>\n";
    std::string problem;
    for (int run = 0; run < 2; run++) {
        std::string level = run == 0 ? withOther : withBoth;
        ASSERT_TRUE(OverImageBlock::Replace(level, "IMG_BG_LEVEL09_OVER", problem));
        EXPECT_EQ(level, withBoth) << "run " << run;
    }
    std::string level = withBoth;
    ASSERT_TRUE(OverImageBlock::Replace(level, "", problem));
    EXPECT_EQ(level, withOther);

    std::string bare = "<root>\n</root>\n";
    ASSERT_TRUE(OverImageBlock::Replace(bare, "IMG_X_OVER", problem));
    EXPECT_EQ(bare, "<root>\n  <over_images>\n    " + OverImageBlock::Entry("IMG_X_OVER") + "\n  </over_images>\n</root>\n");
    std::string broken = "<root>";
    EXPECT_FALSE(OverImageBlock::Replace(broken, "IMG_X_OVER", problem));
    EXPECT_EQ(problem, "the level file has no </root>");
}

} // namespace
