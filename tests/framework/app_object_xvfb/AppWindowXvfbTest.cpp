// The application object shows its window on a real X server and ends its
// run cleanly when the window is closed the way a desktop closes it (the
// window manager's delete request).

#include "tests/support/XvfbDisplay.h"
#include "engine/system/KMiscTools.h"
#include "tests/framework/app_object/EngineWindowApp.h"
#include "tests/support/XDesktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// SDL's X11 driver opens the desktop session bus for its input-method
// support; the bus library keeps that memory until process end by design.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

namespace {

TEST(AppWindowXvfb, ShowsTheWindowAndEndsCleanlyWhenItIsClosed)
{
    K3_USE_XVFB_DISPLAY(display);

    k3test::EngineWindowApp rig;
    Vela::VelaAppBase& app = rig.app;
    // The window class is made from the title: the window is found by it.
    app.SetTitle("Kelvaro 3 xvfb " + std::to_string(getpid()));
    app.SetSize(640, 480);
    ASSERT_TRUE(app.Init());
    app.windowed = true;

    bool viewable = false;
    bool closeSent = false;
    std::thread desktop([&] {
        unsigned long window = findWindowByClass(display.c_str(), getWindowClassName(), 5000);
        if (window) {
            focusWindow(display.c_str(), window);
            viewable = isWindowViewable(display.c_str(), window);
            std::this_thread::sleep_for(std::chrono::milliseconds(300)); // a few frames
            closeSent = sendDeleteRequest(display.c_str(), window);
        }
        // Never hang the suite: give up after a while.
        for (int i = 0; i < 100 && !app.IsShutdown(); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        app.Shutdown();
    });
    auto started = std::chrono::steady_clock::now();
    app.Start();
    auto ran = std::chrono::steady_clock::now() - started;
    desktop.join();

    EXPECT_TRUE(viewable);
    EXPECT_TRUE(closeSent);
    EXPECT_TRUE(rig.engineWindow->isQuitRequested()) << "the loop did not end by the close request";
    EXPECT_LT(ran, std::chrono::seconds(8));
    EXPECT_TRUE(std::filesystem::exists(k3test::dataFolder() + "settings.xml"));
}

} // namespace
