// The window with the engine's own pictures and batches behind it: their
// draws land in the game area, the flip's bars come from the pictures'
// rectangle fill, and a lost device is reset with managed pictures intact
// and render targets reporting their loss once.

#include "engine/graphics/KGraphicD3D9.h"
#include "platform/d3d/D3DTesting.h"
#include "platform/win32/Win32Api.h"
#include "tests/support/D3D9WindowRig.h"

namespace d3d = platform::d3d;
namespace w32 = platform::win32;

namespace k3test {
namespace {

class D3D9EngineModules : public D3D9Window {
protected:
    void SetUp() override
    {
        D3D9Window::SetUp();
        setDeviceModulesD3D9(nullptr);
    }
};

// KImage words (R lowest) of a 4 x 2 picture; the screen reads 0xAARRGGBB.
const std::vector<uint32_t> kPicture = {
    0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu,
    0xFF00FFFFu, 0xFFFF00FFu, 0xFFFFFF00u, 0xFF808080u,
};

uint32_t onScreen(uint32_t word)
{
    return 0xFF000000u | ((word & 0xFF) << 16) | (word & 0xFF00) | ((word >> 16) & 0xFF);
}

TEST_F(D3D9EngineModules, PicturesSurviveALostDeviceAndTargetsReportTheLossOnce)
{
    ASSERT_TRUE(open(1920, 1080, true));
    KGraphicD3D9 picture;
    ASSERT_TRUE(picture.makePictureFromArray(kPicture.data(), 4, 2, true, false, false, nullptr));
    KGraphicD3D9 target;
    ASSERT_TRUE(target.makeRenderTarget(64, 64, true, true, false));
    EXPECT_FALSE(target.isRenderTargetLost());

    platform::testing::loseD3DDevice(1);
    window->flipBackBuffer(false);
    EXPECT_TRUE(window->isDeviceLost());
    window->flipBackBuffer(false);
    ASSERT_FALSE(window->isDeviceLost());
    EXPECT_EQ(logLines("D3D9: device lost, resetting").size(), 1u);
    EXPECT_TRUE(target.isRenderTargetLost());
    EXPECT_FALSE(target.isRenderTargetLost());

    picture.copyRegion(0, 0, 4, 2, 100, 200, false, false);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 4; x++)
            EXPECT_EQ(pixel(100 + x, 200 + y), onScreen(kPicture[size_t(y) * 4 + x])) << x << "," << y;
    EXPECT_EQ(pixel(104, 200), kBlack);
}

TEST_F(D3D9EngineModules, BarsComeFromThePicturesFill)
{
    ASSERT_TRUE(open(1920, 1080, false));
    KGraphicD3D9 picture;
    picture.drawRect(0, 0, 800, 600, 1, 1, 1, 1);
    window->flipBackBuffer(false);
    EXPECT_EQ(pixel(240, 500), kWhite);
    EXPECT_EQ(pixel(1678, 500), kWhite);
    EXPECT_EQ(pixel(239, 500), kBlack);
    EXPECT_EQ(pixel(1680, 500), kBlack);
    // A picture made from the back buffer holds the game area at game size.
    KGraphicD3D9 grabbed;
    ASSERT_TRUE(grabbed.copyFromBackBuffer(nullptr, false, nullptr));
    EXPECT_EQ(grabbed.getWidth(), 800.0f);
}

TEST_F(D3D9EngineModules, RenderTargetRequirementIsProbedWithAPicture)
{
    w32::testing::setDesktopSize(1920, 1080);
    window = std::make_unique<KWindowD3D9>(false);
    window->setRequirements(512, 4194304, true);
    ASSERT_TRUE(window->openWindow(800, 600, 32, true, "t", 0));
    EXPECT_EQ(logLines("D3D9: render targets are supported").size(), 1u);
}

// A picture of every alpha, in KImage words, as a noise.
std::vector<uint32_t> noisePicture(int width, int height)
{
    std::vector<uint32_t> words(size_t(width) * size_t(height));
    uint32_t seed = 77;
    for (uint32_t& word : words) {
        seed = seed * 1664525u + 1013904223u;
        word = seed;
    }
    return words;
}

// The game scaled to the desktop (800 x 600 to 1000 x 750 here, 1.25
// times): a clip leaves each pixel inside it as the whole drawing makes it,
// whether its edges land on whole screen pixels or between them, so a
// picture may be drawn in parts.
TEST_F(D3D9EngineModules, AScaledPictureDrawnInPartsThroughClipsIsThePictureDrawnWhole)
{
    ASSERT_TRUE(open(1000, 750, false));
    ASSERT_EQ(window->getActualWindowWidth(), 1000);
    const std::vector<uint32_t> words = noisePicture(160, 120);
    KGraphicD3D9 picture;
    ASSERT_TRUE(picture.makePictureFromArray(words.data(), 160, 120, true, true, false, nullptr));
    picture.setSmoothFiltering(true);
    auto drawn = [&](int step) {
        window->setClipRect(true, 0, 0, 800, 600);
        picture.drawRect(0, 0, 800, 600, 0.2f, 0.4f, 0.6f, 1);
        for (int y = 40; y < 160; y += step)
            for (int x = 80; x < 240; x += step) {
                window->setClipRect(true, float(x), float(y), float(x + step), float(y + step));
                picture.blendRegion(0, 0, 160, 120, 80, 40, false, false);
            }
        return backBuffer();
    };
    const std::vector<uint32_t> whole = drawn(160);
    EXPECT_EQ(drawn(40), whole) << "40 game pixels are 50 screen pixels";
    EXPECT_EQ(drawn(6), whole) << "6 game pixels are 7.5 screen pixels";
}

// The coverage of an uploaded picture: where it has alpha and where it is
// opaque, in its own pixels, for a picture that reached its texture as it is.
TEST_F(D3D9EngineModules, AnUploadedPictureKnowsWhereItIsOpaqueAndWhereClear)
{
    ASSERT_TRUE(open(1024, 768, true));
    std::vector<uint32_t> words(128 * 64, 0xFF336699u);
    for (int y = 0; y < 64; y++)
        for (int x = 64; x < 128; x++)
            words[size_t(y) * 128 + size_t(x)] = 0;
    KGraphicD3D9 picture;
    ASSERT_TRUE(picture.makePictureFromArray(words.data(), 128, 64, true, true, false, nullptr));
    const KAlphaCoverage& coverage = picture.alphaCoverage();
    ASSERT_TRUE(coverage.known());
    ASSERT_EQ(coverage.rectangles().size(), 1u);
    EXPECT_EQ(coverage.rectangles()[0].x2, 96) << "the clear half less the filtering margin's block";
    ASSERT_EQ(coverage.opaqueRectangles().size(), 1u);
    EXPECT_EQ(coverage.opaqueRectangles()[0].x2, 32) << "opaque blocks whose margin is opaque too";
}

} // namespace
} // namespace k3test
