// Water and lava drawn only where a level's mask lets them show, under a
// cover made once per level, against the layer as it was first drawn: the
// background, the whole mesh of water tiles, then the background again
// through the inverted mask in the two-texture blend. The frames must be
// the same pixel for pixel, on the software device and on OpenGL.

#include "framework/resources/ResourceAccess.h"
#include "game/board/picture/WaterBG.h"
#include "tests/support/MediaRig.h"
#include "tests/game/board/picture/PictureRig.h"
#include "tests/support/DrawnScreen.h"
#include "tests/support/DrawingRig.h"
#include "ui/graphics/DrawMode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 714;
constexpr int kLavaAlpha = 90;

// The composition the cover stands in for.
void DrawWholeLayer(Vela::Graphics& g, const WaterBG& water, Vela::VelaImage* tile, Vela::VelaImage* inverted,
                    bool lava)
{
    g.SetLinearFilter(true);
    g.DrawImage(water.GetBackground(), 0, water.GetTop());
    g.PushState();
    g.SetTintImages(true);
    g.SetColor(Vela::Color(255, 255, 255, water.waterAlpha));
    if (lava) {
        g.SetAlpha(kLavaAlpha);
        g.SetDrawMode(Vela::kDrawModeAdditive);
    }
    g.TranslateF(-water.GetDrift(), 0.0f);
    g.DrawTexturedTriangles(tile, water.GetMesh().data(), static_cast<int>(water.GetMesh().size() / 3));
    g.PopState();
    g.DrawImageTwoTextures(water.GetBackground(), inverted, 0, water.GetTop());
}

std::unique_ptr<Vela::VelaImage> InvertedMask(Vela::VelaImage* mask)
{
    std::vector<uint32_t> words(size_t(mask->GetWidth()) * size_t(mask->GetHeight()));
    for (size_t i = 0; i < words.size(); i++)
        words[i] = (255u - (mask->GetBits()[i] & 0xFFu)) << 24;
    auto image = std::make_unique<Vela::VelaImage>(false, true);
    image->SetPurgeBits(false);
    image->SetBits(words.data(), mask->GetWidth(), mask->GetHeight());
    return image;
}

int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    int count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); i++)
        count += a[i] != b[i] ? 1 : 0;
    return count + int(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

class WaterCover : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        k3test::mainThread();
        ASSERT_TRUE(screen.Open(GetParam(), kWidth, kHeight));
        content.AddShipped("res/animations/lava.xml");
    }

    k3test::DrawnScreen screen;
    k3test::TestHost media;
    k3test::PictureContent content;
};

// A river level of the winter (the most water of all levels) and a lava
// level, at drifts from none to almost a whole tile, and once drawn higher
// up the screen, so that rows below the background come into sight, where
// the whole layer must be drawn.
TEST_P(WaterCover, TheFrameIsTheWholeLayersFrame)
{
    struct Level {
        const char* name;
        bool lava;
    };
    const Level levels[] = { { "level20", false }, { "level40", true } };
    for (const Level& level : levels) {
        const std::string ground = std::string("res/images/ground_") + level.name;
        content.AddShippedImage(std::string("IMG_GROUND_") + level.name, ground + ".png");
        content.AddShippedImage(std::string("IMG_MASK_") + level.name, ground + "_alpha.png");
    }
    content.AddShippedImage("IMG_SH_WATER", "res/images/water.png");
    content.AddShippedImage("IMG_SH_LAVA", "res/images/lava.png");
    ASSERT_TRUE(content.Load(media));

    for (const Level& level : levels) {
        Vela::VelaImage* mask = Vela::GetImageById(std::string("IMG_MASK_") + level.name, true);
        Vela::VelaImage* tile = Vela::GetImageById(level.lava ? "IMG_SH_LAVA" : "IMG_SH_WATER", true);
        WaterBG water(kLavaAlpha);
        water.Init(Vela::GetImageById(std::string("IMG_GROUND_") + level.name, true), tile, mask, 0);
        water.SetLava(level.lava);
        ASSERT_NE(water.GetCover(), nullptr) << level.name;
        EXPECT_LT(water.GetReach().GetShownMesh().size(), water.GetMesh().size() / 2)
            << level.name << ": most of the layer lies under the cover";
        const std::unique_ptr<Vela::VelaImage> inverted = InvertedMask(mask);

        // Drifts 0, 63.25 and 19.75 pixels; the last one drawn higher up.
        struct Step {
            int ms;
            int shiftY;
        };
        std::vector<uint32_t> before;
        for (const Step step : { Step { 0, 0 }, Step { 50, 0 }, Step { 2900, -40 } }) {
            water.Update(step.ms);
            const std::string name = std::string(level.name) + "_" + std::to_string(step.ms);
            const std::vector<uint32_t> covered = screen.Frame("cover_" + name, [&](Vela::Graphics& g) {
                g.Translate(0, step.shiftY);
                water.Draw(g);
            });
            const std::vector<uint32_t> whole = screen.Frame("whole_" + name, [&](Vela::Graphics& g) {
                g.Translate(0, step.shiftY);
                DrawWholeLayer(g, water, tile, inverted.get(), level.lava);
            });
            EXPECT_EQ(Differing(covered, whole), 0) << name << " at drift " << water.GetDrift();
            if (!before.empty()) {
                EXPECT_GT(Differing(covered, before), 10000) << name << ": the layer moved";
            }
            before = covered;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BackEnds, WaterCover,
                         ::testing::Values(k3test::kRendererDirect3D9, k3test::kRendererOpenGL), k3test::BackEndName);

} // namespace
