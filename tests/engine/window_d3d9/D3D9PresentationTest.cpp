// Frame presentation of the Direct3D 9 window: letterbox bars and the
// brightness overlay in the presented back buffer, lost-device recovery in
// the flip, display switches (also when Reset refuses), the swap interval,
// and the back-buffer capture.

#include "engine/image/KImage.h"
#include "platform/d3d/D3DTesting.h"
#include "platform/win32/Win32Api.h"
#include "tests/support/D3D9WindowRig.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace d3d = platform::d3d;
namespace w32 = platform::win32;

namespace k3test {
namespace {

// Shift 0 picks blue, 8 green and 16 red out of a screen word, which is 0xAARRGGBB.
uint32_t channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }

TEST_F(D3D9Window, LetterboxBarsAndBrightnessOverlayOnWideAndNarrowDesktops)
{
    // The game is 4:3. On 1920 x 1080 the height limits it: 1080 * 4 / 3 = 1440 wide, so the left
    // edge is (1920 - 1440) / 2 = 240, and the corrected size comes out one less each way, 1439 x
    // 1079. On 1280 x 1024 the width limits it: 1280 * 3 / 4 = 960 high, so the top edge is (1024
    // - 960) / 2 = 32 and no pixel is lost.
    struct Case {
        int desktopWidth, desktopHeight;
        int left, top, width, height;   // the game area
    } cases[] = {
        { 1920, 1080, 240, 0, 1439, 1079 },   // bars left and right
        { 1280, 1024, 0, 32, 1280, 960 },     // bars above and below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktopWidth);
        ASSERT_TRUE(open(c.desktopWidth, c.desktopHeight, false));
        EXPECT_EQ(window->getActualWindowWidth(), c.width);
        EXPECT_EQ(window->getActualWindowHeight(), c.height);
        // Something else in the whole back buffer, then the game fills its area.
        d3d::IDirect3DDevice9* device = window->getDevice();
        // Clear reaches only as far as the viewport, so the viewport is widened to the whole back
        // buffer first. The blue then lies under the bars too, and a bar the flip failed to draw
        // would show.
        d3d::D3DVIEWPORT9 all { 0, 0, uint32_t(c.desktopWidth), uint32_t(c.desktopHeight), 0, 1 };
        device->SetViewport(&all);
        device->Clear(0, nullptr, d3d::D3DCLEAR_TARGET, kBlue, 1.0f, 0);
        // The viewport was changed on the device directly, past the window. Switching a clip on
        // and off through the window comes before the game draws, so that the frame goes into the
        // game area again.
        window->setClipRect(true, 0, 0, 800, 600);
        window->setClipRect(false, 0, 0, 0, 0);
        // The rectangle overshoots the game by 10 pixels on each side, so no edge of the area can
        // stay blue through rounding.
        modules.draw(-10, -10, 810, 610, kWhite);
        EXPECT_EQ(window->flipBackBuffer(false), 0);

        std::vector<uint32_t> screen = backBuffer();
        auto at = [&](int x, int y) { return screen[size_t(y) * c.desktopWidth + x]; };
        // The far edges are exclusive: 240 + 1439 = 1679 is the first column right of the game on
        // the wide desktop.
        int right = c.left + c.width, bottom = c.top + c.height;
        // Every 13th pixel is enough for the surfaces; the borders are checked one by one after
        // the loop.
        for (int y = 0; y < c.desktopHeight; y += 13) {
            for (int x = 0; x < c.desktopWidth; x += 13) {
                bool inside = x >= c.left && x < right && y >= c.top && y < bottom;
                // The strip outside the area's far edges (the pixel the
                // corrected size falls short) belongs to no bar.
                if (!inside && (x == right || y == bottom))
                    continue;
                ASSERT_EQ(at(x, y), inside ? kWhite : kBlack) << x << "," << y;
            }
        }
        // The edges exactly.
        EXPECT_EQ(at(c.left, c.top), kWhite);
        EXPECT_EQ(at(right - 1, bottom - 1), kWhite);
        if (c.left > 0) {
            EXPECT_EQ(at(c.left - 1, 500), kBlack);
            // Column right itself is the strip that belongs to no bar, so the bar is looked for
            // one further, at 1680. The other branch can test bottom itself, 992, because that
            // height is not cut short.
            EXPECT_EQ(at(right + 1, 500), kBlack);
            EXPECT_EQ(at(c.desktopWidth - 1, 500), kBlack);
        } else {
            EXPECT_EQ(at(500, c.top - 1), kBlack);
            EXPECT_EQ(at(500, bottom), kBlack);
            EXPECT_EQ(at(500, c.desktopHeight - 1), kBlack);
        }

        // Half brightness darkens the game area; the bars stay black.
        window->setBrightness(0.5f);
        modules.draw(0, 0, 800, 600, kWhite);
        window->flipBackBuffer(false);
        uint32_t dimmed = pixel(c.left + 700, c.top + 500);
        // White at half brightness is 127.5 in each channel, so 126 to 129 leaves room for
        // rounding in the blend.
        for (int shift : { 0, 8, 16 }) {
            EXPECT_GE(channel(dimmed, shift), 126u);
            EXPECT_LE(channel(dimmed, shift), 129u);
        }
        // The sample lies in the left bar at (5, 500) on the wide desktop and in the top bar at
        // (500, 5) on the other one.
        EXPECT_EQ(pixel(c.left > 0 ? 5 : 500, c.left > 0 ? 500 : 5), kBlack);
        // The overlay covers the game in game coordinates, with a pixel to spare.
        const auto& overlay = modules.fills.back();
        EXPECT_FLOAT_EQ(overlay.x1, -1.0f);
        EXPECT_FLOAT_EQ(overlay.x2, 801.0f);
        EXPECT_FLOAT_EQ(overlay.y2, 601.0f);
        EXPECT_FLOAT_EQ(overlay.alpha, 0.5f);
        // The next frame draws into the game area again.
        EXPECT_EQ(viewport().X, uint32_t(c.left));
        EXPECT_EQ(viewport().Y, uint32_t(c.top));
        EXPECT_TRUE(window->isInScene());
        // Each desktop gets a new window, while the recorded fills belong to the fixture and would
        // otherwise carry over into the next case.
        window.reset();
        modules.fills.clear();
    }
}

TEST_F(D3D9Window, WindowedFramesHaveNoBarsOrOverlay)
{
    // No brightness is set here, so neither a bar nor an overlay has a reason to appear, and the
    // recorded fills must stay empty.
    ASSERT_TRUE(open(1920, 1080, true));
    window->flipBackBuffer(false);
    EXPECT_TRUE(modules.fills.empty());
    // Only the last two entries are compared, so calls recorded before the flip do not matter.
    auto& calls = modules.calls;
    // Pictures and batches finish the frame before it is presented.
    EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
              (std::vector<std::string> { "closeOpenRenderTargets", "rewindBatches" }));
}

