// The engine's own cursor drawn by the frame flip, read back from the
// presented frame on the Direct3D 9 software device and on OpenGL (offscreen
// driver): the arrow's tip sits one pixel above and left of the cursor.

#include "engine/graphics/KGraphic.h"
#include "engine/system/KLog.h"
#include "engine/window/KRenderFactory.h"
#include "engine/window/KWindow.h"
#include "platform/win32/Win32Api.h"
#include "tests/support/RenderWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace w32 = platform::win32;
using k3test::kRendererDirect3D9;
using k3test::kRendererOpenGL;

namespace {

// KImage words: red in the low byte.
constexpr uint32_t kBlue = 0xFFFF0000u, kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;
constexpr int kWidth = 320, kHeight = 240;

class EngineCursor : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        openLogFile(folder.file("log.txt").c_str(), "test", "1", false);
        if (!window.open(GetParam(), kWidth, kHeight)) {
            if (!window.get())
                GTEST_SKIP() << "the renderer factory makes no windows of type " << GetParam();
            FAIL() << "the window did not open";
        }
    }
    void TearDown() override { closeLogFile(); }

    // One frame: blue everywhere, the system cursor at client (x, y), flipped.
    std::vector<uint32_t> frameWithCursorAt(int x, int y)
    {
        w32::POINT at { x, y };
        w32::ClientToScreen(window->getWindowHandle(), &at);
        w32::SetCursorPos(at.x, at.y);
        std::unique_ptr<KGraphic> fill(createRenderGraphic());
        // Past the edges, as the flip's own fills: covers the border pixels on
        // every back end.
        fill->drawRect(-1, -1, kWidth + 1, kHeight + 1, 0, 0, 1, 1);
        window->flipBackBuffer(false);
        return window.capture();
    }

    k3test::TempDir folder;
    k3test::RenderWindow window;
};

TEST_P(EngineCursor, ArrowIsDrawnAtTheCursorOnlyWhileShown)
{
    ASSERT_TRUE(window->hasFocus());
    std::vector<uint32_t> hidden = frameWithCursorAt(100, 80);
    ASSERT_EQ(hidden.size(), size_t(kWidth * kHeight));
    for (uint32_t pixel : hidden)
        ASSERT_EQ(pixel, kBlue);

    window->showEngineCursor(true);
    for (auto [x, y] : { std::pair { 100, 80 }, std::pair { 7, 150 } }) {
        SCOPED_TRACE(x);
        std::vector<uint32_t> shown = frameWithCursorAt(x, y);
        ASSERT_EQ(shown.size(), size_t(kWidth * kHeight));
        int left = x - 1, top = y - 1;
        EXPECT_EQ(window.pixel(shown, left, top), kBlack);          // the tip's outline
        EXPECT_EQ(window.pixel(shown, left + 2, top + 5), kWhite);  // the body
        EXPECT_EQ(window.pixel(shown, left + 15, top), kBlue);      // transparent beside the tip
        // Nothing of the arrow lies outside its 16 x 23 box.
        int changed = 0;
        for (int py = 0; py < kHeight; py++)
            for (int px = 0; px < kWidth; px++)
                if (window.pixel(shown, px, py) != kBlue) {
                    changed++;
                    ASSERT_TRUE(px >= left && px < left + 16 && py >= top && py < top + 23) << px << "," << py;
                }
        EXPECT_GT(changed, 40);
    }

    window->showEngineCursor(false);
    EXPECT_EQ(frameWithCursorAt(100, 80), hidden);
}

INSTANTIATE_TEST_SUITE_P(Renderers, EngineCursor, ::testing::Values(kRendererDirect3D9, kRendererOpenGL),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == kRendererOpenGL ? "OpenGL" : "Direct3D9";
                         });

} // namespace
