// Aspect correction, cursor clipping, the frame-rate cap and frame timing,
// display queries: with an injected clock, sleeper and display.

#include "engine/system/KInput.h"
#include "engine/window/KVideoMemory.h"
#include "platform/system/SystemClock.h"
#include "platform/win32/VideoMemory.h"
#include "platform/win32/Win32Api.h"
#include "tests/support/TestWindow.h"
#include "tests/support/SdlEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

namespace w32 = platform::win32;

namespace {

TEST(AspectCorrection, GameOf800x600OnEachKindOfDesktop)
{
    // The scale is the smaller of the two ratios: 1080 / 600 = 1.8 against 1920 / 800 = 2.4. Sizes
    // are cut to whole pixels, and 1.8f lies just under 1.8, so 1440 becomes 1439 and 1080 becomes
    // 1079, while 1.6f lies just above 1.6 and gives 1280 x 960. The offset is half the rest, cut
    // as well: (1920 - 1439) / 2 = 240.
    struct Case {
        int desktopWidth, desktopHeight;
        bool corrected, widescreen;
        float scale;
        int width, height, offsetX, offsetY;
    } cases[] = {
        { 1920, 1080, true, true, 1.8f, 1439, 1079, 240, 0 },
        { 1280, 1024, true, false, 1.6f, 1280, 960, 0, 32 },
        { 1024, 768, true, true, 1.28f, 1023, 767, 0, 0 },
        { 2560, 1080, false, false, 1.0f, 800, 600, 0, 0 },  // 2.37: no correction
        { 1325, 1000, false, false, 1.0f, 800, 600, 0, 0 },  // within 0.01 of 4:3
        { 1000, 1000, false, false, 1.0f, 800, 600, 0, 0 },  // aspect 1.0
    };
    TestWindow window;
    window.setGameSize(800, 600);
    window.setAspectOn(true);
    window.fullScreenFlag() = true;
    // One window takes the cases in turn, so the uncorrected ones also show that the scale, size
    // and offsets of an earlier correction are reset.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.desktopWidth << "x" << c.desktopHeight);
        EXPECT_EQ(window.applyAspectCorrection(c.desktopWidth, c.desktopHeight), c.corrected);
        EXPECT_EQ(window.correctedValue(), c.corrected);
        EXPECT_EQ(window.isWidescreen(), c.widescreen);
        EXPECT_EQ(window.scaleValue(), c.scale);
        EXPECT_EQ(window.getActualWindowWidth(), c.width);
        EXPECT_EQ(window.getActualWindowHeight(), c.height);
        EXPECT_EQ(window.offsetXValue(), c.offsetX);
        EXPECT_EQ(window.offsetYValue(), c.offsetY);
    }
    // Windowed, or without correction asked for, the game keeps its size.
    window.setAspectOn(false);
    EXPECT_FALSE(window.applyAspectCorrection(1920, 1080));
    window.setAspectOn(true);
    window.fullScreenFlag() = false;
    EXPECT_FALSE(window.applyAspectCorrection(1920, 1080));
    EXPECT_EQ(window.getActualWindowWidth(), 800);
}

TEST(AspectCorrection, FullScreenOpeningClipsTheCursorToTheCorrectedArea)
{
    // Replaces the desktop size until the call with 0, 0 at the end. The inner block closes the
    // window before that happens.
    w32::testing::setDesktopSize(1920, 1080);
    {
        TestWindow window;
        window.setAspectCorrection(true);
        ASSERT_TRUE(window.openWindow(800, 600, 32, false, "full", 0));
        w32::RECT clip;
        ASSERT_TRUE(w32::GetClipCursor(&clip));
        EXPECT_EQ(clip.left, 240);
        EXPECT_EQ(clip.right, 240 + 1439 - 1);
        EXPECT_EQ(clip.bottom, 1078);
        // The cursor stays inside, and reads in game coordinates.
        w32::SetCursorPos(10, 2000);
        w32::POINT at;
        w32::GetCursorPos(&at);
        EXPECT_EQ(at.x, 240);
        EXPECT_EQ(at.y, 1077);
        EXPECT_EQ(getCursorX(), 0);
        EXPECT_EQ(getCursorY(), 599);
        // Losing focus frees the cursor.
        w32::SendMessageW(window.getWindowHandle(), w32::WM_ACTIVATE, w32::MAKEWPARAM(w32::WA_INACTIVE, 0), 0);
        w32::GetClipCursor(&clip);
        EXPECT_EQ(clip.right, 1920);
    }
    w32::testing::setDesktopSize(0, 0);
}