TEST_F(D3D9Window, LostDeviceRecoversInTheFlip)
{
    ASSERT_TRUE(open(1920, 1080, true));
    // This is a reference to running totals, so the values before the loss are copied out below
    // and later checks compare against those copies.
    auto& counters = platform::testing::d3dCounters();
    window->flipBackBuffer(false);
    uint64_t presents = counters.presents, resets = counters.resets;

    // Lost for two checks, then resettable.
    platform::testing::loseD3DDevice(2);
    // While the device cannot be reset yet, a flip still returns 0 but presents nothing, attempts
    // no reset and leaves the scene closed. The third flip is the one that recovers.
    for (int flip = 0; flip < 2; flip++) {
        EXPECT_EQ(window->flipBackBuffer(false), 0);
        EXPECT_TRUE(window->isDeviceLost());
        EXPECT_FALSE(window->isInScene());
    }
    EXPECT_EQ(counters.presents, presents);
    EXPECT_TRUE(logLines("device lost, resetting").empty());

    // Emptied here so that the list compared below holds the calls of the recovering flip alone.
    modules.calls.clear();
    EXPECT_EQ(window->flipBackBuffer(false), 0);
    EXPECT_FALSE(window->isDeviceLost());
    EXPECT_TRUE(window->isInScene());
    EXPECT_EQ(counters.resets, resets + 1);
    EXPECT_EQ(logLines("D3D9: device lost, resetting").size(), 1u);
    // The order is the contract. Direct3D 9 refuses Reset while default-pool resources are alive,
    // so shaders, batches and render targets are released first. Afterwards they come back in the
    // opposite order, targets before batches before shaders, and are bound only once all of them
    // exist again. The whole list is compared, so an extra, missing or swapped call fails.
    EXPECT_EQ(modules.calls,
              (std::vector<std::string> { "closeOpenRenderTargets", "rewindBatches", "releaseShaders",
                                          "releaseBatches", "releasePictures(targets)", "rebuildRenderTargets",
                                          "recreateBatches", "recreateShaders", "bindPictures", "bindBatches",
                                          "bindShaders" }));
    // The device draws again, into the game area.
    modules.draw(0, 0, 100, 100, kRed);
    EXPECT_EQ(pixel(50, 50), kRed);
    EXPECT_EQ(pixel(150, 50), kBlack);   // cleared to opaque black by the reset

    // A Reset that is refused is logged; the next flip tries again.
    platform::testing::loseD3DDevice(0);
    // With 0 checks to wait the device can be reset at once, so the first flip gets as far as
    // Reset and is refused there; the refusal is used up by then and the second flip succeeds.
    platform::testing::refuseD3DReset(1);
    window->flipBackBuffer(false);
    EXPECT_EQ(logLines("D3D9: Reset returned 0x88760868 for flipBackBuffer, ERROR").size(), 1u);
    window->flipBackBuffer(false);
    EXPECT_FALSE(window->isDeviceLost());
    // The line is written before each attempt: once for the recovery above, once for the refused
    // Reset and once for the one that worked.
    EXPECT_EQ(logLines("D3D9: device lost, resetting").size(), 3u);
    EXPECT_GT(counters.presents, presents);
}

