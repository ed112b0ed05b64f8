// The desert's fog as a player sees it: a shipped level of episode "EP03"
// with fogged cells, drawn by its real scene and read back, shows the
// episode's acid haze over those cells and the plain ground away from them.

#include "engine/image/KImage.h"
#include "tests/game/episode/ShippedLevelRig.h"
#include "tests/support/AtSourceRoot.h"
#include "tools/levelgen/GroundMap.h"
#include "tools/levelgen/GroundPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace k3test {
namespace {

// The board's picture starts 10 pixels down the 714-pixel board.
constexpr int kHazeGroundTop = 10;

// Channels run from 0 to 255 once averaged, but the test also uses this type to hold running sums,
// so Distance means something only after the division by the cell count.
struct Mean {
    double r = 0, g = 0, b = 0;
    double Distance(const Mean& other) const { return std::hypot(r - other.r, g - other.g, b - other.b); }
};

// The haze picture's colour, its pixels weighted by their alpha.
Mean HazeColour(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    KImage image;
    // ASSERT macros need a void function, so a missing or undecodable picture is only recorded
    // here and the code runs on; the empty check in the loop below keeps it from reading pixels
    // when no bytes were loaded.
    EXPECT_TRUE(!bytes.empty() && image.decodeImage(K_IMAGE_PNG, bytes.data(), uint32_t(bytes.size()))) << path;
    Mean mean;
    double weight = 0;
    for (int i = 0; !bytes.empty() && i < image.getWidth() * image.getHeight(); i++) {
        const uint32_t word = image.getPixels()[i];
        // Weighting keeps the hidden colour of transparent pixels out: red 200 at alpha 1 and red
        // 0 at alpha 0 average to 200, not 100.
        const double alpha = (word >> 24) / 255.0;
        mean.r += (word & 0xFF) * alpha;
        mean.g += (word >> 8 & 0xFF) * alpha;
        mean.b += (word >> 16 & 0xFF) * alpha;
        weight += alpha;
    }
    // A wholly transparent picture has no weight and stays black instead of dividing by zero.
    if (weight > 0)
        mean = { mean.r / weight, mean.g / weight, mean.b / weight };
    return mean;
}

TEST(DesertHaze, AnEpisodeThreeLevelShowsTheAcidHazeOverItsFoggedCells)
{
    AtSourceRoot root;
    const Mean acid = HazeColour("res/images/acid_zone.png");
    bool found = false;
    for (const ShippedLevel& shipped : ShippedLevels()) {
        if (shipped.index < 21 || shipped.index > 30 || found)
            continue;
        LevelRig rig;
        rig.SetUp();
        // A fatal failure inside SetUp or Load returns only from that call, so the test has to
        // stop itself here.
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        rig.Load(shipped);
        ASSERT_FALSE(::testing::Test::HasFatalFailure()) << shipped.file;
        const std::vector<int32_t> fog = rig.Board().GetFogGrid();
        if (rig.Board().GetEpisode() != "EP03" || std::count_if(fog.begin(), fog.end(), [](int32_t v) { return v > 0; }) == 0)
            continue;
        found = true;
        SCOPED_TRACE(shipped.file);
        GroundMap map;
        std::string problem;
        ASSERT_TRUE(map.Load("res/xml/levels/" + shipped.file + ".ground", problem)) << problem;
        const GroundPainter painter(map);
        const std::vector<uint32_t> frame = rig.Frame(shipped.file + "_haze");
        Mean drawn, ground;
        int cells = 0, hazy = 0;
        for (int row = 0; row < GroundMap::kRows; row++)
            for (int column = 0; column < GroundMap::kColumns; column++) {
                if (!DeepInFog(fog, row, column) || map.At(row, column) == '~')
                    continue;
                const int x = column * GroundPainter::kCell + 8, y = row * GroundPainter::kCell + 8;
                // The painter counts rows from the top of the ground picture, the frame from the
                // top of the board, hence the shift in y for the frame alone.
                const uint32_t seen = frame.at(size_t(y + kHazeGroundTop) * kRigWidth + size_t(x));
                const uint32_t painted = painter.Pixel(x, y);
                // The frame keeps red in bits 16 to 23, the painter in the low byte; reading both
                // alike would swap red and blue in one of them.
                const Mean onScreen { double(seen >> 16 & 0xFF), double(seen >> 8 & 0xFF), double(seen & 0xFF) };
                const Mean underneath { double(painted & 0xFF), double(painted >> 8 & 0xFF), double(painted >> 16 & 0xFF) };
                drawn = { drawn.r + onScreen.r, drawn.g + onScreen.g, drawn.b + onScreen.b };
                ground = { ground.r + underneath.r, ground.g + underneath.g, ground.b + underneath.b };
                // A cell counts as hazy only when clearly nearer the haze: ground 100 away must
                // show at less than 80.
                hazy += onScreen.Distance(acid) + 20 < underneath.Distance(acid) ? 1 : 0;
                cells++;
            }
        // This also keeps the divisions below from a zero count.
        ASSERT_GT(cells, 20) << "the level's fog covers a stretch of land";
        drawn = { drawn.r / cells, drawn.g / cells, drawn.b / cells };
        ground = { ground.r / cells, ground.g / cells, ground.b / cells };
        EXPECT_LT(drawn.Distance(acid), ground.Distance(acid) / 2)
            << "the haze's colour (" << acid.r << ", " << acid.g << ", " << acid.b << ") over the ground ("
            << ground.r << ", " << ground.g << ", " << ground.b << ") shows as (" << drawn.r << ", " << drawn.g
            << ", " << drawn.b << ")";
        // Whole-number form of more than nine tenths: of 50 cells, 46 pass (460 > 450) and 45 do
        // not.
        EXPECT_GT(hazy * 10, cells * 9) << hazy << " of " << cells << " cells deep in the fog look hazy";
    }
    // Without this, a run in which every level was skipped would pass having compared nothing.
    EXPECT_TRUE(found) << "no level of episode EP03 with fog ships";
}

} // namespace
} // namespace k3test
