#include "tests/support/AppTestDoubles.h"

#include <gtest/gtest.h>

#include "framework/resources/ResourceErrorSource.h"
#include "framework/resources/ResourceManager.h"
#include "tests/support/FrameworkRig.h"

#include <algorithm>
#include <string>

namespace {

using k3test::FakeClock;
using k3test::FakeWindow;
using k3test::RecordingServices;
using k3test::RecordingWidgetManager;

// The application object with its rest decided by the test.
struct RestingApp : Vela::VelaAppBase {
    bool resting = false;
    bool IsAtRest() override { return resting; }
};

// An application wired to stand-ins, ready for Start without Init.
struct LoopRig {
    FakeClock clock;
    RestingApp app;
    FakeWindow* window = new FakeWindow();
    RecordingWidgetManager* widgets = new RecordingWidgetManager();
    RecordingServices* services = new RecordingServices(&clock);

    LoopRig()
    {
        app.window = window;
        app.widgetManager = widgets;
        app.services.reset(services);
        app.autoStartLoading = false; // pacing only; loading has tests of its own
    }

    int updates() const { return static_cast<int>(std::count(widgets->calls.begin(), widgets->calls.end(), "U")); }
    int draws() const { return static_cast<int>(std::count(widgets->calls.begin(), widgets->calls.end(), "D")); }
    // The longest run of update steps between two draws.
    int longestUpdateRun(size_t from = 0) const
    {
        int longest = 0, run = 0;
        for (size_t i = from; i < widgets->calls.size(); i++) {
            if (widgets->calls[i] == "U")
                longest = std::max(longest, ++run);
            else if (widgets->calls[i] == "D")
                run = 0;
        }
        return longest;
    }
    void quitAfter(double milliseconds)
    {
        window->onProcess = [this, milliseconds](FakeWindow& w) {
            if (clock.elapsed() >= milliseconds)
                w.quit = true;
        };
    }
};

TEST(MainLoop, WithoutVSyncUpdatesEveryTenMillisecondsAndDrawsOnlyAfterAnUpdate)
{
    LoopRig rig;
    rig.app.waitForVSync = false;
    rig.quitAfter(2000);
    rig.app.Start();

    EXPECT_NEAR(rig.updates(), 200, 2);
    // Each cycle: update, fractional update, then a draw when a frame is due,
    // and a wait for the rest of the step.
    for (size_t i = 1; i < rig.widgets->calls.size(); i++) {
        if (rig.widgets->calls[i] == "D") {
            EXPECT_EQ(rig.widgets->calls[i - 1], "F") << "draw at call " << i << " without an update before it";
        }
    }
    for (float fraction : rig.widgets->fractions)
        EXPECT_EQ(fraction, 1.0f);
    EXPECT_GT(rig.services->waited, 1500u); // the loop waits out the steps
    EXPECT_TRUE(rig.window->terminated);
}

TEST(MainLoop, VSyncAtSixtyHertzRunsFiveStepsPerThreeFrames)
{
    for (int refresh : { 60, 0 }) { // a display that reports no rate counts as 60 Hz
        LoopRig rig;
        rig.window->refresh = refresh;
        rig.window->onFlip = [&rig](FakeWindow&) { rig.clock.advance(1000.0 / 60.0); }; // present blocks
        rig.window->onProcess = [](FakeWindow& w) {
            if (w.flips >= 300)
                w.quit = true;
        };
        rig.app.Start();

        EXPECT_NEAR(rig.updates(), 500, 3) << refresh;
        ASSERT_FALSE(rig.widgets->fractions.empty());
        for (float fraction : rig.widgets->fractions)
            EXPECT_EQ(fraction, static_cast<float>(1000.0f / 600.0f)) << refresh;
        EXPECT_TRUE(rig.app.IsVSyncActive()) << refresh;
    }
}

TEST(MainLoop, VSyncThatDoesNotHoldTheLoopBackIsDroppedForTimerPacing)
{
    LoopRig rig;
    rig.window->onFlip = [&rig](FakeWindow&) { rig.clock.advance(1); }; // present returns at once
    int updatesWhenBroken = -1;
    double timeWhenBroken = 0;
    rig.window->onProcess = [&](FakeWindow& w) {
        rig.clock.advance(0.1); // the loop's own work takes time too
        if (updatesWhenBroken < 0 && rig.app.vsyncBroken) {
            updatesWhenBroken = rig.updates();
            timeWhenBroken = rig.clock.elapsed();
        }
        if (updatesWhenBroken >= 0 && rig.clock.elapsed() >= timeWhenBroken + 3000)
            w.quit = true;
    };
    rig.app.Start();

    ASSERT_GE(updatesWhenBroken, 0) << "vsync was never distrusted";
    // Three checks of 100 decided updates each; with the catch-up steps of
    // 60 Hz frames that is about 500 steps.
    EXPECT_NEAR(updatesWhenBroken, 500, 5);
    EXPECT_FALSE(rig.app.IsVSyncActive());
    EXPECT_TRUE(rig.app.waitForVSync);
    // Timer pacing keeps 100 steps a second, frames still 1000 / refresh.
    EXPECT_NEAR(rig.updates() - updatesWhenBroken, 300, 4);
    EXPECT_EQ(rig.widgets->fractions.back(), static_cast<float>(1000.0f / 600.0f));
}

TEST(MainLoop, AStallIsMadeUpByAtMostTwentyStepsAndAfterLoadingByAtMostTen)
{
    for (bool loaded : { false, true }) {
        LoopRig rig;
        rig.app.waitForVSync = false;
        rig.app.loadingCompleted = loaded;
        rig.window->onFlip = [&rig](FakeWindow& w) {
            if (w.flips == 20)
                rig.clock.advance(5000); // the process was stopped for a while
        };
        rig.quitAfter(6000);
        rig.app.Start();

        if (loaded) {
            EXPECT_LE(rig.longestUpdateRun(), 10);
        } else {
            EXPECT_EQ(rig.longestUpdateRun(), 20); // pending capped at 200 ms
        }
        // One reading adds at most 250 ms: the application clock lost the stall.
        EXPECT_LT(rig.app.appTime, 2000) << loaded;
    }
}

// Without the vertical-sync setting the updates alone would draw 100 frames
// a second; frames keep to the display's rate (60 Hz when it reports none)
// while the updates keep theirs, and every frame still follows an update.
TEST(MainLoop, WithoutVSyncFramesKeepToTheDisplayRate)
{
    struct Case {
        int refresh;
        int frames; // in 3 s
    };
    for (const Case& c : { Case { 60, 180 }, Case { 0, 180 }, Case { 50, 150 }, Case { 144, 300 } }) {
        LoopRig rig;
        rig.app.waitForVSync = false;
        rig.app.loadingCompleted = true;
        rig.window->refresh = c.refresh;
        rig.quitAfter(3000);
        rig.app.Start();

        EXPECT_NEAR(rig.updates(), 300, 2) << c.refresh;
        EXPECT_NEAR(rig.window->flips, c.frames, 2) << c.refresh;
        EXPECT_LE(rig.longestUpdateRun(), 2) << c.refresh;
        for (size_t i = 1; i < rig.widgets->calls.size(); i++) {
            if (rig.widgets->calls[i] == "D") {
                EXPECT_EQ(rig.widgets->calls[i - 1], "F") << c.refresh << ": draw at call " << i;
            }
        }
    }
}

// A screen at rest shows a slow drift only: frames keep to 30 a second
// whatever paces them, while the updates keep their 100 a second and a
// display whose presents block stays trusted.
TEST(MainLoop, AtRestFramesKeepToThirtyASecondAndTheUpdatesToTheirRate)
{
    struct Case {
        const char* name;
        bool waitForVSync;
        bool presentBlocks;
        // Milliseconds a frame takes when its present does not block; with
        // vertical sync still trusted, the updates' rate never gives the
        // display away.
        double frameCost = 0;
    };
    const Case cases[] = { { "vsync setting off", false, false },
                           { "vsync on, present returns at once (timer pacing)", true, false },
                           { "vsync on, present blocks", true, true },
                           { "vsync on and trusted, present returns after 5 ms", true, false, 5.0 },
                           { "vsync on and trusted, present returns after 12 ms", true, false, 12.0 } };
    for (const Case& c : cases) {
        LoopRig rig;
        rig.app.resting = true;
        rig.app.waitForVSync = c.waitForVSync;
        rig.app.vsyncBroken = c.waitForVSync && !c.presentBlocks && c.frameCost == 0;
        rig.app.loadingCompleted = true;
        if (c.presentBlocks)
            rig.window->onFlip = [&rig](FakeWindow&) { rig.clock.advance(1000.0 / 60.0); };
        else if (c.frameCost > 0)
            rig.window->onFlip = [&rig, &c](FakeWindow&) { rig.clock.advance(c.frameCost); };
        rig.quitAfter(3000);
        rig.app.Start();

        EXPECT_NEAR(rig.window->flips, 90, 4) << c.name;
        EXPECT_NEAR(rig.updates(), 300, 4) << c.name;
        EXPECT_EQ(rig.app.IsVSyncActive(), c.presentBlocks || c.frameCost > 0) << c.name;
    }
}

// When neither an update nor a frame is due the loop hands the rest of the
// time to the wait: here the clock moves only in waits (presents take no
// time), so a loop that ran passes without waiting would spin on one
// reading for ever.
TEST(MainLoop, WaitsUntilTheNextUpdateOrFrameInsteadOfSpinning)
{
    struct Case {
        const char* name;
        bool waitForVSync;
        bool vsyncBroken;
        int refresh;
    };
    const Case cases[] = { { "timer pacing at 60 Hz", true, true, 60 },
                           { "timer pacing at 75 Hz", true, true, 75 },
                           { "no vsync, 60 Hz display", false, false, 60 },
                           { "no vsync, no rate reported", false, false, 0 } };
    for (const Case& c : cases) {
        LoopRig rig;
        rig.app.waitForVSync = c.waitForVSync;
        rig.app.vsyncBroken = c.vsyncBroken;
        rig.app.loadingCompleted = true;
        rig.window->refresh = c.refresh;
        double lastReading = -1;
        int passesOnOneReading = 0, mostPassesOnOneReading = 0;
        rig.window->onProcess = [&](FakeWindow& w) {
            if (rig.clock.elapsed() == lastReading) {
                mostPassesOnOneReading = std::max(mostPassesOnOneReading, ++passesOnOneReading);
            } else {
                passesOnOneReading = 0;
                lastReading = rig.clock.elapsed();
            }
            if (rig.clock.elapsed() >= 2000 || passesOnOneReading > 50)
                w.quit = true;
        };
        rig.app.Start();

        // An update, a frame and the wait: three input passes at most.
        EXPECT_LE(mostPassesOnOneReading, 3) << c.name;
        EXPECT_GE(rig.clock.elapsed(), 2000) << c.name;
        EXPECT_NEAR(rig.updates(), 200, 5) << c.name; // the first frame has nothing to catch up
        EXPECT_EQ(rig.services->waited, static_cast<uint32_t>(rig.clock.elapsed())) << c.name;
    }
}

// The application's own wait sleeps: it never reads the clock in a loop.
TEST(AppServicesWait, GivesTheProcessorUpInsteadOfPollingTheClock)
{
    int readings = 0;
    uint64_t now = 5000;
    platform::testing::setMonotonicClock([&] {
        readings++;
        return now++;
    });
    Vela::AppServices().waitMilliseconds(3);
    platform::testing::setMonotonicClock(nullptr);
    EXPECT_LE(readings, 1);
}

TEST(MainLoop, StartAfterShutdownDoesNothing)
{
    LoopRig rig;
    rig.app.Shutdown();
    rig.app.Start();
    EXPECT_EQ(rig.window->processed, 0);
    EXPECT_FALSE(rig.window->terminated);
    EXPECT_TRUE(rig.widgets->calls.empty());
}

// A dialog, level or board tick that asks for content that is not there
// ends the program through the resource error box, not an abort.
TEST(MainLoop, AMissingResourceInAnUpdateOrADrawShowsTheResourceErrorAndEnds)
{
    for (const char* failing : { "U", "D" }) {
        struct FailingWidgets : RecordingWidgetManager {
            std::string failing;
            bool UpdateFrame() override
            {
                RecordingWidgetManager::UpdateFrame();
                if (failing == "U")
                    Fail();
                return true;
            }
            bool DrawScreen(Vela::AppGraphics* context) override
            {
                RecordingWidgetManager::DrawScreen(context);
                if (failing == "D")
                    Fail();
                return true;
            }
            // The level that names the picture, inside a dialog.
            [[noreturn]] static void Fail()
            {
                try {
                    try {
                        throw Vela::ResourceManagerException(L"Image resource not found: IMG_GONE");
                    } catch (const Vela::ResourceManagerException& error) {
                        Vela::ThrowNamingSourceFile(error, L"res/xml/levels/level07.xml");
                    }
                } catch (const Vela::ResourceManagerException& error) {
                    Vela::ThrowNamingSourceFile(error, L"res/xml/dialogs.xml");
                }
            }
        };
        LoopRig rig;
        auto* widgets = new FailingWidgets();
        widgets->failing = failing;
        delete rig.widgets;
        rig.widgets = widgets;
        rig.app.widgetManager = widgets;
        rig.app.resourceManager = new Vela::ResourceManager();
        rig.app.waitForVSync = false;
        rig.quitAfter(60000); // a safety net: the error ends the loop long before
        k3test::LogCapture log;
        rig.app.Start();

        EXPECT_TRUE(rig.app.IsShutdown()) << failing;
        EXPECT_TRUE(rig.window->terminated) << failing;
        EXPECT_LT(rig.clock.elapsed(), 1000.0) << failing;
        EXPECT_EQ(std::count(widgets->calls.begin(), widgets->calls.end(), failing), 1) << "nothing after the error";
        // The box itself is the system's; without a desktop its text is logged.
        const std::string text = "Image resource not found: IMG_GONE (named in res/xml/levels/level07.xml)";
        const std::string logged = log.text();
        EXPECT_NE(logged.find("ShowResourceError: " + text), std::string::npos) << logged;
        EXPECT_NE(logged.find("ResourceManager Error: " + text), std::string::npos) << logged;
    }
}

TEST(AppClock, NeverGoesBackAndMovesAtMostTwoHundredFiftyPerReading)
{
    FakeClock clock;
    Vela::VelaAppBase app;
    EXPECT_EQ(app.GetAppTime(), 0); // starts the clock
    struct Step {
        double advance;
        int expected;
    };
    // 10, 10 (average 10), a jump of 1000 counts 250, a stall adds nothing,
    // a clock going back by 500 adds the average step.
    const Step steps[] = { { 10, 10 }, { 10, 20 }, { 1000, 270 }, { 0, 270 }, { -500, 280 } };
    for (const Step& step : steps) {
        clock.advance(step.advance);
        EXPECT_EQ(app.GetAppTime(), step.expected) << step.advance;
    }
}

} // namespace