// Display switches may wait for the device in a loop. The fixture replaces the sleep with a
// recorder, so tests can check how often and how long the window waited without losing that time.
// It also owns a texture that a test may use to make Reset refuse.
class D3D9Switch : public D3D9Window {
protected:
    void SetUp() override
    {
        D3D9Window::SetUp();
        w32::testing::setSleeper([this](w32::DWORD ms) {
            sleeps.push_back(ms);
            // A switch that waits this long is hanging: let it go.
            if (sleeps.size() > 200 && leaked) {
                leaked->Release();
                leaked = nullptr;
            }
        });
    }
    void TearDown() override
    {
        // The texture belongs to the window's device, so it is given back before the base fixture
        // takes its own things down.
        if (leaked)
            leaked->Release();
        D3D9Window::TearDown();
    }
    std::vector<w32::DWORD> sleeps;
    // Null while no test holds a texture, and again after the sleeper has let it go, so that it is
    // not released twice.
    d3d::IDirect3DTexture9* leaked = nullptr;
};

TEST_F(D3D9Switch, TogglesBetweenWindowedAndCorrectedFullScreen)
{
    ASSERT_TRUE(open(1920, 1080, true));
    auto& counters = platform::testing::d3dCounters();
    EXPECT_TRUE(window->toggleFullScreen(true));
    EXPECT_EQ(logLines("D3D9: toggling display mode to fullscreen, depth 32").size(), 1u);
    EXPECT_EQ(logLines("D3D9: toggled to fullscreen mode, 1920x1080").size(), 1u);
    // A reference to the window's own parameters, not a copy: the checks after switching back read
    // the new values through it.
    const auto& pp = window->getPresentParameters();
    EXPECT_EQ(pp.BackBufferWidth, 1920u);
    EXPECT_EQ(pp.Windowed, 0);
    EXPECT_EQ(window->getActualWindowWidth(), 1439);
    EXPECT_EQ(viewport().X, 240u);
    EXPECT_TRUE(window->isInScene());

    uint64_t resets = counters.resets;
    // Asking for the mode already in force succeeds without a reset.
    EXPECT_TRUE(window->toggleFullScreen(true));
    EXPECT_EQ(counters.resets, resets);

    EXPECT_TRUE(window->toggleFullScreen(false));
    EXPECT_EQ(pp.BackBufferWidth, 800u);
    EXPECT_EQ(pp.Windowed, 1);
    EXPECT_EQ(window->getActualWindowWidth(), 800);
    EXPECT_EQ(window->getActualWindowHeight(), 600);
    EXPECT_EQ(viewport().X, 0u);
    EXPECT_EQ(viewport().Width, 800u);
    // Both resets were accepted at the first try, so the switch had nothing to wait for.
    EXPECT_TRUE(sleeps.empty());
}

