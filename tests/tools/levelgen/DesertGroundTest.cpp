// The desert episode's look: a map whose level file is in episode "EP03"
// paints each ground in the desert's colours; the same map beside a level
// of another episode, or with no level file, keeps the meadow's.

#include "tests/support/TempDir.h"
#include "tools/levelgen/GroundMap.h"
#include "tools/levelgen/DesertGround.h"
#include "tools/levelgen/GroundPainter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Colour {
    int r, g, b;
};

// Blocks of three cells by three of each ground, so each middle has no edge.
std::string BlocksMap()
{
    std::string text;
    for (int row = 0; row < GroundMap::kRows; row++) {
        std::string line;
        for (char kind : std::string(".=TR~^"))
            line += std::string(3, row < 3 ? kind : 'R');
        text += line + std::string(size_t(GroundMap::kColumns) - line.size(), 'R') + "\n";
    }
    return text;
}

void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<Colour> MiddlesOf(const std::string& groundPath)
{
    GroundMap map;
    std::string problem;
    EXPECT_TRUE(map.Load(groundPath, problem)) << problem;
    const GroundPainter painter(map);
    std::vector<Colour> middles;
    for (int block = 0; block < 6; block++) {
        const uint32_t word = painter.Pixel((block * 3 + 1) * GroundPainter::kCell + 8, GroundPainter::kCell + 8);
        middles.push_back({ int(word & 0xFF), int(word >> 8 & 0xFF), int(word >> 16 & 0xFF) });
    }
    return middles;
}

TEST(DesertGround, TheLevelsEpisodePicksTheDesertLookForItsMap)
{
    k3test::TempDir folder;
    Write(folder.file("level21.ground"), BlocksMap());
    Write(folder.file("level21.xml"), R"(<root><settings episode_section="EP03" res_section="LEVELS_DESERT"/></root>)");
    Write(folder.file("level05.ground"), BlocksMap());
    Write(folder.file("level05.xml"), R"(<root><settings episode_section="EP01" res_section="LEVELS_MEADOW"/></root>)");
    Write(folder.file("alone.ground"), BlocksMap());

    GroundMap desertMap;
    std::string problem;
    ASSERT_TRUE(desertMap.Load(folder.file("level21.ground"), problem)) << problem;
    EXPECT_EQ(desertMap.Episode(), "EP03");

    const std::vector<Colour> desert = MiddlesOf(folder.file("level21.ground"));
    const Colour sand = desert[0], road = desert[1], palms = desert[2], stone = desert[3], oasis = desert[4];
    EXPECT_TRUE(sand.r > 190 && sand.r > sand.g && sand.g > sand.b + 30) << "pale yellow sand";
    EXPECT_TRUE(road.r - road.b < sand.r - sand.b - 20 && road.r > road.g && road.g > road.b) << "packed road, greyer than the sand";
    EXPECT_TRUE(palms.g >= palms.b + 20) << "palm green or scrub, never grey";
    EXPECT_TRUE(stone.r > stone.g + 40 && stone.g > stone.b) << "red-brown sandstone";
    EXPECT_TRUE(oasis.g > oasis.r + 40 && oasis.b > oasis.r + 40) << "green-blue oasis";

    // The same map without the desert's level file is the meadow, pixel for pixel.
    const std::vector<Colour> meadow = MiddlesOf(folder.file("level05.ground"));
    const std::vector<Colour> plain = MiddlesOf(folder.file("alone.ground"));
    for (size_t i = 0; i < meadow.size(); i++) {
        EXPECT_TRUE(meadow[i].r == plain[i].r && meadow[i].g == plain[i].g && meadow[i].b == plain[i].b) << i;
        EXPECT_FALSE(meadow[i].r == desert[i].r && meadow[i].g == desert[i].g && meadow[i].b == desert[i].b) << i;
    }
    EXPECT_TRUE(meadow[0].g > meadow[0].r + 40) << "the meadow's open ground stays grass";
}

} // namespace

namespace {

// A desert grove's palms read as palms, not round bushes: going round a
// crown halfway out, the green of its fronds comes and goes with the ground
// showing between them, a handful of times, in every palm of the grove.
TEST(DesertGround, AGrovesPalmsAreCrownsOfFrondsWithTheGroundBetween)
{
    std::string text;
    for (int row = 0; row < GroundMap::kRows; row++)
        text += std::string(size_t(GroundMap::kColumns), 'T') + "\n";
    GroundMap grove;
    std::string problem;
    ASSERT_TRUE(grove.Parse(text, problem)) << problem;
    grove.SetLook("EP03", 21);
    const GroundPainter painter(grove);
    int palms = 0;
    for (int gy = 2; gy < 12; gy++)
        for (int gx = 2; gx < 12; gx++) {
            if (!DesertGround::HasPalm(gx, gy))
                continue;
            palms++;
            const GroundPainter::Crown crown = GroundPainter::LatticeCrown(gx, gy);
            int fronds = 0, between = 0;
            bool wasGreen = false;
            constexpr int kSteps = 180;
            for (int step = 0; step <= kSteps; step++) {
                const double angle = 2.0 * 3.14159265358979 * step / kSteps;
                const uint32_t word = painter.Pixel(int(std::lround(crown.x + std::cos(angle) * crown.radius * 0.6)),
                                                    int(std::lround(crown.y + std::sin(angle) * crown.radius * 0.6)));
                const int r = int(word & 0xFF), g = int(word >> 8 & 0xFF);
                const bool green = g > r + 20;
                fronds += step > 0 && green && !wasGreen ? 1 : 0;
                between += green ? 0 : 1;
                wasGreen = green;
            }
            SCOPED_TRACE(testing::Message() << "palm at lattice " << gx << ", " << gy);
            EXPECT_GE(fronds, 5) << "fronds one after another round the crown";
            EXPECT_GT(between * 5, kSteps) << "the ground shows between them";
        }
    EXPECT_GT(palms, 10);
}

} // namespace