// Global because the event callback is a lambda without a capture, which can be passed as a plain
// function.
std::vector<EngineEvent> gPointerEvents;

// Real input from a pointer placed absolutely on a narrow desktop, the game
// drawing its own cursor: the 800 x 600 game is shown 1280 x 960 between
// 32-pixel bands, and a point on the screen must reach the game where that
// part of the picture is.
TEST(AspectCorrection, AbsolutePointerOnTheScreenReachesTheGameWhereThePictureShowsIt)
{
    w32::testing::setDesktopSize(1280, 1024);
    // Cursor hiding and the absolute pointer are settings outside the window object, so the test
    // has to put them back itself once the window is closed.
    hideSystemCursor();
    setAbsolutePointer(true);
    {
        TestWindow window;
        window.setAspectCorrection(true);
        ASSERT_TRUE(window.openWindow(800, 600, 32, false, "pointer", 0));
        window.setEventCallback([](EngineEvent* event) {
            gPointerEvents.push_back(*event);
            return true;
        });
        const Uint32 sdlId = SDL_GetWindowID(static_cast<SDL_Window*>(w32::nativeWindowOf(window.getWindowHandle())));
        // Lets out what opening the window queued, so that the first case counts its own three
        // events.
        window.processEvents();
        struct Case {
            int screenX, screenY, gameX, gameY;
        };
        // The band of 32 is taken off and the rest multiplied by 600 / 960 = 0.625: (640, 512)
        // gives 640 * 0.625 = 400 and (512 - 32) * 0.625 = 300. For x = 100 the 62.5 is cut to 62.
        // Points in a band go to the nearest row of the game, 0 or 599.
        const Case cases[] = {
            { 640, 512, 400, 300 }, // the centre
            { 0, 32, 0, 0 },        // the game area's top-left corner
            { 640, 10, 400, 0 },    // in the top band: on the area's edge
            { 100, 1010, 62, 599 }, // in the bottom band
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.screenX << "," << c.screenY);
            gPointerEvents.clear();
            SDL_Event motion = k3test::motionEvent(sdlId, c.screenX, c.screenY);
            SDL_Event press = k3test::buttonEvent(sdlId, SDL_BUTTON_LEFT, true, c.screenX, c.screenY);
            SDL_Event release = k3test::buttonEvent(sdlId, SDL_BUTTON_LEFT, false, c.screenX, c.screenY);
            for (SDL_Event* event : { &motion, &press, &release })
                ASSERT_EQ(SDL_PushEvent(event), 1) << SDL_GetError();
            window.processEvents();
            ASSERT_EQ(gPointerEvents.size(), 3u);
            for (const EngineEvent& event : gPointerEvents) {
                EXPECT_EQ(event.x, c.gameX) << event.type;
                EXPECT_EQ(event.y, c.gameY) << event.type;
            }
        }
    }
    setAbsolutePointer(false);
    showSystemCursor();
    w32::testing::setDesktopSize(0, 0);
}

