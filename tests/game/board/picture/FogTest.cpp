/*
 * Checks Fog's rules without drawing: which cells become fogged, which look the episode and level
 * select, how particles are set up and how clearing fades. Fog is fed by LoadFromGrid or Init with
 * a fake board, then moved on with Update. The fakes record started particles, fire zones, elapsed
 * time and unhidden cells, and the tests read the results from them. Clear unfogs the cells at
 * once, but the fog stays active until a second of updates has passed.
 */
#include "framework/resources/ResourceAccess.h"
#include "framework/resources/ResourceManagerException.h"
#include "framework/util/MersenneTwister.h"
#include "game/board/picture/Fog.h"
#include "tests/game/board/picture/PictureRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using k3test::PixelWord;

// Builds a full grid of zeros, stored row after row, and sets the listed cells: { 3, 7 } goes to
// index 3 x kGridColumns + 7. The index is not checked, so the cells given must lie inside the
// grid.
std::vector<int32_t> Grid(const std::vector<std::pair<NCell, int32_t>>& values)
{
    std::vector<int32_t> grid(Fog::kGridRows * Fog::kGridColumns, 0);
    for (const auto& [cell, value] : values)
        grid[static_cast<size_t>(cell.row * Fog::kGridColumns + cell.column)] = value;
    return grid;
}

class FogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        content.Add("IMG_SH_FOG", 8, 8, std::vector<uint32_t>(64, PixelWord(0xFFFFFF)));
        content.Add("IMG_SH_ACID_ZONE", 8, 8, std::vector<uint32_t>(64, PixelWord(0x80FF40)));
        ASSERT_TRUE(content.Load(host));
        fog = std::make_unique<Fog>(particles, fireZones);
    }

    k3test::TestHost host;
    k3test::PictureContent content;
    k3test::StillFogParticles particles;
    k3test::RecordedFireZones fireZones;
    // Declared last so that it is destroyed before the particles and fire zones it was built with.
    // It is created in SetUp because the pictures must be loaded first.
    std::unique_ptr<Fog> fog;
};

TEST_F(FogTest, EveryValueAboveZeroFogsItsCell)
{
    k3test::FakeFogBoard board("EP02", 5);
    fog->LoadFromGrid(Grid({ { { 0, 0 }, 1 }, { { 3, 7 }, 2 }, { { 43, 63 }, 1 }, { { 5, 5 }, -1 }, { { 6, 6 }, 0 } }),
                      board);
    EXPECT_EQ(fog->GetFoggedCells(), (std::vector<NCell> { { 0, 0 }, { 3, 7 }, { 43, 63 } })) << "row by row";
    EXPECT_TRUE(fog->IsCellFogged(3, 7));
    EXPECT_TRUE(fog->IsCellFogged(43, 63));
    EXPECT_FALSE(fog->IsCellFogged(5, 5));
    EXPECT_FALSE(fog->IsCellFogged(7, 3));
    // A particle centred on each fogged cell.
    ASSERT_EQ(particles.started.size(), 3u);
    // The column gives x and the row gives y: cell (3, 7) has its centre at 7 x 16 + 8 = 120 and 3
    // x 16 + 8 = 56.
    EXPECT_EQ(particles.started[1].x, 7 * 16 + 8);
    EXPECT_EQ(particles.started[1].y, 3 * 16 + 8);

    // A short grid fogs nothing past its end.
    fog->LoadFromGrid({ 0, 1 }, board);
    // Index 1 is row 0, column 1. The three cells of the first load are gone, so each load
    // replaces the fogged set rather than adding to it.
    EXPECT_EQ(fog->GetFoggedCells(), (std::vector<NCell> { { 0, 1 } }));
}

TEST_F(FogTest, ClearingUnhidesTheFoggedCellsAndFadesForOneSecond)
{
    k3test::FakeFogBoard board("EP03", 7);
    fog->Init({ { 2, 3 }, { 4, 5 } }, board);
    fog->Update(100);
    EXPECT_EQ(particles.updatedMs, 100);

    fog->Clear();
    EXPECT_FALSE(fog->IsCellFogged(2, 3)) << "at once, while it still fades";
    EXPECT_EQ(board.unhidden, (std::vector<NCell> { { 2, 3 }, { 4, 5 } })) << "those cells and only those";
    EXPECT_EQ(fireZones.stopped, 1);

    for (int step = 1; step <= 3; step++) {
        fog->Update(250);
        EXPECT_TRUE(fog->IsActive()) << step;
    }
    // Three updates of 250 ms use up 750 of the 1000 ms, leaving a quarter of the alpha.
    EXPECT_FLOAT_EQ(fog->GetAlpha(), 0.25f);
    fog->Update(250);
    EXPECT_FALSE(fog->IsActive()) << "gone after the fourth 250 ms update";
    // 100 ms before the clear plus three fading steps makes 850. The fourth step switches the fog
    // off and does not reach the particles.
    EXPECT_EQ(particles.updatedMs, 100 + 3 * 250) << "the last update ends the fog, nothing moves";

    // A new level: active again, nothing fogged until loaded.
    fog->Reset();
    EXPECT_TRUE(fog->IsActive());
    EXPECT_FALSE(fog->IsCellFogged(2, 3));
}