TEST_F(D3D9Switch, WaitsWhileResetReportsALostDevice)
{
    ASSERT_TRUE(open(1920, 1080, true));
    // Reset fails three times and works at the fourth try. Each failure costs one sleep of 3 ms,
    // but the log gets a single line for the whole wait.
    platform::testing::refuseD3DReset(3);
    EXPECT_TRUE(window->toggleFullScreen(true));
    EXPECT_EQ(logLines("D3D9: waiting for device in toggleFullScreen, Reset returned 0x88760868").size(), 1u);
    EXPECT_EQ(sleeps, (std::vector<w32::DWORD> { 3, 3, 3 }));
    EXPECT_EQ(window->getPresentParameters().Windowed, 0);
}

TEST_F(D3D9Switch, ResetRefusedForAnotherReasonKeepsTheModeAndReturns)
{
    ASSERT_TRUE(open(1920, 1080, true));
    // A render target nobody released: Reset refuses while it lives.
    ASSERT_EQ(window->getDevice()->CreateTexture(64, 64, 1, d3d::D3DUSAGE_RENDERTARGET, d3d::D3DFMT_X8R8G8B8,
                                                 d3d::D3DPOOL_DEFAULT, &leaked, nullptr),
              d3d::D3D_OK);
    // This refusal carries a different code from the lost device's, and waiting would not cure it.
    // The switch therefore returns false without sleeping, although Reset is refused twice within
    // the one call, as the two log lines show.
    EXPECT_FALSE(window->toggleFullScreen(true));
    EXPECT_TRUE(sleeps.empty());
    EXPECT_EQ(logLines("D3D9: Reset returned 0x8876086C for toggleFullScreen, ERROR").size(), 2u);
    // Still windowed, and the game goes on drawing and presenting.
    EXPECT_EQ(window->getPresentParameters().Windowed, 1);
    EXPECT_EQ(window->getPresentParameters().BackBufferWidth, 800u);
    EXPECT_EQ(window->getActualWindowWidth(), 800);
    // A refused switch must not be mistaken for a lost device, or the next flip would go into
    // recovery instead of presenting.
    EXPECT_FALSE(window->isDeviceLost());
    EXPECT_TRUE(window->isInScene());
    modules.draw(0, 0, 100, 100, kRed);
    EXPECT_EQ(window->flipBackBuffer(false), 0);
    EXPECT_EQ(pixel(50, 50), kRed);
}

TEST_F(D3D9Window, SwapIntervalChangesResetOnlyWhenTheSignChanges)
{
    ASSERT_TRUE(open(1920, 1080, true));
    auto& counters = platform::testing::d3dCounters();
    // The steps build on each other, so their order matters, and resets counts only what the step
    // itself adds. The window opens with the interval of one, so 60 changes nothing; -1 switches
    // to immediate and resets; a second -1 is free; 0 counts with the positive rates and resets
    // back.
    struct Step {
        int rate;
        uint64_t resets;
        uint32_t interval;
    } steps[] = {
        { 60, 0, d3d::D3DPRESENT_INTERVAL_ONE },
        { -1, 1, d3d::D3DPRESENT_INTERVAL_IMMEDIATE },
        { -1, 0, d3d::D3DPRESENT_INTERVAL_IMMEDIATE },
        { 0, 1, d3d::D3DPRESENT_INTERVAL_ONE },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.rate);
        uint64_t before = counters.resets;
        window->setMaxFrameRate(step.rate);
        EXPECT_EQ(counters.resets - before, step.resets);
        EXPECT_EQ(window->getPresentParameters().PresentationInterval, step.interval);
        EXPECT_TRUE(window->isInScene());
        EXPECT_FALSE(window->isDeviceLost());
    }
}

