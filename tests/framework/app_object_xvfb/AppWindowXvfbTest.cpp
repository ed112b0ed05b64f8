// The application object shows its window on a real X server and ends its
// run cleanly when the window is closed the way a desktop closes it (the
// window manager's delete request).

#include "engine/system/KMiscTools.h"
#include "framework/app/EngineAppWindow.h"
#include "tests/engine/window/TestWindow.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "tests/framework/app_object/AppTestDoubles.h"
#include "tests/framework/app_object_xvfb/XDeleteRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

// SDL's X11 driver opens the desktop session bus for its input-method
// support; the bus library keeps that memory until process end by design.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

namespace {

std::string run(const std::string& command)
{
    std::string output;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return output;
    char buffer[256];
    while (fgets(buffer, sizeof(buffer), pipe))
        output += buffer;
    pclose(pipe);
    return output;
}

TEST(AppWindowXvfb, ShowsTheWindowAndEndsCleanlyWhenItIsClosed)
{
    const char* display = std::getenv("K3_XVFB_DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no X server (K3_XVFB_DISPLAY is unset)";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("DISPLAY", display, 1);
    k3test::dataFolder();
    k3test::TempDir runtime;
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::remove(k3test::dataFolder() + "settings.xml");

    Vela::VelaAppBase app;
    app.programFolder = K3_SOURCE_DIR;
    // The class name becomes the X window's class: the window is found by it.
    app.SetTitle("Kelvaro 3 xvfb " + std::to_string(getpid()));
    app.SetSize(640, 480);
    app.factories.createRenderWindow = [](int type) -> Vela::AppWindow* {
        return type == Vela::kRendererOpenGL ? new Vela::EngineAppWindow(new TestWindow()) : nullptr;
    };
    app.factories.createWidgetManager = [] { return new k3test::RecordingWidgetManager(); };
    app.ParseCommandLine("-opengl");
    ASSERT_TRUE(app.Init());
    app.windowed = true;

    bool viewable = false;
    bool closeSent = false;
    std::thread desktop([&] {
        std::string found = run(std::string("xdotool search --sync --class '") + getWindowClassName() + "'");
        std::string xid = found.substr(0, found.find('\n'));
        if (!xid.empty()) {
            run("xdotool windowfocus --sync " + xid);
            unsigned long window = std::stoul(xid, nullptr, 0);
            viewable = isWindowViewable(display, window);
            std::this_thread::sleep_for(std::chrono::milliseconds(300)); // a few frames
            closeSent = sendDeleteRequest(display, window);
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
    EXPECT_TRUE(app.GetWindow()->isQuitRequested()) << "the loop did not end by the close request";
    EXPECT_LT(ran, std::chrono::seconds(8));
    EXPECT_TRUE(std::filesystem::exists(k3test::dataFolder() + "settings.xml"));
    std::filesystem::current_path(previous);
}

} // namespace
