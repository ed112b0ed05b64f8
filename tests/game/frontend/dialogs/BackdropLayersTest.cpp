// A backdrop drawn in parts (the back only where no cover hides it, each
// cover only where it has alpha) gives the very frame the whole pictures
// give, on both back ends; and is drawn whole where the state would not
// draw the covers as they are.

#include "game/frontend/dialogs/BackdropLayers.h"
#include "tests/support/DrawingRig.h"

namespace {

using k3test::kScreenHeight;
using k3test::kScreenWidth;
using k3test::Word;

// Every colour, opaque.
std::vector<uint32_t> Noise()
{
    std::vector<uint32_t> words(size_t(kScreenWidth) * kScreenHeight);
    uint32_t seed = 5;
    for (uint32_t& word : words) {
        seed = seed * 1664525u + 1013904223u;
        word = seed | 0xFF000000u;
    }
    return words;
}

// Opaque where `inside` says, clear elsewhere, with a soft edge column.
template <typename Inside>
std::vector<uint32_t> Shape(uint32_t rgb, Inside inside)
{
    std::vector<uint32_t> words(size_t(kScreenWidth) * kScreenHeight);
    for (int y = 0; y < kScreenHeight; y++)
        for (int x = 0; x < kScreenWidth; x++)
            words[size_t(y) * kScreenWidth + size_t(x)] = inside(x, y) ? Word(rgb) : x == 100 ? Word(rgb, 90) : 0;
    return words;
}

class BackdropLayersPixels : public k3test::DrawingRig {
protected:
    // Images made once the window and the engine's pictures are up.
    void SetUp() override
    {
        DrawingRig::SetUp();
        back = Image(kScreenWidth, kScreenHeight, Noise());
        hill = Image(kScreenWidth, kScreenHeight, Shape(0x336622, [](int x, int y) { return x < 100 && y > 60; }));
        band = Image(kScreenWidth, kScreenHeight, Shape(0x224411, [](int, int y) { return y >= 150; }));
    }

    // A sky, a hill over its lower left, and a band along the bottom.
    std::unique_ptr<Vela::VelaImage> back, hill, band;

    std::vector<uint32_t> Drawn(Vela::Graphics& g, const BackdropLayers* layers)
    {
        Clear(0x000000);
        BackdropLayers::Draw(&g, layers ? &layers->BackParts() : nullptr,
                             [&] { g.DrawImageBrightened(back.get(), 0, 0, 70); });
        BackdropLayers::Draw(&g, layers ? &layers->CoverParts(0) : nullptr, [&] { g.DrawImage(hill.get(), 0, 0); });
        BackdropLayers::Draw(&g, layers ? &layers->CoverParts(1) : nullptr, [&] { g.DrawImage(band.get(), 0, 0); });
        return Frame();
    }

    static int Area(const std::vector<Vela::Rect>& parts)
    {
        int area = 0;
        for (const Vela::Rect& r : parts)
            area += r.width * r.height;
        return area;
    }
};

TEST_P(BackdropLayersPixels, PartsGiveTheFrameOfTheWholePictures)
{
    Vela::Graphics g;
    g.SetLinearFilter(true);
    BackdropLayers layers;
    ASSERT_TRUE(layers.Plan(back.get(), { hill.get(), band.get() }));
    ASSERT_TRUE(layers.Applies(&g));
    const int whole = kScreenWidth * kScreenHeight;
    // The hill hides whole blocks of the back left of x 96 from y 64 down,
    // the band from y 160 down (a block hides only when the margin around
    // it, for filtering, is opaque too).
    EXPECT_EQ(Area(layers.BackParts()), whole - 96 * 128 - kScreenWidth * 32 + 96 * 32);
    // The hill where it has alpha (left of x 96 from y 32 down, its soft
    // column's blocks from the top), less the band's opaque bottom row.
    EXPECT_EQ(Area(layers.CoverParts(0)), (3 * 5 + 6 - 4) * 32 * 32);
    EXPECT_LT(Area(layers.CoverParts(1)), whole / 2);

    const std::vector<uint32_t> reference = Drawn(g, nullptr);
    EXPECT_EQ(Drawn(g, &layers), reference);
}

TEST_P(BackdropLayersPixels, ATintAlphaOrAnotherModeDrawsThePicturesWhole)
{
    Vela::Graphics g;
    BackdropLayers layers;
    ASSERT_TRUE(layers.Plan(back.get(), { hill.get(), band.get() }));
    g.SetColor(Vela::Color(255, 255, 255, 128));
    g.SetTintImages(true);
    EXPECT_FALSE(layers.Applies(&g)) << "covers drawn see-through hide nothing";
    g.SetTintImages(false);
    EXPECT_TRUE(layers.Applies(&g));
    g.SetDrawMode(Vela::kDrawModeAdditive);
    EXPECT_FALSE(layers.Applies(&g));

    // A cover of another size, or one not known, plans nothing.
    auto small = Flat(64, 64, 0x112233);
    EXPECT_FALSE(layers.Plan(back.get(), { hill.get(), small.get() }));
    EXPECT_FALSE(layers.Applies(&g));
}

INSTANTIATE_TEST_SUITE_P(BackEnds, BackdropLayersPixels,
                         ::testing::Values(k3test::kRendererDirect3D9, k3test::kRendererOpenGL), k3test::BackEndName);

} // namespace