TEST(AspectCorrection, CursorClipFollowsTheGameArea)
{
    TestWindow window;
    window.setGameSize(800, 600);
    window.setAspectOn(true);
    window.fullScreenFlag() = true;
    window.applyAspectCorrection(1920, 1080);
    // This scale leads from the screen back to the game, so it is below 1: 600 / 1079. The far
    // edges are offset plus size less 1, here 240 + 1439 - 1 = 1678.
    auto clip = window.computeCursorClip();
    EXPECT_TRUE(clip.corrected);
    EXPECT_EQ(clip.rect.left, 240);
    EXPECT_EQ(clip.rect.top, 0);
    EXPECT_EQ(clip.rect.right, 240 + 1439 - 1);
    EXPECT_EQ(clip.rect.bottom, 1078);
    EXPECT_FLOAT_EQ(clip.scale, 600.0f / 1079.0f);

    // Narrow desktop, the engine hiding the cursor: the area is at least as
    // high as the game, so a mouse gets the plain game rectangle; a pointer
    // placed absolutely is read through the scaled area between the bands.
    window.applyAspectCorrection(1280, 1024);
    hideSystemCursor();
    clip = window.computeCursorClip();
    EXPECT_FALSE(clip.corrected);
    EXPECT_EQ(clip.rect.right, 799);
    EXPECT_EQ(clip.rect.bottom, 599);
    EXPECT_EQ(clip.scale, 1.0f);
    setAbsolutePointer(true);
    clip = window.computeCursorClip();
    // The result is held by value in clip, so both settings can go back before it is checked.
    setAbsolutePointer(false);
    showSystemCursor();
    EXPECT_TRUE(clip.corrected);
    EXPECT_EQ(clip.rect.top, 32);
    EXPECT_EQ(clip.rect.right, 1279);
    EXPECT_EQ(clip.rect.bottom, 32 + 960 - 1);
    EXPECT_FLOAT_EQ(clip.scale, 600.0f / 960.0f);
}

// A clock that only moves when the frame "works" or the cap sleeps.
class FakeTime : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::testing::setMonotonicClock([this] { return now; });
        // Sleeping moves the same clock, so a wait takes no real time and its length is exact.
        // Both lambdas hold this, which is why TearDown takes them out before the fixture is gone.
        w32::testing::setSleeper([this](w32::DWORD ms) {
            sleeps++;
            now += ms;
        });
    }
    void TearDown() override
    {
        platform::testing::setMonotonicClock(nullptr);
        w32::testing::setSleeper(nullptr);
    }
    uint64_t now = 5000000;
    int sleeps = 0;
};

TEST_F(FakeTime, CapOf30WithShortFramesAveragesAThirtiethOfASecond)
{
    TestWindow window;
    window.setMaxFrameRate(30);
    std::vector<uint64_t> flips;
    // 301 flips give 300 gaps. The period of 33.33 ms is no whole number of milliseconds, so the
    // gaps have to vary; if the fraction were dropped on each frame, the mean would be off by 0.33
    // and miss the tolerance of 0.01.
    for (int frame = 0; frame < 301; frame++) {
        now += 5; // the frame's own work
        window.flipBackBuffer(false);
        flips.push_back(now);
    }
    std::vector<uint64_t> spacing;
    for (size_t i = 1; i < flips.size(); i++)
        spacing.push_back(flips[i] - flips[i - 1]);
    for (uint64_t gap : spacing)
        EXPECT_GE(gap, 33u);
    double mean = std::accumulate(spacing.begin(), spacing.end(), 0.0) / static_cast<double>(spacing.size());
    EXPECT_NEAR(mean, 1000.0 / 30.0, 0.01);
    // Five gaps of 33 and three of 34 average 267 / 8 = 33.375. With two of 34 it is 33.25, still
    // within the tolerance.
    EXPECT_NEAR(window.getFrameTime(), 33.375, 0.2); // the last eight frames
}

TEST_F(FakeTime, SlowFramesAreWorkedOffBeforeWaitingAgain)
{
    TestWindow window;
    window.setMaxFrameRate(50); // 20 ms
    window.flipBackBuffer(false);
    now += 100;                 // one slow frame: the carry goes 80 ms negative
    window.flipBackBuffer(false);
    int before = sleeps;
    // A 10 ms frame is 10 short of the 20 ms period, and that shortfall goes against the debt
    // instead of being slept.
    for (int i = 0; i < 4; i++) { // 4 x 10 ms frames only work off 40 ms of it
        now += 10;
        window.flipBackBuffer(false);
    }
    EXPECT_EQ(sleeps, before);
    // 40 ms of debt are left. Four more frames bring the carry to 0, and the fifth then has 10 ms
    // to wait.
    for (int i = 0; i < 5; i++) {
        now += 10;
        window.flipBackBuffer(false);
    }
    EXPECT_GT(sleeps, before);
}

