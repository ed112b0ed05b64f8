// One scene drawn through the windows the renderer factory makes, on the
// three back ends (Direct3D 9 and Direct3D 8 on the software device, OpenGL
// on Mesa), captured by each window and compared pixel by pixel: blits and
// blends, a render target, a clip rectangle and a line of TrueType text.

#include "engine/graphics/KGraphic.h"
#include "engine/text/KFontFile.h"
#include "engine/text/KTrueText.h"
#include "engine/window/KRenderFactory.h"
#include "engine/window/KWindow.h"
#include "tests/support/RenderWindow.h"
#include "tests/support/ImageWord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using k3test::imageWord;

std::unique_ptr<KGraphic> picture(const std::vector<uint32_t>& pixels, int w, int h)
{
    std::unique_ptr<KGraphic> p(createRenderGraphic());
    EXPECT_TRUE(p && p->makePictureFromArray(pixels.data(), w, h, true, true, false, nullptr));
    return p;
}

// The game's size: an odd one has no whole-pixel centre.
struct SceneSize {
    int width;
    int height;
};

std::vector<uint32_t> drawScene(int type, SceneSize size)
{
    k3test::RenderWindow window;
    if (!window.open(type, size.width, size.height)) {
        ADD_FAILURE() << "no window of type " << type;
        return {};
    }
    window->setClearColor(0.2f, 0.2f, 0.2f, 1);
    window->setViewTransform(0, 0, 0, 1, true);
    std::vector<uint32_t> opaque, faded;
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 40; x++)
            opaque.push_back(imageWord(x * 6, y * 8, (x * y) & 0xFF));
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            faded.push_back(imageWord(255, x * 8, 64, y * 8));
    {
        std::unique_ptr<KGraphic> a = picture(opaque, 40, 30);
        std::unique_ptr<KGraphic> b = picture(faded, 32, 32);
        a->copyRegion(0, 0, 40, 30, 5, 5, false, false);
        b->blendRegion(0, 0, 32, 32, 50, 5, false, false);
        b->setBlendMode(2);
        b->blendRegion(0, 0, 32, 32, 90, 5, false, false);

        // Drawing cut to a clip rectangle, then the whole view again.
        window->setClipRect(true, 130, 10, 170, 40);
        a->drawRect(120, 0, 200, 60, 0, 0.5f, 1, 1);
        a->copyRegion(0, 0, 40, 30, 150, 25, false, false);
        window->setClipRect(false, 0, 0, 0, 0);
        a->drawRect(200, 5, 210, 15, 1, 1, 0, 1);

        std::unique_ptr<KGraphic> target(createRenderGraphic());
        EXPECT_TRUE(target->makeRenderTarget(64, 64, true, true, false));
        target->beginRenderToTarget();
        target->drawRect(0, 0, 64, 64, 0.5f, 0, 0.5f, 1);
        a->copyRegion(0, 0, 40, 30, 4, 30, false, false);
        target->endRenderToTarget();
        target->blendRegion(0, 0, 64, 64, 185, 60, false, false);

        KTrueText face((std::string(kSystemFontsFolder) + "LiberationSans-Regular.ttf").c_str());
        face.setHeight(16);
        face.drawStringInt("Kelvaro3 scene", 8, 140, 0, K_ENC_DEFAULT);
    }
    window->flipBackBuffer(false);
    return window.capture();
}

// Pixels further apart than the tolerance in some channel.
int differences(const std::vector<uint32_t>& one, const std::vector<uint32_t>& other)
{
    constexpr int kTolerance = 3;
    int count = 0;
    for (size_t i = 0; i < one.size(); i++) {
        int most = 0;
        for (int shift = 0; shift < 24; shift += 8)
            most = std::max(most, std::abs(int((one[i] >> shift) & 0xFF) - int((other[i] >> shift) & 0xFF)));
        count += most > kTolerance;
    }
    return count;
}

class WindowScene : public ::testing::TestWithParam<SceneSize> {};

TEST_P(WindowScene, TheThreeBackEndsDrawTheSameScene)
{
    const SceneSize size = GetParam();
    const std::vector<uint32_t> nine = drawScene(k3test::kRendererDirect3D9, size);
    ASSERT_EQ(nine.size(), size_t(size.width) * size.height);
    auto at = [&](int x, int y) { return nine[size_t(y) * size.width + x]; };
    // The scene is there on the reference back end: the clip keeps the blue
    // inside and the grey outside, the target's purple is in its place and
    // the text lights pixels.
    EXPECT_EQ(at(140, 15), imageWord(0, 127, 255));
    EXPECT_EQ(at(125, 15), imageWord(51, 51, 51));
    EXPECT_EQ(at(175, 15), imageWord(51, 51, 51));
    EXPECT_EQ(at(190, 62), imageWord(127, 0, 127));
    int lit = 0;
    for (int y = 140; y < 160; y++)
        for (int x = 8; x < 120; x++)
            lit += (at(x, y) & 0xFF) > 200;
    EXPECT_GT(lit, 40);
    // The 1:1 copy at (5, 5) lands pixel for pixel: its first and last
    // columns and rows are its own, the grey around it untouched.
    for (int y : { 0, 17, 29 }) {
        EXPECT_EQ(at(5, 5 + y), imageWord(0, y * 8, 0)) << y;
        EXPECT_EQ(at(44, 5 + y), imageWord(39 * 6, y * 8, (39 * y) & 0xFF)) << y;
        EXPECT_EQ(at(4, 5 + y), imageWord(51, 51, 51)) << y;
        EXPECT_EQ(at(45, 5 + y), imageWord(51, 51, 51)) << y;
    }
    for (int x : { 0, 21, 39 }) {
        EXPECT_EQ(at(5 + x, 5), imageWord(x * 6, 0, 0)) << x;
        EXPECT_EQ(at(5 + x, 34), imageWord(x * 6, 29 * 8, (x * 29) & 0xFF)) << x;
        EXPECT_EQ(at(5 + x, 35), imageWord(51, 51, 51)) << x;
    }

    for (int type : { k3test::kRendererDirect3D8, k3test::kRendererOpenGL }) {
        SCOPED_TRACE(type);
        const std::vector<uint32_t> other = drawScene(type, size);
        ASSERT_EQ(other.size(), nine.size());
        if (type == k3test::kRendererDirect3D8)
            EXPECT_EQ(differences(other, nine), 0); // the same device underneath
        else
            EXPECT_LE(differences(other, nine), 20); // glyph and edge rounding of another rasteriser
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowScene, ::testing::Values(SceneSize { 256, 192 }, SceneSize { 257, 191 }),
                         [](const ::testing::TestParamInfo<SceneSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
