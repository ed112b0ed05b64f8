// The picture suites' drawing cases on the windows of the three back ends,
// made through the renderer factory and read back through each window's
// capture: the blit kinds, nested render targets and the alpha modes.

#include "engine/graphics/KBatch.h"
#include "engine/graphics/KGraphic.h"
#include "engine/window/KRenderFactory.h"
#include "engine/window/KWindow.h"
#include "tests/engine/graphics/PictureCases.h"
#include "tests/engine/graphics/PictureFixtures.h"
#include "tests/support/RenderWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 256, kHeight = 192;

class BackEndPictures : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { ASSERT_TRUE(window.open(GetParam(), kWidth, kHeight)); }

    void clear(float r, float g, float b)
    {
        window->setClearColor(r, g, b, 1);
        window->setViewTransform(0, 0, 0, 1, true);
    }
    // The frame drawn so far, presented and read back.
    std::vector<uint32_t> frame()
    {
        window->flipBackBuffer(false);
        return window.capture();
    }
    std::unique_ptr<KGraphic> picture(const std::vector<uint32_t>& pixels, int w, int h)
    {
        std::unique_ptr<KGraphic> p(createRenderGraphic());
        EXPECT_TRUE(p && p->makePictureFromArray(pixels.data(), w, h, true, true, false, nullptr));
        return p;
    }

    k3test::RenderWindow window;
};

TEST_P(BackEndPictures, BlitKindsReadBackAsSpecified)
{
    const std::vector<uint32_t> pixels = k3test::numberedPicture(64, 32);
    for (const k3test::BlitCase& c : k3test::blitCases()) {
        SCOPED_TRACE(c.what);
        auto p = picture(pixels, 64, 32);
        clear(0, 0, 0);
        c.draw(*p);
        k3test::expectScreen(frame(), kWidth, kHeight, pixels, 64, c.expected);
    }
}

TEST_P(BackEndPictures, LargePicturesDrawLikeSmallOnes)
{
    const std::vector<uint32_t> pixels = k3test::numberedPicture(800, 600);
    std::unique_ptr<KGraphic> large(createRenderGraphic());
    ASSERT_TRUE(large->makePictureFromArray(pixels.data(), 800, 600, true, true, true, nullptr));
    for (const k3test::BlitCase& c : k3test::largePictureCases()) {
        SCOPED_TRACE(c.what);
        clear(0, 0, 0);
        c.draw(*large);
        k3test::expectScreen(frame(), kWidth, kHeight, pixels, 800, c.expected);
    }
}

TEST_P(BackEndPictures, AlphaModesBlendAsTheirFactorsSay)
{
    std::unique_ptr<KGraphic> pen(createRenderGraphic());
    k3test::expectAlphaModes(
        *pen,
        [&](uint32_t argb) {
            clear(float(argb >> 16 & 0xFF) / 255, float(argb >> 8 & 0xFF) / 255, float(argb & 0xFF) / 255);
        },
        [&] { return frame()[5 * kWidth + 5]; });
}

// Targets nest: ending the inner one draws into the outer one again, which
// keeps what it had; both then show on the screen where they are blitted.
TEST_P(BackEndPictures, EndingAnInnerTargetDrawsIntoTheOuterOneAgain)
{
    clear(0, 0, 0);
    std::unique_ptr<KGraphic> outer(createRenderGraphic()), inner(createRenderGraphic()), pen(createRenderGraphic());
    ASSERT_TRUE(outer->makeRenderTarget(64, 64, true, true, false));
    ASSERT_TRUE(inner->makeRenderTarget(64, 64, true, true, false));
    outer->beginRenderToTarget();
    pen->drawRect(0, 0, 4, 4, 1, 0, 0, 1);
    inner->beginRenderToTarget();
    pen->drawRect(8, 0, 12, 4, 0, 1, 0, 1);
    inner->endRenderToTarget();
    pen->drawRect(16, 0, 20, 4, 0, 0, 1, 1);
    outer->endRenderToTarget();
    pen->drawRect(24, 0, 28, 4, 1, 1, 1, 1);
    outer->blendRegion(0, 0, 64, 64, 0, 100, false, false);
    inner->blendRegion(0, 0, 64, 64, 100, 100, false, false);
    const std::vector<uint32_t> s = frame();
    auto at = [&](int x, int y) { return s[size_t(y) * kWidth + x]; };
    const uint32_t black = 0xFF000000u, red = 0xFF0000FFu, green = 0xFF00FF00u, blue = 0xFFFF0000u;
    EXPECT_EQ(at(1, 1), black);   // the screen saw none of the targets' drawing
    EXPECT_EQ(at(17, 1), black);
    EXPECT_EQ(at(25, 1), 0xFFFFFFFFu);
    EXPECT_EQ(at(1, 101), red);   // the outer target
    EXPECT_EQ(at(9, 101), black);
    EXPECT_EQ(at(17, 101), blue);
    EXPECT_EQ(at(101, 101), black); // the inner target
    EXPECT_EQ(at(109, 101), green);
    EXPECT_EQ(at(117, 101), black);
}

TEST_P(BackEndPictures, BatchedSpritesAreScaledFlippedAndTurned)
{
    const std::vector<uint32_t> pixels = k3test::halvesSprite();
    auto sprite = picture(pixels, 16, 8);
    std::unique_ptr<KBatch> batch(createRenderBatch());
    ASSERT_TRUE(batch->allocateVertexBuffer(60, KBatch::kScreenVertices));
    k3test::expectSpriteGeometry(
        *batch, *sprite, [&] { clear(0, 0, 0); }, [&] { return frame(); }, kWidth);
}

INSTANTIATE_TEST_SUITE_P(Renderers, BackEndPictures,
                         ::testing::Values(k3test::kRendererDirect3D9, k3test::kRendererDirect3D8,
                                           k3test::kRendererOpenGL),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == k3test::kRendererOpenGL      ? "OpenGL"
                                 : info.param == k3test::kRendererDirect3D8 ? "Direct3D8"
                                                                            : "Direct3D9";
                         });

} // namespace
