// The level ground maps: what they accept, the passabilities they give, the
// ground their painter shows for each kind and the level-file block the
// generator writes.

#include "tools/levelgen/GroundMap.h"
#include "tools/levelgen/GroundPainter.h"
#include "tools/levelgen/PassabilityBlock.h"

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

} // namespace
