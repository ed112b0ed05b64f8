// The application object on an engine window (the window layer's window
// without a device, on SDL's offscreen driver): window messages reach the
// widgets through the engine's events, Alt+Enter switches the screen mode,
// and closing the window ends the loop and shuts down.

#include "platform/win32/Win32Api.h"
#include "tests/framework/app_object/EngineWindowApp.h"

#include <gtest/gtest.h>

namespace w32 = platform::win32;

namespace {

TEST(EngineWindow, MessagesReachTheWidgetsAndClosingEndsTheRun)
{
    k3test::EngineWindowApp rig;
    Vela::VelaAppBase& app = rig.app;
    ASSERT_TRUE(app.Init());
    TestWindow* engineWindow = rig.engineWindow;
    ASSERT_NE(engineWindow, nullptr);
    w32::HWND handle = engineWindow->getWindowHandle();
    ASSERT_NE(handle, nullptr);

    w32::SendMessageW(handle, w32::WM_MOUSEMOVE, 0, w32::MAKELPARAM(100, 50));
    w32::SendMessageW(handle, w32::WM_LBUTTONDOWN, 1, w32::MAKELPARAM(100, 50));
    EXPECT_TRUE(app.ProcessEvents(0));
    // The engine places events where its input state has the mouse, which
    // the offscreen driver keeps at the corner.
    std::vector<std::string> input = rig.widgets->input();
    ASSERT_EQ(input.size(), 2u);
    EXPECT_EQ(input[0].rfind("move ", 0), 0u);
    EXPECT_EQ(input[1].substr(input[1].size() - 2), " 1");

    app.windowed = true;
    w32::SendMessageW(handle, w32::WM_SYSKEYDOWN, w32::VK_RETURN, 0); // Alt+Enter
    EXPECT_EQ(engineWindow->toggles, (std::vector<bool> { true }));
    EXPECT_FALSE(app.IsWindowed());

    w32::SendMessageW(handle, w32::WM_CLOSE, 0, 0);
    app.Start();
    EXPECT_TRUE(app.IsShutdown());
    EXPECT_TRUE(engineWindow->isQuitRequested());
    EXPECT_NE(k3test::readTextFile(k3test::dataFolder() + "settings.xml").find("<Boolean id=\"IsWindowed\">false</Boolean>"),
              std::string::npos);
}

} // namespace