TEST_F(FogTest, TheEpisodeAndLevelChooseTheLook)
{
    // Fetched here so that the image handed to each particle can be compared by pointer.
    Vela::VelaImage* fogImage = Vela::GetImageById("IMG_SH_FOG", true);
    Vela::VelaImage* acidImage = Vela::GetImageById("IMG_SH_ACID_ZONE", true);
    struct Case {
        std::string episode;
        int32_t level;
        bool fireZones;
        Vela::VelaImage* image;
    };
    // The order matters because one Fog is initialised again for each case. The fire zone case
    // follows a particle look and the last case follows fire zones, so the emptiness checks also
    // show that Init drops what the previous look started. Level 43 gives acid in EP01 and EP04,
    // but EP02 keeps its plain fog there.
    const std::vector<Case> cases = {
        { "EP02", 12, false, fogImage },  { "EP02", 43, false, fogImage },   { "EP03", 20, false, acidImage },
        { "EP01", 43, false, acidImage }, { "EP04", 43, false, acidImage },  { "EP04", 30, true, nullptr },
        { "EP01", 3, false, nullptr },
    };
    for (const Case& c : cases) {
        k3test::FakeFogBoard board(c.episode, c.level);
        fog->Init({ { 1, 2 }, { 3, 4 } }, board);
        const std::string name = c.episode + " level " + std::to_string(c.level);
        if (c.fireZones) {
            EXPECT_TRUE(particles.started.empty()) << name;
            ASSERT_EQ(fireZones.zones.size(), 2u) << name;
            EXPECT_EQ(fireZones.zones[1].effect, "FireZone");
            EXPECT_EQ(fireZones.zones[1].x, 4 * 16 + 8);
            EXPECT_EQ(fireZones.zones[1].y, 3 * 16 + 8);
        } else {
            EXPECT_TRUE(fireZones.zones.empty()) << name;
            ASSERT_EQ(particles.started.size(), 2u) << name;
            // For EP01 level 3 the expected image is null: the particles are started all the same,
            // just without a picture.
            EXPECT_EQ(particles.started[0].image, c.image) << name;
        }
        EXPECT_TRUE(fog->IsCellFogged(3, 4)) << name << ": fogged whatever the look";
    }
}

TEST_F(FogTest, ParticlesStartWithTheirRandomLifetimeScaleAndSway)
{
    k3test::FakeFogBoard board("EP02", 1);
    Vela::GetRandomGenerator().Seed(99);
    const FogParticleStart first = fog->SetupParticle(40, 24);
    EXPECT_EQ(first.x, 40);
    EXPECT_EQ(first.y, 24);
    for (int i = 0; i < 200; i++) {
        const FogParticleStart p = fog->SetupParticle(0, 0);
        ASSERT_GE(p.lifetimeMs, 5000);
        ASSERT_LE(p.lifetimeMs, 6000);
        ASSERT_GE(p.startScale, 0.3f);
        ASSERT_LE(p.startScale, 0.8f);
        ASSERT_EQ(p.wobbleAmplitude, 10.0f);
        ASSERT_GE(p.wobbleFrequency, 1.0f / 3.0f);
        ASSERT_LE(p.wobbleFrequency, 4.0f / 3.0f);
    }
    // The draws come from the game's one generator, in a fixed order.
    Vela::GetRandomGenerator().Seed(99);
    // Repeats the three draws after the same seed, in the order lifetime, scale, frequency. An
    // extra draw or a changed order in SetupParticle would shift the generator's sequence and
    // break the exact comparisons below.
    const int lifetime = Vela::RandInt(5000, 6000);
    const float scale = Vela::RandFloat(0.3f, 0.8f);
    const float frequency = Vela::RandFloat(1.0f, 4.0f) / 3.0f;
    EXPECT_EQ(first.lifetimeMs, lifetime);
    EXPECT_EQ(first.startScale, scale);
    EXPECT_EQ(first.wobbleFrequency, frequency);
}

TEST_F(FogTest, FireZonesBurnOutAndAreDeletedWithTheFog)
{
    k3test::FakeFogBoard board("EP04", 30);
    fog->Init({ { 1, 1 } }, board);
    fog->Update(40);
    EXPECT_EQ(fireZones.updatedMs, 40);
    fog->Clear();
    EXPECT_EQ(fireZones.stopped, 1);
    EXPECT_EQ(fireZones.zones.size(), 1u) << "stopped zones keep burning until the fade ends";
    // One update as long as the whole fade ends it in a single step, and only then are the stopped
    // zones deleted.
    fog->Update(1000);
    EXPECT_FALSE(fog->IsActive());
    EXPECT_TRUE(fireZones.zones.empty());
}

TEST_F(FogTest, TheFogPicturesAreRequired)
{
    // With the picture group gone, the constructor's lookup throws, so a Fog cannot come into
    // being without its pictures.
    host.resources->DeleteGroup(L"PICTURES");
    EXPECT_THROW(Fog(particles, fireZones), Vela::ResourceManagerException);
}

} // namespace