TEST_F(FakeTime, NoCapMeansNoWaitingAndFrameTimesAreClamped)
{
    TestWindow window;
    // 1000 / 60, the value given as long as there are no two flips to measure between.
    EXPECT_DOUBLE_EQ(window.getFrameTime(), 16.666666666666668);
    window.setMaxFrameRate(-1);
    window.flipBackBuffer(false);
    EXPECT_DOUBLE_EQ(window.getFrameTime(), 16.666666666666668); // before the second flip
    now += 10;
    window.flipBackBuffer(false);
    EXPECT_DOUBLE_EQ(window.getFrameTime(), 5.0); // (0 + 10) / 2
    // The first flip counted as a frame of 0 ms. This gap of 60000 is held to 2000, so the average
    // is 2010 / 3 = 670 and not about 20003.
    now += 60000;
    window.flipBackBuffer(false);
    EXPECT_DOUBLE_EQ(window.getFrameTime(), (0.0 + 10.0 + 2000.0) / 3.0);
    EXPECT_EQ(sleeps, 0);
    window.resetFrameTiming();
    EXPECT_DOUBLE_EQ(window.getFrameTime(), 16.666666666666668);
}

TEST(DisplayQueries, CanFitWindowCountsTheFrame)
{
    w32::testing::setDesktopSize(1024, 768);
    TestWindow window;
    EXPECT_TRUE(window.canFitWindow(800, 600));
    EXPECT_FALSE(window.canFitWindow(1024, 768));
    // The largest client area that fits: a border on both sides and, in height, the caption as
    // well. One pixel more in width fails.
    EXPECT_TRUE(window.canFitWindow(1024 - 2 * w32::kFrameBorder, 768 - 2 * w32::kFrameBorder - w32::kCaptionHeight));
    EXPECT_FALSE(window.canFitWindow(1024 - 2 * w32::kFrameBorder + 1, 600));
    EXPECT_EQ(window.getDesktopWidth(), 1024);
    w32::testing::setDesktopSize(0, 0);
}

TEST(DisplayQueries, TitlesAreCutAt255Bytes)
{
    TestWindow window;
    // There is no window to carry this title, so the one given to openWindow is what shows.
    window.setTitle("before the window: ignored");
    ASSERT_TRUE(window.openWindow(320, 240, 32, true, "first", 0));
    auto* sdl = static_cast<SDL_Window*>(w32::nativeWindowOf(window.getWindowHandle()));
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "first");
    window.setTitle(std::string(300, 't').c_str());
    EXPECT_EQ(std::strlen(SDL_GetWindowTitle(sdl)), 255u);
    window.setTitle("caf\xC3\xA9"); // UTF-8 stays one character
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "caf\xC3\xA9");
}

TEST(DisplayQueries, AdapterNameCopiesNeverOverflow)
{
    TestWindow window;
    std::string longName(300, 'x');
    window.setAdapterName(longName.c_str());
    char buffer[8];
    // The filling reveals a byte written past the given size. That size includes the terminator: 5
    // gives four letters and a zero, and buffer[5] stays untouched.
    std::memset(buffer, '#', sizeof(buffer));
    window.getDisplayAdapterName(buffer, 0);   // nothing written
    window.getDisplayAdapterName(buffer, -3);
    EXPECT_EQ(buffer[0], '#');
    window.getDisplayAdapterName(buffer, 1);   // only the terminator
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], '#');
    window.getDisplayAdapterName(buffer, 5);
    EXPECT_STREQ(buffer, "xxxx");
    EXPECT_EQ(buffer[5], '#');
    char whole[512];
    window.getDisplayAdapterName(whole, sizeof(whole));
    EXPECT_EQ(std::strlen(whole), 255u);
}