std::vector<uint8_t> readFile(const std::string& path)
{
    // A path that cannot be opened yields no bytes rather than an error, and the decoded picture's
    // size then gives it away.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The file decoded as a PNG; width 0 when it is not one.
KImage* decodePng(const std::string& path, KImage& image)
{
    std::vector<uint8_t> bytes = readFile(path);
    // The result of decoding is not passed on, so callers check width and height before they touch
    // the pixels. The returned pointer is the caller's own image.
    image.decodeImage(K_IMAGE_PNG, bytes.data(), static_cast<uint32_t>(bytes.size()));
    return &image;
}

TEST_F(D3D9Window, SavedBackBufferDecodesToWhatWasDrawn)
{
    struct Case {
        const char* name;
        int desktopWidth, desktopHeight;
        bool windowed;
        int depth;
        uint32_t white, red, green;   // KImage words (R lowest) read back
    } cases[] = {
        { "X8R8G8B8", 1920, 1080, true, 32, 0xFFFFFFFFu, 0xFF0000FFu, 0xFF00FF00u },
        // 0xFFFF becomes 248, 252, 248: the low bits of short channels are 0.
        { "R5G6B5", 800, 600, false, 16, 0xFFF8FCF8u, 0xFF0000F8u, 0xFF00FC00u },
        // Three bytes a pixel.
        { "R8G8B8", 800, 600, false, 32, 0xFFFFFFFFu, 0xFF0000FFu, 0xFF00FF00u },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taking X8R8G8B8 away as a render target and offering R8G8B8 instead makes the window
        // choose the three-byte format. The change stays in the configuration for the rest of the
        // test, so this case has to be the last.
        if (std::string(c.name) == "R8G8B8") {
            auto& formats = platform::testing::d3dConfig().formats;
            formats.erase({ d3d::D3DUSAGE_RENDERTARGET, d3d::D3DFMT_X8R8G8B8 });
            formats.insert({ d3d::D3DUSAGE_RENDERTARGET, d3d::D3DFMT_R8G8B8 });
        }
        ASSERT_TRUE(open(c.desktopWidth, c.desktopHeight, c.windowed, c.depth));
        // kFormats and kFormatNames run in parallel: the position of the chosen format in the
        // first is the index of its name in the second.
        EXPECT_STREQ(KWindowD3D9::kFormatNames[std::find(KWindowD3D9::kFormats, KWindowD3D9::kFormats + 10,
                                                         window->getPresentParameters().BackBufferFormat)
                                               - KWindowD3D9::kFormats],
                     c.name);
        modules.draw(0, 0, 800, 600, kWhite);
        modules.draw(100, 100, 200, 150, kRed);
        // The green strip runs down to the last row, so a capture that drops or shifts its final
        // lines is caught at (305, 599).
        modules.draw(300, 200, 310, 600, 0xFF00FF00u);
        std::string path = folder.file(std::string(c.name) + ".png");
        // A size of 0 x 0 keeps the game area's own size, 800 x 600 in all three cases.
        ASSERT_TRUE(window->saveBackBuffer(path.c_str(), K_IMAGE_PNG, 0, 0));
        KImage image;
        decodePng(path, image);
        ASSERT_EQ(image.getWidth(), 800);
        ASSERT_EQ(image.getHeight(), 600);
        const uint32_t* p = image.getPixels();
        auto at = [&](int x, int y) { return p[y * 800 + x]; };
        EXPECT_EQ(at(0, 0), c.white);
        EXPECT_EQ(at(799, 599), c.white);
        // The rectangle's far edges are exclusive: x from 100 to 199 is red and 200 is white
        // again. Red also shows the channel order, since it is the high colour byte on the screen
        // and the lowest byte in a KImage word.
        EXPECT_EQ(at(100, 100), c.red);
        EXPECT_EQ(at(199, 149), c.red);
        EXPECT_EQ(at(200, 149), c.white);
        EXPECT_EQ(at(305, 599), c.green);
        window.reset();
    }
}

TEST_F(D3D9Window, CaptureOfTheCorrectedGameAreaIsScaledToTheAskedSize)
{
    ASSERT_TRUE(open(1920, 1080, false));
    modules.draw(0, 0, 400, 600, kRed);
    modules.draw(400, 0, 800, 600, kWhite);
    KImage image;
    // Asking for exactly the corrected size avoids scaling, so words 0 and 1438 are the first and
    // last columns of the top row. A capture that took in the left bar would begin with black.
    ASSERT_TRUE(window->getBackBufferAsImage(1439, 1079, &image));
    EXPECT_EQ(image.getPixels()[0], 0xFF0000FFu);        // no bar in it
    EXPECT_EQ(image.getPixels()[1438], 0xFFFFFFFFu);
    std::string path = folder.file("half.png");
    ASSERT_TRUE(window->saveBackBuffer(path.c_str(), K_IMAGE_PNG, 400, 300));
    KImage small;
    decodePng(path, small);
    EXPECT_EQ(small.getWidth(), 400);
    EXPECT_EQ(small.getHeight(), 300);
    // Column 10 of row 150 lies well inside the red left half, far from the seam at column 200
    // where scaling may mix the colours.
    EXPECT_EQ(small.getPixels()[150 * 400 + 10], 0xFF0000FFu);
}

TEST_F(D3D9Window, CaptureThatCannotBeWrittenReportsFailure)
{
    ASSERT_TRUE(open(1920, 1080, true));
    std::string missing = folder.file("no/such/folder/shot.png");
    EXPECT_FALSE(window->saveBackBuffer(missing.c_str(), K_IMAGE_PNG, 0, 0));
    EXPECT_EQ(logLines("D3D9: couldn't open '" + missing + "' for saveBackBuffer, ERROR").size(), 1u);
    // The device is full: the bytes do not all get out.
    EXPECT_FALSE(window->saveBackBuffer("/dev/full", K_IMAGE_BMP, 0, 0));
    // On Linux /dev/full opens normally and fails on writing, which tells this message apart from
    // the one for a file that cannot be opened.
    EXPECT_EQ(logLines("D3D9: couldn't write '/dev/full' for saveBackBuffer, ERROR").size(), 1u);
    // The folder is writable here, so the failure comes from encoding; the 4 in the message is the
    // value of K_IMAGE_GIF.
    EXPECT_FALSE(window->saveBackBuffer(folder.file("x.gif").c_str(), K_IMAGE_GIF, 0, 0));
    EXPECT_EQ(logLines("D3D9: failed to encode image in format 4 for saveBackBuffer").size(), 1u);
}

} // namespace
} // namespace k3test

