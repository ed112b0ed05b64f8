// The custom cursor on a presented frame, on the Direct3D 9 software device
// and on OpenGL: the application object draws the current kind's picture over
// the finished frame, centred one pixel up and left of the pointer, blended.

#include "tests/support/AppTestDoubles.h"
#include "tests/support/DrawingRig.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr uint32_t kBackground = 0x404040;
constexpr uint32_t kCursorColour = 0xE02020;

// The application's window without a device, its view changes passed on to
// the game window that draws.
class ForwardingWindow : public k3test::FakeWindow {
public:
    void setViewTransform(float tx, float ty, float angle, float zoom, bool clear) override
    {
        if (drawing)
            drawing->setViewTransform(tx, ty, angle, zoom, clear);
    }
    KWindow* drawing = nullptr;
};

class CustomCursor : public k3test::DrawingRig {
protected:
    void SetUp() override
    {
        DrawingRig::SetUp();
        picture = Image(10, 10, HalfOpaque());
        fakeWindow->drawing = window.get();
        app.window = fakeWindow;
        app.services.reset(services);
        app.SetCursorImage(4, picture.get());
        app.SetCustomCursor(true);
        app.SetCursor(4);
        services->mouseX = 100;
        services->mouseY = 60;
        Clear(kBackground);
    }

    std::vector<uint32_t> FinishedFrame()
    {
        int32_t lastFrameTime = 0;
        double pending = 0;
        app.FinishFrame(lastFrameTime, pending);
        return Frame();
    }

    // 10 x 10: the left half opaque, the right half fully transparent.
    static std::vector<uint32_t> HalfOpaque()
    {
        std::vector<uint32_t> words;
        for (int y = 0; y < 10; y++)
            for (int x = 0; x < 10; x++)
                words.push_back(k3test::Word(kCursorColour, x < 5 ? 255 : 0));
        return words;
    }
    // Made once the engine's pictures are installed.
    std::unique_ptr<Vela::VelaImage> picture;

public:
    Vela::VelaAppBase app;
    ForwardingWindow* fakeWindow = new ForwardingWindow();
    k3test::RecordingServices* services = new k3test::RecordingServices();
};

TEST_P(CustomCursor, ThePictureIsCentredUpAndLeftOfThePointerAndBlended)
{
    const std::vector<uint32_t> frame = FinishedFrame();
    // Left edge at 100 - 1 - 5 = 94, top at 60 - 1 - 5 = 54.
    for (int y = 54; y < 64; y++) {
        EXPECT_TRUE(k3test::Near(At(frame, 94, y), kCursorColour)) << y;
        EXPECT_TRUE(k3test::Near(At(frame, 98, y), kCursorColour)) << y;
        EXPECT_TRUE(k3test::Near(At(frame, 99, y), kBackground)) << "the transparent half, row " << y;
    }
    EXPECT_TRUE(k3test::Near(At(frame, 93, 58), kBackground));
    EXPECT_TRUE(k3test::Near(At(frame, 96, 53), kBackground));
    EXPECT_TRUE(k3test::Near(At(frame, 96, 64), kBackground));
}

TEST_P(CustomCursor, NothingIsDrawnWhenTheCursorMustNotShow)
{
    struct Case {
        const char* why;
        std::function<void(CustomCursor&)> set;
    };
    const Case cases[] = {
        { "custom cursors off", [](CustomCursor& t) { t.app.SetCustomCursor(false); } },
        { "the no-cursor kind", [](CustomCursor& t) { t.app.SetCursor(11); } },
        { "a kind without a picture", [](CustomCursor& t) { t.app.SetCursor(5); } },
        { "the pointer off the game", [](CustomCursor& t) { t.fakeWindow->mouseInside = false; } },
    };
    for (const Case& each : cases) {
        app.SetCustomCursor(true);
        app.SetCursor(4);
        fakeWindow->mouseInside = true;
        Clear(kBackground);
        each.set(*this);
        const std::vector<uint32_t> frame = FinishedFrame();
        EXPECT_TRUE(k3test::Near(At(frame, 96, 58), kBackground)) << each.why;
    }
}

// The widgets may end the frame with a clip of their own or inside an
// off-screen picture: the cursor still reaches the screen.
TEST_P(CustomCursor, IsDrawnOnThePlainScreenWhateverTheWidgetsLeft)
{
    app.graphics = new Vela::Graphics();
    auto offScreen = Flat(32, 32, 0x000000);
    struct Case {
        const char* what;
        std::function<void()> leave;
    };
    const Case cases[] = {
        { "a clip", [this] { window->setClipRect(true, 0, 0, 20, 20); } },
        { "an open render target",
          [&offScreen] {
              Vela::Graphics drawing(offScreen.get(), true, true);
              drawing.FillRect(0, 0, 8, 8);
          } },
    };
    for (const Case& each : cases) {
        Clear(kBackground);
        each.leave();
        const std::vector<uint32_t> frame = FinishedFrame();
        EXPECT_TRUE(k3test::Near(At(frame, 96, 58), kCursorColour)) << each.what;
    }
    EXPECT_EQ(Vela::Graphics::GetCurrentRenderTarget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, CustomCursor, ::testing::Values(k3test::kRendererDirect3D9, k3test::kRendererOpenGL),
                         k3test::BackEndName);

} // namespace