// Shared with collectMode, a plain function that has no other place to keep them. gModes has to be
// cleared before each enumeration, since its size decides when to stop.
std::vector<DisplayMode> gModes;
int gStopAfter = 100;
bool collectMode(DisplayMode* mode)
{
    gModes.push_back(*mode);
    // False ends the enumeration. With gStopAfter at 2 the second mode is still stored, and no
    // third one follows.
    return static_cast<int>(gModes.size()) < gStopAfter;
}

TEST(DisplayQueries, EnumerationSkipsPaletteModesAndStopsWhenAsked)
{
    auto mode = [](w32::DWORD width, w32::DWORD height, w32::DWORD bits, w32::DWORD hz) {
        w32::DEVMODEW out;
        out.dmPelsWidth = width;
        out.dmPelsHeight = height;
        out.dmBitsPerPel = bits;
        out.dmDisplayFrequency = hz;
        return out;
    };
    // The modes of 8 and 14 bits are left out, so three of the five remain and gModes[1] is 1024 x
    // 768 at 32 bits.
    w32::testing::setDisplayModes({ mode(640, 480, 8, 60), mode(800, 600, 16, 60), mode(1024, 768, 14, 75),
                                    mode(1024, 768, 32, 75), mode(1280, 1024, 32, 60) });
    TestWindow window;
    // Read before the mode changes, to check at the end that the desktop is back.
    int desktopWidth = w32::GetSystemMetrics(w32::SM_CXSCREEN);
    gModes.clear();
    gStopAfter = 100;
    EXPECT_EQ(window.enumerateDisplayModes(collectMode), 0);
    ASSERT_EQ(gModes.size(), 3u);
    EXPECT_EQ(gModes[0].width, 800);
    EXPECT_EQ(gModes[1].bitsPerPixel, 32);
    EXPECT_EQ(gModes[1].frequency, 75);
    gModes.clear();
    gStopAfter = 2;
    window.enumerateDisplayModes(collectMode);
    EXPECT_EQ(gModes.size(), 2u);

    // A mode the display does not offer is emulated, and recorded as such.
    w32::DEVMODEW wanted = mode(640, 400, 32, 0);
    // dmFields names the members that count; the frequency of 0 is not among them and so asks for
    // nothing.
    wanted.dmFields = w32::DM_PELSWIDTH | w32::DM_PELSHEIGHT | w32::DM_BITSPERPEL;
    EXPECT_EQ(w32::ChangeDisplaySettingsW(&wanted, w32::CDS_FULLSCREEN), w32::DISP_CHANGE_SUCCESSFUL);
    auto change = w32::testing::lastDisplayChange();
    EXPECT_TRUE(change.emulated);
    EXPECT_EQ(w32::GetSystemMetrics(w32::SM_CXSCREEN), 640);
    EXPECT_EQ(w32::GetSystemMetrics(w32::SM_CYSCREEN), 400);
    // 1280 x 1024 is in the list set above, so this change needs no emulation.
    wanted = mode(1280, 1024, 32, 0);
    wanted.dmFields = w32::DM_PELSWIDTH | w32::DM_PELSHEIGHT;
    w32::ChangeDisplaySettingsW(&wanted, w32::CDS_FULLSCREEN);
    EXPECT_FALSE(w32::testing::lastDisplayChange().emulated);
    // A null mode returns to the desktop's own settings.
    w32::ChangeDisplaySettingsW(nullptr, 0);
    EXPECT_FALSE(w32::testing::lastDisplayChange().active);
    EXPECT_EQ(w32::GetSystemMetrics(w32::SM_CXSCREEN), desktopWidth);
    w32::testing::setDisplayModes({});
}

TEST(DisplayQueries, VideoMemoryIsTheConfiguredFigure)
{
    // Read before the test sets a figure of its own, so this is the value in force by default.
    EXPECT_EQ(getTotalVideoMemory(), 256u * 1024 * 1024);
    w32::testing::setTotalVideoMemory(0); // unknown: the window uses the device's figure
    EXPECT_EQ(getTotalVideoMemory(), 0u);
    w32::testing::setTotalVideoMemory(-1);
}

} // namespace