namespace k3test {
namespace {

// The callback receives nothing but the event, so it needs a list outside the test to write to,
// and each case empties it first.
std::vector<EngineEvent> gEvents;
bool recordEvent(EngineEvent* event)
{
    // The event is copied, so the checks do not depend on the pointer after the callback has
    // returned.
    gEvents.push_back(*event);
    return true;
}

TEST_F(D3D9Window, LeavingTheApplicationInFullScreenIsAFocusLoss)
{
    for (bool windowed : { false, true }) {
        SCOPED_TRACE(windowed);
        ASSERT_TRUE(open(1920, 1080, windowed));
        window->setEventCallback(recordEvent);
        gEvents.clear();
        // A zero wParam says the application is being deactivated, 1 that it is active again. Full
        // screen reports only the first, so one event remains after both messages; a window on the
        // desktop reports neither.
        EXPECT_EQ(w32::SendMessageW(window->getWindowHandle(), w32::WM_ACTIVATEAPP, 0, 0), 0);
        EXPECT_EQ(w32::SendMessageW(window->getWindowHandle(), w32::WM_ACTIVATEAPP, 1, 0), 0);
        if (windowed) {
            EXPECT_TRUE(gEvents.empty());
        } else {
            ASSERT_EQ(gEvents.size(), 1u);
            EXPECT_EQ(gEvents[0].type, kEventFocusLost);
            EXPECT_EQ(gEvents[0].message, w32::WM_ACTIVATEAPP);
        }
        window.reset();
    }
}

TEST_F(D3D9Switch, SuspendedFullScreenComesBackAtTheNextFlip)
{
    ASSERT_TRUE(open(1920, 1080, false));
    window->suspendFullScreen();
    EXPECT_EQ(window->getPresentParameters().Windowed, 1);
    // The flip that restores full screen returns 1 instead of the usual 0, and the one after it is
    // an ordinary flip again.
    EXPECT_EQ(window->flipBackBuffer(false), 1);
    EXPECT_EQ(window->getPresentParameters().Windowed, 0);
    EXPECT_EQ(window->getActualWindowWidth(), 1439);
    EXPECT_EQ(window->flipBackBuffer(false), 0);
}

} // namespace
} // namespace k3test
