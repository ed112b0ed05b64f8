// The application object on an engine window (the window layer's window
// without a device, on SDL's offscreen driver): window messages reach the
// widgets through the engine's events, Alt+Enter switches the screen mode,
// and closing the window ends the loop and shuts down.

#include "platform/win32/Win32Api.h"
#include "tests/support/EngineWindowApp.h"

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

// Start-up gives the window the program's icon, small and big.
TEST(EngineWindow, StartUpGivesTheWindowTheProgramIcon)
{
    struct IconCall {
        w32::WPARAM kind;
        w32::LPARAM icon;
    };
    std::vector<IconCall> calls;
    w32::testing::setDefWindowProcObserver([&calls](w32::HWND, w32::UINT message, w32::WPARAM wParam, w32::LPARAM lParam) {
        if (message == w32::WM_SETICON)
            calls.push_back({ wParam, lParam });
    });
    k3test::EngineWindowApp rig;
    bool started = rig.app.Init();
    w32::testing::setDefWindowProcObserver(nullptr);
    ASSERT_TRUE(started);

    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, w32::ICON_SMALL);
    EXPECT_EQ(calls[1].kind, w32::ICON_BIG);
    EXPECT_NE(calls[0].icon, 0) << "the program's icon picture was not found";
    EXPECT_EQ(calls[1].icon, calls[0].icon);
    // The window keeps it: asking again hands back the icon it shows.
    w32::HWND handle = rig.engineWindow->getWindowHandle();
    EXPECT_EQ(w32::SendMessageW(handle, w32::WM_SETICON, w32::ICON_BIG, 0), calls[0].icon);
    EXPECT_EQ(w32::LoadIconW(w32::GetModuleHandleW(nullptr), w32::MAKEINTRESOURCEW(161)), nullptr);
}

} // namespace

