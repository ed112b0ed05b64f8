#include "framework/media/VelaImage.h"
#include "tests/support/OffscreenPixelTest.h"
#include "toolkit/drawn/BaseEffect.h"
#include "toolkit/drawn/SignEffect.h"
#include "ui/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Vela::VelaImage;

// Drawn by the software device into an off-screen picture and read back.
class EffectsPixelTest : public k3test::OffscreenPixelTest<64, 48> {
protected:
    // A strip of 8 x 6 cells, one above the other, each of one colour.
    static std::unique_ptr<VelaImage> Strip(const std::vector<uint32_t>& cellColours)
    {
        std::vector<uint32_t> words;
        for (uint32_t rgb : cellColours)
            words.insert(words.end(), 8 * 6, k3test::EngineWord(rgb));
        auto image = std::make_unique<VelaImage>(false, true);
        image->SetPurgeBits(false);
        image->SetBits(words.data(), 8, 6 * static_cast<int>(cellColours.size()));
        image->SetRows(static_cast<int>(cellColours.size()));
        return image;
    }
};

TEST_F(EffectsPixelTest, ACellIsDrawnCentredScaledAndFaded)
{
    auto strip = Strip({ 0xFF0000, 0x00FF00 });
    Vela::Graphics g(target.get(), false, true);
    BaseEffect effect;
    effect.SetImage(strip.get());
    effect.cell = 1;
    effect.alpha = 127.9f;
    effect.Start();
    effect.Draw(&g, 12, 12);

    BaseEffect scaled;
    scaled.SetImage(strip.get());
    scaled.scaleX = 2;
    scaled.scaleY = 2;
    scaled.dx = 20;
    scaled.Start();
    scaled.Draw(&g, 20, 24);

    BaseEffect hidden;
    hidden.SetImage(strip.get());
    hidden.Draw(&g, 50, 40);

    const std::vector<uint32_t> frame = ReadBack("cells.png");
    ASSERT_FALSE(frame.empty());
    // Green at alpha 127 over black, on x 8..15 and y 9..14.
    EXPECT_NEAR(Channel(At(frame, 12, 12), 8), 127, 3);
    EXPECT_EQ(Channel(At(frame, 12, 12), 16), 0) << "cell 1, not the red cell 0";
    EXPECT_NEAR(Channel(At(frame, 8, 9), 8), 127, 3);
    EXPECT_NEAR(Channel(At(frame, 15, 14), 8), 127, 3);
    EXPECT_EQ(At(frame, 7, 12), 0u);
    EXPECT_EQ(At(frame, 12, 15), 0u);
    // Red, opaque, twice the size: 16 x 12 centred on (40, 24) (its last
    // row is filtered with the green cell below it).
    EXPECT_EQ(At(frame, 32, 18), 0xFF0000u);
    EXPECT_EQ(At(frame, 47, 28), 0xFF0000u);
    EXPECT_GT(Channel(At(frame, 40, 29), 16), 0x80);
    EXPECT_EQ(At(frame, 40, 17), 0u);
    EXPECT_EQ(At(frame, 40, 30), 0u);
    EXPECT_EQ(At(frame, 31, 24), 0u);
    EXPECT_EQ(At(frame, 48, 24), 0u);
    // The hidden effect left its corner black.
    for (int y = 36; y < 46; y++)
        for (int x = 45; x < 56; x++)
            ASSERT_EQ(At(frame, x, y), 0u) << x << "," << y;
}

TEST_F(EffectsPixelTest, AGlowingSignAddsItsPulse)
{
    auto grey = Strip({ 0x404040 });
    Vela::Graphics g(target.get(), false, true);
    SignEffect plain(0);
    SignEffect glowing(0);
    for (SignEffect* sign : { &plain, &glowing }) {
        sign->SetImage(grey.get());
        sign->Start();
    }
    glowing.glowing = true;
    // Two thirds of a second: the pulse at its top, alpha 160.
    plain.Update(667);
    glowing.Update(667);
    plain.Draw(&g, 16, 24);
    glowing.Draw(&g, 40, 24);

    const std::vector<uint32_t> frame = ReadBack("signs.png");
    ASSERT_FALSE(frame.empty());
    // The sign stands on the point: its 6 rows are y 18..23.
    EXPECT_EQ(At(frame, 16, 18), 0x404040u);
    EXPECT_EQ(At(frame, 16, 23), 0x404040u);
    EXPECT_EQ(At(frame, 16, 17), 0u);
    EXPECT_EQ(At(frame, 16, 24), 0u);
    // White at alpha 160 times the grey, added: 64 + 64 x 160 / 255.
    for (int shift : { 0, 8, 16 })
        EXPECT_NEAR(Channel(At(frame, 40, 21), shift), 64 + 40, 3);
}

} // namespace
