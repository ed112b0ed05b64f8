// The program on its own content under a real X server: it shows its
// window, and when the desktop closes that window it shuts down cleanly,
// leaving a complete log and the player's settings in the data folder.

#include "tests/support/GameProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/XDesktop.h"
#include "tests/support/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

TEST(ProgramXvfb, ShowsItsWindowAndEndsCleanlyWhenItIsClosed)
{
    K3_REQUIRE_XVFB_DISPLAY(display);
    // No settings: the first start, full screen.
    k3test::GameProgram program(display, K3_PROGRAM, "");
    ASSERT_TRUE(program.Started());

    // Going full screen may replace the first window: the one that stays
    // viewable is the one to close. By the clock, not by attempts: an
    // attempt that cannot reach the server at all returns at once.
    bool viewable = false;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(k3test::kPatienceSeconds);
    while (!viewable && std::chrono::steady_clock::now() < deadline) {
        unsigned long window = program.Window(200);
        viewable = window && isWindowViewable(display.c_str(), window);
        if (!window)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(viewable) << "the program showed no window; its log:\n" << program.Log();
    // Closed once it runs its loop, not while it still starts.
    ASSERT_TRUE(program.WaitForLine("Z -> App init complete", k3test::kPatienceSeconds)) << program.Log();
    EXPECT_EQ(program.Close(), 0);

    const std::string folder = program.DataFolder();
    std::string log = program.Log();
    EXPECT_EQ(log.find("Start log: Kelvaro 3 1.0"), 10u);
    EXPECT_NE(log.find("Z -> App init complete"), std::string::npos);
    EXPECT_NE(log.find("Seconds       = "), std::string::npos);
    EXPECT_EQ(log.substr(log.size() - 8), "End log\n");
    EXPECT_TRUE(std::filesystem::exists(folder + "settings.xml"));
}

} // namespace
