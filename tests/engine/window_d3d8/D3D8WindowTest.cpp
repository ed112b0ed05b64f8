// The Direct3D 8 window where it differs from the Direct3D 9 one: its log,
// format tables and presentation parameters, the back buffer read in place,
// the full-screen focus loss, the windowed frame pacing and the factory.

#include "engine/graphics/KBatchD3D.h"
#include "engine/graphics/KBatchGL.h"
#include "engine/graphics/KGraphicD3D.h"
#include "engine/graphics/KGraphicGL.h"
#include "engine/image/KImage.h"
#include "engine/system/KMiscTools.h"
#include "engine/window/KRenderFactory.h"
#include "engine/window/KWindowD3D.h"
#include "engine/window/KWindowGL.h"
#include "platform/d3d/D3DTesting.h"
#include "platform/system/SystemClock.h"
#include "platform/win32/Win32Api.h"
#include "tests/support/D3D9WindowRig.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <numeric>

namespace k3test {
namespace {

namespace d3d = platform::d3d;
namespace w32 = platform::win32;

// Declared first: the remembered renderer type is still unset.
TEST(RenderFactory, MakesEachBackEndWithItsPicturesAndBatches)
{
    // The -1 holds only while no earlier test in the process has made a window through
    // createRenderWindow. The fixtures below construct their windows directly, so they leave the
    // remembered type alone.
    EXPECT_EQ(getRendererType(), -1);
    struct Case {
        int type;
        bool (*isWindow)(KWindow*);
        bool (*isPicture)(KGraphic*);
        bool (*isBatch)(KBatch*);
    };
    // KWindowD3D derives from KWindowD3D9, so a cast to the Direct3D 9 type alone would also
    // accept a Direct3D 8 object. Row 3 therefore rules out the derived class too, while row 0
    // needs just the one cast.
    const Case cases[] = {
        { 0, [](KWindow* w) { return dynamic_cast<KWindowD3D*>(w) != nullptr; },
          [](KGraphic* g) { return dynamic_cast<KGraphicD3D*>(g) != nullptr; },
          [](KBatch* b) { return dynamic_cast<KBatchD3D*>(b) != nullptr; } },
        { 1, [](KWindow* w) { return dynamic_cast<KWindowGL*>(w) != nullptr; },
          [](KGraphic* g) { return dynamic_cast<KGraphicGL*>(g) != nullptr; },
          [](KBatch* b) { return dynamic_cast<KBatchGL*>(b) != nullptr; } },
        { 3, [](KWindow* w) { return dynamic_cast<KWindowD3D9*>(w) && !dynamic_cast<KWindowD3D*>(w); },
          [](KGraphic* g) { return dynamic_cast<KGraphicD3D9*>(g) && !dynamic_cast<KGraphicD3D*>(g); },
          [](KBatch* b) { return dynamic_cast<KBatchD3D9*>(b) && !dynamic_cast<KBatchD3D*>(b); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The window comes first because createRenderGraphic and createRenderBatch take no type
        // and follow the one remembered here. Locals are destroyed in reverse, so the batch and
        // the picture go before their window.
        std::unique_ptr<KWindow> window(createRenderWindow(c.type, false));
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(c.isWindow(window.get()));
        EXPECT_EQ(getRendererType(), c.type);
        std::unique_ptr<KGraphic> picture(createRenderGraphic());
        std::unique_ptr<KBatch> batch(createRenderBatch());
        EXPECT_TRUE(c.isPicture(picture.get()));
        EXPECT_TRUE(c.isBatch(batch.get()));
    }
}

// Runs the Direct3D 9 rig on a KWindowD3D: makeWindow supplies the object, and the inherited open,
// log and pixel helpers work on it through the base class.
class D3D8Window : public D3D9Window {
protected:
    // The argument asks for a depth buffer. These tests do without one, except the last in the
    // file, which builds its own window with true.
    std::unique_ptr<KWindowD3D9> makeWindow() override { return std::make_unique<KWindowD3D>(false); }
    void TearDown() override
    {
        // The refresh rate, the hidden function, the recorded flashes and the clock belong to the
        // process, not to the fixture. Each is put back here, or a test that changed one would
        // alter the timing or focus results of the next.
        D3D9Window::TearDown();
        w32::testing::setDesktopRefreshRate(-1);
        w32::testing::hideSystemFunction("FlashWindowEx", false);
        w32::testing::takeFlashCalls();
        platform::testing::setMonotonicClock(nullptr);
    }
    // The cast holds because each window placed in this fixture is a KWindowD3D. It needs a live
    // window, so call it after open and before window.reset().
    KWindowD3D& eight() { return static_cast<KWindowD3D&>(*window); }
    // Queues a focus change as SDL would report it, finding the SDL window behind the native
    // handle. SDL_PushEvent does not wait for the window to react, so a test follows it with a
    // flip or processEvents.
    static void focus(KWindow& w, bool gained)
    {
        SDL_Event event {};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(w32::nativeWindowOf(w.getWindowHandle())));
        event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&event);
    }
};

TEST_F(D3D8Window, CreationLogsSevenFormatsOfEachKindAndNoDriverVersion)
{
    ASSERT_TRUE(open(1920, 1080, true));
    EXPECT_TRUE(logLines("D3D9").empty());
    EXPECT_EQ(logLines("D3D8: display adapter is 'Kelvaro3 software rasterizer': vendor 0x1AF4, device 0x0D3D, "
                       "subsystem 0x00010001")
                  .size(),
              1u);
    EXPECT_TRUE(logLines("driver version").empty());
    // logLines matches substrings, so the general "non-square textures are" line is counted among
    // the format lines and has to be taken off. What remains is one line per format, seven in all.
    // The next check does the same with the general render target line.
    EXPECT_EQ(logLines(" textures are ").size() - logLines("non-square textures").size(), 7u);
    EXPECT_EQ(logLines(" render targets are ").size() - logLines("D3D8: render targets are").size(), 7u);
    EXPECT_TRUE(logLines("DXT").empty());
    for (int i = 0; i < 7; i++)
        EXPECT_TRUE(window->getTextureFormats()[i]) << i;
    // Entry 7 is where the Direct3D 9 table has DXT1, the first of its compressed formats. It
    // stays false here although the same software device offers DXT1.
    EXPECT_FALSE(window->getTextureFormats()[7]);
    EXPECT_EQ(logLines("D3D8: game window successfully created, actual size is 800x600").size(), 1u);
    // The clean-up line is written as the window is destroyed, so it can be looked for only after
    // the reset.
    window.reset();
    EXPECT_EQ(logLines("D3D8: cleaned up").size(), 1u);
}

TEST_F(D3D8Window, MissingLibraryAndRefusedDeviceHaveTheirOwnMessages)
{
    platform::testing::failD3DLibrary("d3d8.dll");
    EXPECT_FALSE(open(1920, 1080, true));
    EXPECT_EQ(logLines("D3D8: couldn't open d3d8.dll, ERROR").size(), 1u);
    platform::testing::failD3DLibrary("d3d8.dll", false);
    // Forcing the second renderer: Direct3D 9 missing does not touch it.
    platform::testing::failD3DLibrary("d3d9.dll");
    // Two failures are needed because a refused device is tried a second time: one would be
    // absorbed by the retry. Both are used up by the next open, so the one after it succeeds with
    // d3d9.dll still missing.
    platform::testing::failD3DCreateDevice(2);
    EXPECT_FALSE(open(1920, 1080, true));
    EXPECT_EQ(logLines("D3D8: CreateDevice returned 0x8876086A for pixel format 22, ERROR").size(), 1u);
    EXPECT_TRUE(open(1920, 1080, true));
}

TEST_F(D3D8Window, PresentationFollowsTheModeAndTheFrameRate)
{
    struct Case {
        bool windowed;
        int maxFrameRate;
        d3d::D3DSWAPEFFECT swap;
        uint32_t interval;
    };
    // Only full screen at the default rate gets the COPY swap effect. A rate of -1 turns the
    // interval to IMMEDIATE and full screen back to DISCARD: { false, 0 } gives COPY and ONE, {
    // false, -1 } gives DISCARD and IMMEDIATE.
    const Case cases[] = {
        { true, 0, d3d::D3DSWAPEFFECT_DISCARD, d3d::D3DPRESENT_INTERVAL_ONE },
        { false, 0, d3d::D3DSWAPEFFECT_COPY, d3d::D3DPRESENT_INTERVAL_ONE },
        { false, -1, d3d::D3DSWAPEFFECT_DISCARD, d3d::D3DPRESENT_INTERVAL_IMMEDIATE },
        { true, -1, d3d::D3DSWAPEFFECT_DISCARD, d3d::D3DPRESENT_INTERVAL_IMMEDIATE },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowed << " " << c.maxFrameRate);
        ASSERT_TRUE(open(1920, 1080, c.windowed));
        // The rate is set on a window already open, so the parameters must follow the change and
        // not just the values used at creation.
        window->setMaxFrameRate(c.maxFrameRate);
        const auto& pp = window->getPresentParameters();
        EXPECT_EQ(pp.SwapEffect, c.swap);
        EXPECT_EQ(pp.PresentationInterval, c.interval);
        // Direct3D lets a back buffer be locked only if it was created with this flag. The capture
        // and the full-screen corner read both lock it, so the flag has to survive each mode and
        // rate.
        EXPECT_EQ(pp.Flags, d3d::D3DPRESENTFLAG_LOCKABLE_BACKBUFFER);
        window.reset();
    }
}

TEST_F(D3D8Window, CaptureReadsTheLockableBackBufferItself)
{
    ASSERT_TRUE(open(1920, 1080, true));
    modules.draw(0, 0, 400, 600, kRed);
    auto& counters = platform::testing::d3dCounters();
    // The counters are a live reference, so the old count is copied first. Exactly one more lock
    // afterwards means that the pixels came from a single surface.
    uint64_t locks = counters.surfaceLocks;
    KImage image;
    ASSERT_TRUE(eight().getBackBufferAsImage(800, 600, &image));
    EXPECT_EQ(counters.surfaceLocks, locks + 1);
    EXPECT_EQ(counters.lastSurfaceLockFlags, d3d::D3DLOCK_READONLY | d3d::D3DLOCK_NO_DIRTY_UPDATE);
    ASSERT_EQ(image.getWidth(), 800);
    // The index is row times width plus column: row 300, column 100 lies in the red left half, and
    // column 700 in the half left black. Both come back with full alpha.
    EXPECT_EQ(image.getPixels()[300 * 800 + 100], 0xFF0000FFu); // KImage words: red in the low byte
    EXPECT_EQ(image.getPixels()[300 * 800 + 700], 0xFF000000u);
}

// The back buffer read in place in each of its formats: three bytes a pixel
// for R8G8B8, never four.
TEST_F(D3D8Window, CaptureConvertsEveryBackBufferFormat)
{
    struct Case {
        int depth;
        d3d::D3DFORMAT format;
        uint32_t red;
    };
    // In R5G6B5 full red is 31 in five bits, and 31 shifted left by 3 is 0xF8. The low bits are
    // not filled in, so the 16-bit case expects 0xF8 where the others expect 0xFF.
    const Case cases[] = {
        { 16, d3d::D3DFMT_R5G6B5, 0xFF0000F8u },
        { 24, d3d::D3DFMT_R8G8B8, 0xFF0000FFu },
        { 32, d3d::D3DFMT_X8R8G8B8, 0xFF0000FFu },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        auto& formats = platform::testing::d3dConfig().formats;
        if (c.format == d3d::D3DFMT_R8G8B8) {
            // A display without the 32-bit format offers the 24-bit one.
            formats.erase({ 0u, d3d::D3DFMT_X8R8G8B8 });
            // The set is keyed by usage and format together, so the format is added once for plain
            // use and once as a render target.
            formats.insert({ 0u, d3d::D3DFMT_R8G8B8 });
            formats.insert({ d3d::D3DUSAGE_RENDERTARGET, d3d::D3DFMT_R8G8B8 });
        }
        // Full screen at the game's own size: no bars, the game area is the
        // whole back buffer.
        ASSERT_TRUE(open(800, 600, false, c.depth));
        ASSERT_EQ(window->getPresentParameters().BackBufferFormat, c.format);
        modules.draw(0, 0, 400, 600, kRed);
        KImage image;
        ASSERT_TRUE(eight().getBackBufferAsImage(800, 600, &image));
        // The last row and the two columns at the rectangle's edge show a wrong pixel size or
        // pitch best. Stepping four bytes in a three-byte format would read column 399 from byte
        // 1596, which is pixel 532, in the black half.
        EXPECT_EQ(image.getPixels()[599 * 800 + 399], c.red);
        EXPECT_EQ(image.getPixels()[599 * 800 + 400], 0xFF000000u);
        EXPECT_EQ(image.getPixels()[0], c.red);
        window.reset();
        // Restores the format set edited for the 24-bit case. Without it the 32-bit case would not
        // find X8R8G8B8.
        platform::testing::resetD3D();
    }
}

TEST_F(D3D8Window, FullScreenPresentIsFollowedByACornerReadLock)
{
    for (bool windowed : { true, false }) {
        SCOPED_TRACE(windowed);
        ASSERT_TRUE(open(1920, 1080, windowed));
        auto& counters = platform::testing::d3dCounters();
        // This first flip stays outside the count, so the difference below belongs to one ordinary
        // frame.
        window->flipBackBuffer(false);
        uint64_t before = counters.surfaceLocks;
        window->flipBackBuffer(false);
        EXPECT_EQ(counters.surfaceLocks - before, windowed ? 0u : 1u);
        if (!windowed) {
            const d3d::RECT& corner = counters.lastSurfaceLockRect;
            EXPECT_EQ(corner.right - corner.left, 32);
            EXPECT_EQ(corner.bottom - corner.top, 32);
            EXPECT_EQ(counters.lastSurfaceLockFlags, d3d::D3DLOCK_READONLY | d3d::D3DLOCK_NO_DIRTY_UPDATE);
        }
        window.reset();
    }
}

TEST_F(D3D8Window, FullScreenFocusLossMinimisesAndTheWindowRecoversInFront)
{
    ASSERT_TRUE(open(1920, 1080, false));
    window->flipBackBuffer(false);
    auto& counters = platform::testing::d3dCounters();
    // Empties both records, so that the checks below see only what the focus loss causes and
    // nothing from opening the window.
    w32::testing::takeFlashCalls();
    modules.calls.clear();

    // Another application takes the display: the system loses the device.
    focus(*window, false);
    platform::testing::loseD3DDevice(1);
    // One flip has to notice both the lost focus and the lost device, as the test processes no
    // events in between. It still returns 0, and the loss shows in isDeviceLost.
    EXPECT_EQ(window->flipBackBuffer(false), 0);
    EXPECT_TRUE(window->isDeviceLost());
    EXPECT_TRUE(w32::IsIconic(window->getWindowHandle()));
    std::vector<w32::FLASHWINFO> flashes = w32::testing::takeFlashCalls();
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_EQ(flashes[0].dwFlags, w32::FLASHW_STOP);
    EXPECT_EQ(flashes[0].hwnd, window->getWindowHandle());
    // Direct3D refuses to reset a device while render targets made in its default pool still
    // exist, so they must be released before the later reset.
    EXPECT_NE(std::find(modules.calls.begin(), modules.calls.end(), "releasePictures(targets)"), modules.calls.end());

    // Flips return early without drawing while the game is away.
    uint64_t presents = counters.presents;
    EXPECT_EQ(window->flipBackBuffer(false), 0);
    EXPECT_EQ(counters.presents, presents);
    EXPECT_TRUE(logLines("device lost, resetting").empty());

    // Back in front: the next flip resets the device and draws again.
    window->restore();
    focus(*window, true);
    window->processEvents();
    EXPECT_EQ(window->flipBackBuffer(false), 0);
    EXPECT_EQ(logLines("D3D8: device lost, resetting").size(), 1u);
    EXPECT_FALSE(window->isDeviceLost());
    EXPECT_TRUE(window->isInScene());
    // Drawing proves that the reset device works. The game is scaled by about 1.8, so this square
    // covers roughly 240 to 420 across and 0 to 180 down on the screen, and the pixel read lies
    // inside it.
    modules.draw(0, 0, 100, 100, kRed);
    EXPECT_EQ(pixel(300, 50), kRed); // the game area starts 240 pixels in
}

TEST_F(D3D8Window, FocusLossWithoutFlashingStillMinimisesAndADeviceKeptIsResetOnReturn)
{
    w32::testing::hideSystemFunction("FlashWindowEx");
    ASSERT_TRUE(open(1920, 1080, false));
    // No device loss is simulated here, so the lost state checked below comes from the focus
    // change alone.
    focus(*window, false);
    window->flipBackBuffer(false);
    EXPECT_TRUE(w32::IsIconic(window->getWindowHandle()));
    EXPECT_TRUE(w32::testing::takeFlashCalls().empty());
    EXPECT_TRUE(window->isDeviceLost());
    // The device itself survived: the flip in front still resets it rather
    // than staying lost for good.
    window->restore();
    focus(*window, true);
    window->processEvents();
    window->flipBackBuffer(false);
    EXPECT_FALSE(window->isDeviceLost());
    EXPECT_EQ(logLines("D3D8: device lost, resetting").size(), 1u);
}

TEST_F(D3D8Window, WindowedFramesArePacedAtTheDesktopRefreshUnlessARateIsSet)
{
    uint64_t now = 5000000;
    platform::testing::setMonotonicClock([&] { return now; });
    // The sleeper moves the same clock that the pacing reads, so waits pass in simulated
    // milliseconds and the test takes no real time.
    w32::testing::setSleeper([&](w32::DWORD ms) { now += ms; });
    struct Case {
        int refresh;
        int maxFrameRate;
        double meanGap;
    };
    // Each frame costs 2 ms of work, so an unpaced case averages 2. A rate of 20 gives 1000 / 20 =
    // 50 ms between flips. A refresh of 0 yields no frame length to wait for.
    const Case cases[] = {
        { 60, 0, 1000.0 / 60.0 }, // the desktop's rate
        { 60, -1, 2.0 },          // no pacing at all
        { 60, 20, 50.0 },         // the game's own rate
        { 0, 0, 2.0 },            // an unknown refresh rate does not pace
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.refresh << " " << c.maxFrameRate);
        w32::testing::setDesktopRefreshRate(c.refresh);
        ASSERT_TRUE(open(1920, 1080, true));
        EXPECT_EQ(eight().getDesktopFrequency(), c.refresh);
        window->setMaxFrameRate(c.maxFrameRate);
        std::vector<uint64_t> flips;
        // The 61 flips give 60 gaps. The time is noted after the flip returns, so a gap holds the
        // work and the wait together.
        for (int frame = 0; frame < 61; frame++) {
            now += 2;
            window->flipBackBuffer(false);
            flips.push_back(now);
        }
        std::vector<double> gaps;
        for (size_t i = 1; i < flips.size(); i++)
            gaps.push_back(double(flips[i] - flips[i - 1]));
        // The clock counts whole milliseconds, so no single gap can be 16.67. The mean is compared
        // instead, which also shows whether rounding errors build up over the frames.
        EXPECT_NEAR(std::accumulate(gaps.begin(), gaps.end(), 0.0) / double(gaps.size()), c.meanGap, 0.5);
        window.reset();
    }
}

