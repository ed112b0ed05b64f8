// The picture suites' drawing cases on the windows of the three back ends,
// made through the renderer factory and read back through each window's
// capture: the blit kinds, shapes, tints, fades and wrap modes, nested
// render targets, the alpha modes, and batches (sprites, shading, clipping).

#include "engine/graphics/KBatch.h"
#include "engine/graphics/KGraphic.h"
#include "engine/graphics/KGraphicD3D9.h"
#include "engine/graphics/KGraphicGL.h"
#include "engine/window/KRenderFactory.h"
#include "engine/window/KWindow.h"
#include "tests/support/PictureCases.h"
#include "tests/support/PictureRig.h"
#include "tests/support/RenderWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 256, kHeight = 192;

// Runs the same cases once for each renderer type given as the parameter. The window is opened in
// SetUp, before any pen, picture or batch is created, as the factory functions take no window.
// Most of the expectations live in the shared picture cases, which reach this window through the
// Screen built by shared() or through small callables.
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
        // The flip must come first, as the capture reads the presented frame. Each call therefore
        // ends a frame, and a case that draws again has to clear again.
        window->flipBackBuffer(false);
        return window.capture();
    }
    std::unique_ptr<KGraphic> picture(const std::vector<uint32_t>& pixels, int w, int h)
    {
        std::unique_ptr<KGraphic> p(createRenderGraphic());
        // EXPECT, because ASSERT cannot be used in a function that returns a value. The test for
        // null keeps a failed creation from being dereferenced here.
        EXPECT_TRUE(p && p->makePictureFromArray(pixels.data(), w, h, true, true, false, nullptr));
        return p;
    }

    // The callables hold this fixture's pointer, so the Screen must not outlive the test.
    k3test::Screen shared()
    {
        k3test::Screen s;
        s.width = kWidth;
        s.height = kHeight;
        s.pen = [] { return std::unique_ptr<KGraphic>(createRenderGraphic()); };
        s.picture = [this](const std::vector<uint32_t>& pixels, int w, int h) { return picture(pixels, w, h); };
        s.clear = [this](uint32_t argb) {
            // Splits the colour word into channels from 0 to 1: 0xFFFF8000 gives 255 / 255 = 1,
            // 128 / 255 = 0.50 and 0. The top byte is ignored, since clear() always uses alpha 1.
            clear(float(argb >> 16 & 0xFF) / 255, float(argb >> 8 & 0xFF) / 255, float(argb & 0xFF) / 255);
        };
        s.read = [this] { return frame(); };
        s.clip = [this](bool enable, int x1, int y1, int x2, int y2) {
            window->setClipRect(enable, float(x1), float(y1), float(x2), float(y2));
        };
        // Reading back is reached through the concrete classes, so the picture is cast to each in
        // turn. One that is neither gives false and leaves the pixels alone.
        s.readPicture = [](KGraphic& p, std::vector<uint32_t>& pixels) {
            if (auto* gl = dynamic_cast<KGraphicGL*>(&p))
                return gl->readPicture(pixels);
            auto* d3d = dynamic_cast<KGraphicD3D9*>(&p);
            return d3d && d3d->readPicture(pixels);
        };
        return s;
    }

    k3test::RenderWindow window;
};

TEST_P(BackEndPictures, BlitKindsReadBackAsSpecified)
{
    const std::vector<uint32_t> pixels = k3test::numberedPicture(64, 32);
    for (const k3test::BlitCase& c : k3test::blitCases()) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so no state a case sets on its picture reaches the next.
        auto p = picture(pixels, 64, 32);
        clear(0, 0, 0);
        c.draw(*p);
        k3test::expectScreen(frame(), kWidth, kHeight, pixels, 64, c.expected);
    }
}

TEST_P(BackEndPictures, LargePicturesDrawLikeSmallOnes)
{
    const std::vector<uint32_t> pixels = k3test::numberedPicture(800, 600);
    // Not made through picture(), which passes false for the third flag where this needs true. At
    // 800 x 600 it exceeds the 256 x 192 window both ways, and one picture serves all cases.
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
    const k3test::Screen s = shared();
    // Reads the single pixel (5, 5), which is index 5 * 256 + 5 = 1285 in the row-by-row frame.
    k3test::expectAlphaModes(*pen, s.clear, [&] { return frame()[5 * kWidth + 5]; });
}

TEST_P(BackEndPictures, ShapesTintsFadesAndWrapsReadBack)
{
    k3test::expectShapesTintsFadesAndWraps(shared());
}

TEST_P(BackEndPictures, EndingAnInnerTargetDrawsIntoTheOuterOneAgain)
{
    k3test::expectNestedTargets(shared());
}

TEST_P(BackEndPictures, BatchedSpritesAreScaledFlippedAndTurned)
{
    const std::vector<uint32_t> pixels = k3test::halvesSprite();
    auto sprite = picture(pixels, 16, 8);
    std::unique_ptr<KBatch> batch(createRenderBatch());
    ASSERT_TRUE(batch->allocateVertexBuffer(60, KBatch::kScreenVertices));
    // The shared check gets clearing and reading as callables, so it can draw and inspect several
    // frames with the one batch and sprite.
    k3test::expectSpriteGeometry(
        *batch, *sprite, [&] { clear(0, 0, 0); }, [&] { return frame(); }, kWidth);
}

TEST_P(BackEndPictures, PerVertexColoursAreShadedAndClipped)
{
    std::unique_ptr<KBatch> batch(createRenderBatch());
    ASSERT_TRUE(batch->allocateVertexBuffer(500, KBatch::kScreenVertices));
    k3test::expectShadedAndClippedBatch(*batch, shared());
}

INSTANTIATE_TEST_SUITE_P(Renderers, BackEndPictures,
                         ::testing::Values(k3test::kRendererDirect3D9, k3test::kRendererDirect3D8,
                                           k3test::kRendererOpenGL),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // The text becomes part of the test's name, where GoogleTest accepts
                             // only letters, digits and underscores and wants each one unique.
                             return info.param == k3test::kRendererOpenGL      ? "OpenGL"
                                 : info.param == k3test::kRendererDirect3D8 ? "Direct3D8"
                                                                            : "Direct3D9";
                         });

} // namespace
