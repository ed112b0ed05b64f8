// The game program run on its own content under a real X server up to the
// main menu, with a current player: the menu's layout, pictures and fonts
// load and show without a resource error, the window shows the menu's
// widgets where its layout puts them, and the program ends cleanly.

#include "tests/support/GameProgram.h"
#include "tests/support/XDesktop.h"
#include "tests/support/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kSettings = "<Properties>\n\t<Boolean id=\"IsWindowed\">true</Boolean>\n"
                                  "\t<String id=\"UserName\">ANNA</String>\n</Properties>\n";

struct Screenshot {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    int Red(int x, int y) const { return int(At(x, y) >> 16 & 0xFF); }
    int Green(int x, int y) const { return int(At(x, y) >> 8 & 0xFF); }
    int Blue(int x, int y) const { return int(At(x, y) & 0xFF); }
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    // The wooden buttons are brown: red over green over blue.
    bool Wooden(int x, int y) const { return Red(x, y) > Green(x, y) && Green(x, y) > Blue(x, y) && Red(x, y) > Blue(x, y) + 40; }
    // Light lettering somewhere on the row through the rect's middle.
    bool LetteredRow(int left, int right, int y) const
    {
        for (int x = left; x < right; x++)
            if (Red(x, y) > 200 && Green(x, y) > 200 && Blue(x, y) > 160)
                return true;
        return false;
    }
};

struct WidgetRect {
    const char* id;
    int x, y, w, h;
};

// The main menu's layout in dialogs.xml: five buttons of 240 x 48 with
// gaps of 14, their column (296 high) centred in the panel of 330 from
// y 214, at x 392. (The shop button shows only with a shop address.)
constexpr WidgetRect kButtons[] = {
    { "idStartGame", 392, 231, 240, 48 }, { "idChangePlayer", 392, 293, 240, 48 }, { "idOptions", 392, 355, 240, 48 },
    { "idSwitchMode", 392, 417, 240, 48 }, { "idExit", 392, 479, 240, 48 },
};

// Each button: wood a few pixels inside both ends, lettering across the
// middle, and the menu's backdrop (sky, hills) just left of it.
::testing::AssertionResult ButtonShows(const Screenshot& shot, const WidgetRect& button)
{
    const int middle = button.y + button.h / 2;
    if (!shot.Wooden(button.x + 12, middle) || !shot.Wooden(button.x + button.w - 12, middle))
        return ::testing::AssertionFailure() << button.id << ": no wood at its ends " << std::hex
                                             << shot.At(button.x + 12, middle) << " "
                                             << shot.At(button.x + button.w - 12, middle);
    if (!shot.LetteredRow(button.x + 20, button.x + button.w - 20, middle))
        return ::testing::AssertionFailure() << button.id << ": no lettering";
    if (shot.Wooden(button.x - 14, middle))
        return ::testing::AssertionFailure() << button.id << ": wood left of it " << std::hex
                                             << shot.At(button.x - 14, middle);
    return ::testing::AssertionSuccess();
}

// The mode and greeting ribbons hang red across the middle, above the
// buttons; the sky shows between them and the buttons' column.
::testing::AssertionResult BackdropShows(const Screenshot& shot)
{
    for (int y : { 94, 130 })
        if (shot.Red(512, y) <= shot.Green(512, y) + 60)
            return ::testing::AssertionFailure() << "no ribbon at y " << y << std::hex << " " << shot.At(512, y);
    if (shot.Blue(300, 120) <= shot.Red(300, 120))
        return ::testing::AssertionFailure() << "no sky " << std::hex << shot.At(300, 120);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult MenuShows(const Screenshot& shot)
{
    if (shot.width != 1024 || shot.height != 768)
        return ::testing::AssertionFailure() << "the window is " << shot.width << " x " << shot.height;
    for (const WidgetRect& button : kButtons)
        if (::testing::AssertionResult shows = ButtonShows(shot, button); !shows)
            return shows;
    return BackdropShows(shot);
}

TEST(MainMenuOnScreen, TheGameReachesItsMainMenuOnItsOwnContent)
{
    K3_REQUIRE_XVFB_DISPLAY(display);
    k3test::GameProgram game(display, std::string(K3_PROGRAM_FOLDER) + "/Kelvaro3", kSettings);
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitForLine("Open MainMenu", k3test::kPatienceSeconds)) << game.Log();
    // The game draws its own pointer where the desktop's is: kept off the
    // window, wherever an earlier test left it. The menu fades in at the
    // game's pace, which a slow build on a busy machine brings down: the
    // picture is taken until it shows the whole menu.
    const unsigned long window = game.Window(1000);
    ASSERT_TRUE(movePointerOutside(display.c_str(), window));
    Screenshot shot;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(k3test::kPatienceSeconds);
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        shot.pixels = captureWindow(display.c_str(), window, shot.width, shot.height);
    } while (!MenuShows(shot) && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(game.Close(), 0);
    // Kept beside the test for a person to look at.
    EXPECT_TRUE(saveCapture("main_menu.png", shot.pixels, shot.width, shot.height));

    const std::string log = game.Log();
    for (const char* line : { "Starting loading screen", "GameApp: resource group MAIN_MENU loaded", "Open MainMenu",
                              "End log" })
        EXPECT_NE(log.find(line), std::string::npos) << line << " missing in\n" << log;
    // The menu's layout, pictures and fonts were all found.
    for (const char* absent : { "FATAL ERROR", "ShowResourceError", "not found", "Failed to load" })
        EXPECT_EQ(log.find(absent), std::string::npos) << absent << " in\n" << log;
    EXPECT_TRUE(MenuShows(shot));
}

} // namespace