std::vector<int> gEventTypes;
// Collects into a global that outlives the test, so a user of it has to clear the list before the
// messages it wants to count.
bool recordEvent(EngineEvent* event)
{
    gEventTypes.push_back(event->type);
    return true;
}

// Focus comes from window activation alone: leaving the application is no
// event of its own (the next flip notices it).
TEST_F(D3D8Window, LeavingTheApplicationIsNoEventOfItsOwn)
{
    ASSERT_TRUE(open(1920, 1080, false));
    window->setEventCallback(recordEvent);
    gEventTypes.clear();
    // SendMessageW returns after the window procedure has run, so the list can be checked at once
    // without processing events.
    w32::SendMessageW(window->getWindowHandle(), w32::WM_ACTIVATEAPP, 0, 0);
    EXPECT_TRUE(gEventTypes.empty());
    w32::SendMessageW(window->getWindowHandle(), w32::WM_ACTIVATE, w32::WA_INACTIVE, 0);
    EXPECT_EQ(gEventTypes, std::vector<int> { kEventFocusLost });
}

TEST_F(D3D8Window, TerminateAndCloseEndTheMessageLoop)
{
    ASSERT_TRUE(open(1920, 1080, true));
    window->terminate();
    EXPECT_TRUE(window->isQuitRequested());
    w32::MSG msg;
    // GetMessageW returns 0 only for WM_QUIT. This call also takes that message off the queue, so
    // the second check below needs a new one from WM_CLOSE, just as the cleared flag has to be set
    // again.
    EXPECT_EQ(w32::GetMessageW(&msg, nullptr, 0, 0), 0); // WM_QUIT
    window->setQuitRequested(false);
    w32::SendMessageW(window->getWindowHandle(), w32::WM_CLOSE, 0, 0);
    EXPECT_TRUE(window->isQuitRequested());
    EXPECT_EQ(w32::GetMessageW(&msg, nullptr, 0, 0), 0);
}

} // namespace
} // namespace k3test

