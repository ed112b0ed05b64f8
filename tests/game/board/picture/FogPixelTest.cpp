/*
 * Draws Fog into an off-screen target and checks the pixels for each look: plain fog, acid, no
 * picture and fire zones. Particles and fire zones are fakes that record what Fog asks of them, so
 * positions and sizes are fixed and the edges can be tested exactly. Each test goes from Init to
 * Draw, and two go on through Clear and Update to see the fade.
 */
#include "game/board/picture/Fog.h"
#include "tests/game/board/picture/PicturePixelTest.h"

#include <gtest/gtest.h>

namespace {

using k3test::PixelWord;

class FogPixelTest : public k3test::PicturePixelTest {
protected:
    void SetUp() override
    {
        PicturePixelTest::SetUp();
        content.Add("IMG_SH_FOG", 8, 8, std::vector<uint32_t>(64, PixelWord(0xE0E0E0)));
        content.Add("IMG_SH_ACID_ZONE", 8, 8, std::vector<uint32_t>(64, PixelWord(0x60E020)));
        // The pictures have to be loaded before Fog is built, because its constructor looks them
        // up and throws when they are missing.
        ASSERT_TRUE(content.Load(media));
        fog = std::make_unique<Fog>(particles, fireZones);
    }
    // Fogs cells (1, 1) and (1, 2), with particles twice the picture's size.
    void FogTwoCells(k3test::FakeFogBoard& board)
    {
        fog->Init({ { 1, 1 }, { 1, 2 } }, board);
        // Overrides the random start scale after Init and before the draw. At 2.0 the 8 x 8
        // picture becomes 16 x 16 and fills its cell: cell (1, 1) covers 16 to 31 both ways.
        for (FogParticleStart& start : particles.started)
            start.startScale = 2.0f;
    }

    k3test::StillFogParticles particles;
    k3test::RecordedFireZones fireZones;
    std::unique_ptr<Fog> fog;
};

TEST_F(FogPixelTest, ParticlesAreDrawnAsOneTriangleListThatFadesWhenCleared)
{
    k3test::FakeFogBoard board("EP02", 4);
    FogTwoCells(board);
    Vela::Graphics g(target.get(), false, true);
    fog->Draw(g);
    EXPECT_EQ(fog->GetVertices().size(), 12u) << "two particles, two triangles each";

    std::vector<uint32_t> frame = ReadBack("fog.png");
    ASSERT_FALSE(frame.empty());
    // 16 x 16 squares centred on (24, 24) and (40, 24).
    EXPECT_EQ(At(frame, 17, 17), 0xE0E0E0u);
    EXPECT_EQ(At(frame, 46, 30), 0xE0E0E0u);
    EXPECT_EQ(At(frame, 15, 24), 0u);
    EXPECT_EQ(At(frame, 49, 24), 0u);
    EXPECT_EQ(At(frame, 32, 14), 0u);

    // Half way through the fade: half as bright over the black.
    fog->Clear();
    // 500 ms of the 1000 ms fade leaves alpha 0.5, so the grey 0xE0 (224) should come out near
    // 112.
    fog->Update(500);
    Vela::Graphics faded(target.get(), false, true);
    fog->Draw(faded);
    frame = ReadBack("fog_fading.png");
    ASSERT_FALSE(frame.empty());
    EXPECT_NEAR(Red(At(frame, 24, 24)), 0xE0 / 2, 3);

    // Faded out: nothing is drawn any more.
    fog->Update(500);
    Vela::Graphics gone(target.get(), false, true);
    fog->Draw(gone);
    frame = ReadBack("fog_gone.png");
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(At(frame, 24, 24), 0u);
}

TEST_F(FogPixelTest, TheAcidLookUsesTheAcidPictureAndOtherEpisodesDrawNothing)
{
    k3test::FakeFogBoard acid("EP03", 20);
    FogTwoCells(acid);
    Vela::Graphics g(target.get(), false, true);
    fog->Draw(g);
    std::vector<uint32_t> frame = ReadBack("fog_acid.png");
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(At(frame, 24, 24), 0x60E020u);

    k3test::FakeFogBoard plain("EP01", 3);
    // Init on the same Fog replaces the acid cells, so the black pixel below also shows that
    // nothing of the earlier look is left.
    FogTwoCells(plain);
    Vela::Graphics cleared(target.get(), false, true);
    fog->Draw(cleared);
    frame = ReadBack("fog_none.png");
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(At(frame, 24, 24), 0u) << "fogged, but drawn with no picture";
    EXPECT_TRUE(fog->IsCellFogged(1, 2));
}

TEST_F(FogPixelTest, FireZonesAreDrawnTintedWithTheFogsAlpha)
{
    k3test::FakeFogBoard lava("EP04", 30);
    fog->Init({ { 1, 1 } }, lava);
    Vela::Graphics g(target.get(), false, true);
    fog->Draw(g);
    EXPECT_EQ(fireZones.drawn, 1);
    EXPECT_EQ(fireZones.drawnAlpha, 255);
    fog->Clear();
    fog->Update(500);
    // Draws with the same context as before the fade, so an alpha left behind by either draw would
    // show in the check of g below.
    fog->Draw(g);
    EXPECT_EQ(fireZones.drawnAlpha, 127) << "0.5 x 255, truncated";
    EXPECT_EQ(g.GetAlpha(), 255) << "the context's state comes back";
}

} // namespace
