// The application object shows its window on a real X server and ends its
// run cleanly when the window is closed the way a desktop closes it (the
// window manager's delete request).

#include "tests/support/XvfbDisplay.h"
#include "engine/system/KMiscTools.h"
#include "tests/support/EngineWindowApp.h"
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

    // The desktop waits for the window to show, then closes it; the loop
    // is ended by force only when the close never ends it.
    bool viewable = false;
    bool closeSent = false;
    std::thread desktop([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(k3test::kPatienceSeconds);
        unsigned long window = 0;
        while (!viewable && std::chrono::steady_clock::now() < deadline && !app.IsShutdown()) {
            window = findWindowByClass(display.c_str(), getWindowClassName(), 200);
            viewable = window && isWindowViewable(display.c_str(), window);
        }
        if (viewable) {
            focusWindow(display.c_str(), window);
            closeSent = sendDeleteRequest(display.c_str(), window);
        }
        while (!app.IsShutdown() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        app.Shutdown();
    });
    app.Start();
    desktop.join();

    EXPECT_TRUE(viewable);
    EXPECT_TRUE(closeSent);
    EXPECT_TRUE(rig.engineWindow->isQuitRequested()) << "the loop did not end by the close request";
    EXPECT_TRUE(std::filesystem::exists(k3test::dataFolder() + "settings.xml"));
}

} // namespace