namespace k3test {
namespace {

// Direct3D 8 binds a target's depth surface with its colour: a target made
// without one draws with no depth buffer at all, even when the window has one.
TEST_F(D3D8Window, RenderTargetWithoutDepthDrawsWithNoDepthBuffer)
{
    setDeviceModulesD3D9(nullptr); // the engine's pictures
    w32::testing::setDesktopSize(1920, 1080);
    window = std::make_unique<KWindowD3D>(true);
    ASSERT_TRUE(window->openWindow(800, 600, 32, true, "d3d8 depth", 0));
    ASSERT_TRUE(window->getPresentParameters().EnableAutoDepthStencil);
    d3d::IDirect3DDevice9* device = window->getDevice();
    // GetDepthStencilSurface adds a reference to the surface it returns. It is released after the
    // answer is worked out, or each check would keep the surface alive.
    auto depthBound = [device] {
        d3d::IDirect3DSurface9* depth = nullptr;
        bool bound = d3d::SUCCEEDED(device->GetDepthStencilSurface(&depth)) && depth;
        if (depth)
            depth->Release();
        return bound;
    };
    EXPECT_TRUE(depthBound());
    for (bool withDepth : { false, true }) {
        SCOPED_TRACE(withDepth);
        KGraphicD3D target;
        ASSERT_TRUE(target.makeRenderTarget(64, 64, true, true, withDepth));
        target.beginRenderToTarget();
        // Beginning the target must swap the window's depth surface for the target's own, or for
        // none. The check after endRenderToTarget makes sure that the window's surface is bound
        // again.
        EXPECT_EQ(depthBound(), withDepth);
        target.drawRect(0, 0, 32, 32, 1, 0, 0, 1);
        target.endRenderToTarget();
        EXPECT_TRUE(depthBound());
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(target.readPicture(pixels));
        // Row 10, column 10 lies inside the 32x32 rectangle, so drawing has to reach the target
        // with and without a depth surface.
        EXPECT_EQ(pixels[10 * 64 + 10], 0xFF0000FFu);
    }
}

} // namespace
} // namespace k3test
