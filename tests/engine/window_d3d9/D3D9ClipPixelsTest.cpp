// A clip on the Direct3D 9 window scaled to a full screen, read back: it
// only cuts what is drawn under it. Inside the clip the frame is the very
// frame drawn without one; outside it nothing is drawn. The clips' edges
// fall between screen pixels at both scales.


#include "engine/graphics/KGraphic.h"
#include "engine/window/KRenderFactory.h"
#include "engine/window/KWindow.h"
#include "tests/support/RenderWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kGameWidth = 1024, kGameHeight = 768;
constexpr uint32_t kClearRgb = 0x102030;

struct Desktop {
    int width, height;
};

// Opaque pixels whose colours change from each pixel to the next, so that
// any move or stretch of the picture shows.
std::vector<uint32_t> StripedPicture(int width, int height)
{
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            pixels[size_t(y) * size_t(width) + size_t(x)] =
                0xFF000000u | uint32_t((x * 37 + y * 11) & 0xFF) << 16 | uint32_t((x * 5 + y * 53) & 0xFF) << 8 |
                uint32_t((x ^ y) * 29 & 0xFF);
    return pixels;
}

class D3D9ClipPixels : public ::testing::TestWithParam<Desktop> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.openFullScreen(k3test::kRendererDirect3D9, kGameWidth, kGameHeight, GetParam().width,
                                          GetParam().height));
        pixels = StripedPicture(64, 48);
        picture.reset(createRenderGraphic());
        ASSERT_TRUE(picture->makePictureFromArray(pixels.data(), 64, 48, true, true, false, nullptr));
        picture->setSmoothFiltering(true);
        solid.assign(size_t(4 * 4), 0xFFFFFFFFu);
        marker.reset(createRenderGraphic());
        ASSERT_TRUE(marker->makePictureFromArray(solid.data(), 4, 4, true, true, false, nullptr));
        marker->setSmoothFiltering(false);
    }

    // Clears, draws with paint, presents and reads the frame back.
    std::vector<uint32_t> Frame(const std::function<void()>& paint)
    {
        window->setClearColor(float(kClearRgb >> 16) / 255.0f, float(kClearRgb >> 8 & 0xFF) / 255.0f,
                              float(kClearRgb & 0xFF) / 255.0f, 1.0f);
        window->setViewTransform(0, 0, 0, 1, true);
        paint();
        window->flipBackBuffer(false);
        return window.captureUnscaled();
    }

    // The picture stretched over the game area, again between pixels,
    // turned and zoomed, a half-clear rectangle and a line, across the
    // clips' edges.
    void DrawScene()
    {
        picture->blendRegionStretched(0, 0, 64, 48, 0, 0, kGameWidth, kGameHeight, 1.0f, 0, false, false, 0, 0);
        picture->blendRegionF(0, 0, 64, 48, 20.25f, 30.5f, false, false);
        picture->blendRegionStretched(8, 4, 40, 30, 90.5f, 40.25f, 390.75f, 60.5f, 0.7f, 0, false, false, 0, 0);
        picture->blendRegionTransformedF(0, 0, 64, 48, 420.25f, 30.5f, 17.0f, 3.3f, 0.75f, false, false, 0, 0);
        picture->drawRect(90.5f, 40.25f, 140.75f, 80.5f, 0.2f, 0.9f, 0.4f, 0.6f);
        picture->drawLine(0.0f, 20.0f, 1024.0f, 100.0f, 1.0f, 1.0f, 0.0f, 1.0f);
    }

    k3test::RenderWindow window;
    std::vector<uint32_t> pixels, solid;
    std::unique_ptr<KGraphic> picture, marker;
};

// What a clip keeps is what a picture laid over it fills without a clip.
TEST_P(D3D9ClipPixels, TheClippedFrameIsTheWholeFrameInsideTheClipOnly)
{
    struct Clip {
        float x1, y1, x2, y2;
    } clips[] = {
        { 3, 54, 1021, 707 },      // a board under a bar 54 pixels high
        { 101, 13, 357, 59 },      // small, across the stretched picture
        { 431, 3, 507, 91 },       // round the turned picture and the line
        { 0, 0, 1024, 768 },       // the whole game area
        { 1023, 100, 1024, 300 },  // one game pixel wide, at either edge
        { 0, 100, 1, 300 },
        { 500, 100, 501, 300 },
    };
    const std::vector<uint32_t> whole = Frame([&] { DrawScene(); });
    const int frameWidth = window->getActualWindowWidth();
    for (const Clip& c : clips) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2);
        const std::vector<uint32_t> inside = Frame([&] {
            marker->blendRegionStretched(0, 0, 4, 4, c.x1, c.y1, c.x2, c.y2, 1.0f, 0, false, false, 0, 0);
        });
        const std::vector<uint32_t> clipped = Frame([&] {
            window->setClipRect(true, c.x1, c.y1, c.x2, c.y2);
            DrawScene();
            window->setClipRect(false, 0, 0, 0, 0);
        });
        ASSERT_EQ(clipped.size(), whole.size());
        ASSERT_EQ(inside.size(), whole.size());
        size_t kept = 0, wrong = 0;
        for (size_t i = 0; i < whole.size(); i++) {
            const bool in = (inside[i] & 0xFFFFFFu) == 0xFFFFFFu;
            const uint32_t expected = in ? whole[i] : inside[i];
            kept += in ? 1 : 0;
            if (clipped[i] != expected && wrong++ < 5)
                ADD_FAILURE() << "pixel " << i % size_t(frameWidth) << "," << i / size_t(frameWidth)
                              << (in ? " inside" : " outside") << ": " << std::hex << clipped[i] << " for "
                              << expected;
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_GT(kept, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(FullScreen, D3D9ClipPixels, ::testing::Values(Desktop { 1280, 1024 }, Desktop { 1920, 1080 }),
                         [](const ::testing::TestParamInfo<Desktop>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
