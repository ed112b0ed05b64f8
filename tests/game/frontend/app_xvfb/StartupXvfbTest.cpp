// The game program under a real X server, from its logo to the loading
// screen: the log lines of the way, a clean end when the window is closed
// while it loads, the error box and the end when a picture is broken, and a
// start-up box that ends with the program.

#include "tests/support/GameProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"
#include "tests/support/XDesktop.h"
#include "tests/support/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr const char* kWindowed = "<Properties>\n\t<Boolean id=\"IsWindowed\">true</Boolean>\n</Properties>\n";

// Each line found after the one before it.
::testing::AssertionResult InOrder(const std::string& log, const std::vector<std::string>& lines)
{
    std::string missing;
    if (k3test::LinesInOrder(log, lines, missing))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << missing << "\" missing or out of order in\n" << log;
}

TEST(GameStartup, GoesFromTheLogosToTheLoadingScreenAndEndsCleanlyWhenClosedWhileLoading)
{
    K3_REQUIRE_XVFB_DISPLAY(display);
    k3test::GameProgram game(display, K3_PROGRAM, kWindowed);
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitForLine("GameApp: resource group INGAME_INTERFACE loaded on the loading thread",
                                 k3test::kPatienceSeconds))
        << game.Log();
    EXPECT_EQ(game.Close(), 0);

    const std::string log = game.Log();
    EXPECT_TRUE(InOrder(log, { "GameApp: resource group INIT loaded on the main thread",
                               "GameApp: resource group LOADING_SCREEN loaded on the main thread",
                               "Loading LOGO settings", "Loaded LOGO settings", "Start next LOGO", "Start next LOGO",
                               "Starting loading screen", "GameApp: resource group MAIN_MENU loaded on the loading thread",
                               "Seconds       = ", "End log" }));
    for (const char* absent : { "FATAL ERROR", "ShowResourceError", "Failed to load" })
        EXPECT_EQ(log.find(absent), std::string::npos) << absent << " in\n" << log;
}

// The program and a copy of its content in a folder of the test, one file
// of it replaced.
class ChangedContent {
public:
    ChangedContent(const std::string& file, const std::string& text)
    {
        std::filesystem::copy_file(K3_PROGRAM, folder.file("Kelvaro3"));
        std::filesystem::copy(std::string(K3_PROGRAM_FOLDER) + "/res", folder.file("res"),
                              std::filesystem::copy_options::recursive);
        std::ofstream(folder.file(file), std::ios::trunc) << text;
    }
    std::string path() const { return folder.path(); }

private:
    k3test::TempDir folder;
};

TEST(GameStartup, ASplashWithoutPicturesGoesStraightToTheLoadingScreen)
{
    K3_REQUIRE_XVFB_DISPLAY(display);
    ChangedContent content("res/splash.xml", "<splash><frame image_path=\"res/images/none.png\" time_ms=\"500\"/></splash>");
    k3test::GameProgram game(display, content.path() + "/Kelvaro3", kWindowed);
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitForLine("Starting loading screen", k3test::kPatienceSeconds)) << game.Log();
    EXPECT_EQ(game.Close(), 0);
    const std::string log = game.Log();
    EXPECT_TRUE(InOrder(log, { "Loaded LOGO settings", "Starting loading screen", "End log" }));
    EXPECT_EQ(log.find("Start next LOGO"), std::string::npos) << log;
}

TEST(GameStartup, ABrokenPictureShowsTheResourceErrorAndEndsTheProgram)
{
    K3_REQUIRE_XVFB_DISPLAY(display);
    struct Case {
        const char* picture;
        const char* before; // the last step reached
        const char* never;  // a step the failure prevents
    };
    // A picture the loading thread loads, and one set-up needs before any screen.
    for (const Case& broken : { Case { "tile.png", "Starting loading screen", "GameApp: loading done" },
                                Case { "loading_bg.png", "resource group INIT loaded", "Loading LOGO settings" } }) {
        ChangedContent content(std::string("res/images/") + broken.picture, "not a picture");
        k3test::GameProgram game(display, content.path() + "/Kelvaro3", kWindowed);
        ASSERT_TRUE(game.Started());
        // The box waits for the player; on a desktop without the fonts it
        // needs, its text goes to the log instead.
        bool boxShown = false;
        int code = game.WaitForExitAnswering("ResourceManager Error", k3test::kPatienceSeconds * 1000,
                                             boxShown);
        EXPECT_EQ(code, 0) << broken.picture;
        const std::string log = game.Log();
        const std::string failure = std::string("Failed to load image: res/images/") + broken.picture;
        std::vector<std::string> steps = { broken.before, "ShowResourceError: " + failure };
        if (!boxShown)
            steps.push_back("ResourceManager Error: " + failure);
        steps.push_back("End log");
        EXPECT_TRUE(InOrder(log, steps)) << broken.picture << (boxShown ? " (box shown)" : " (box logged)");
        EXPECT_EQ(log.find(broken.never), std::string::npos) << broken.picture << ":\n" << log;
    }
}

// A dialog built from a layout that names a picture the resources lack:
// the error box names the picture and the layout file, and the program
// ends as when closed, the log finished and the player's files written.
TEST(GameStartup, AMissingPictureOfADialogShowsTheResourceErrorNamingItsFileAndEnds)
{
    K3_REQUIRE_XVFB_DISPLAY(display);
    std::ifstream shipped(std::string(K3_PROGRAM_FOLDER) + "/res/xml/dialogs.xml", std::ios::binary);
    std::string layouts((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    const std::string shippedId = "IMAGE_BTN_MENU"; // the main menu's buttons
    const size_t at = layouts.find("\"" + shippedId + "\"");
    ASSERT_NE(at, std::string::npos);
    layouts.replace(at + 1, shippedId.size(), "IMAGE_BTN_GONE");
    ChangedContent content("res/xml/dialogs.xml", layouts);
    k3test::GameProgram game(display, content.path() + "/Kelvaro3", kWindowed);
    ASSERT_TRUE(game.Started());
    bool boxShown = false;
    const int code = game.WaitForExitAnswering("ResourceManager Error", k3test::kPatienceSeconds * 1000, boxShown);
    EXPECT_EQ(code, 0);
    const std::string log = game.Log();
    const std::string failure = "Image resource not found: IMAGE_BTN_GONE (named in res/xml/dialogs.xml)";
    std::vector<std::string> steps = { "GameApp: loading done", "ShowResourceError: ", failure };
    if (!boxShown)
        steps.push_back("ResourceManager Error: ");
    steps.push_back("End log");
    EXPECT_TRUE(InOrder(log, steps)) << (boxShown ? " (box shown)" : " (box logged)");
    EXPECT_EQ(log.find("FATAL ERROR"), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::exists(game.DataFolder() + "scores.dat")) << "the high scores were not saved";
}

// The shipped globals with LAVA_ALPHA at -90, outside its rule.
std::string GlobalsOutsideTheirRule()
{
    std::ifstream shipped(std::string(K3_PROGRAM_FOLDER) + "/res/xml/globals.xml", std::ios::binary);
    std::string globals((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    const std::string lava = "id=\"LAVA_ALPHA\" value=\"";
    const size_t at = globals.find(lava);
    if (at != std::string::npos)
        globals.replace(at + lava.size(), globals.find('"', at + lava.size()) - at - lava.size(), "-90");
    return globals;
}

// A global outside its rule ends the program at start-up with the fatal
// error box naming it, before any screen reads it.
TEST(GameStartup, AGlobalOutsideItsRuleShowsTheFatalErrorAndEnds)
{
    K3_REQUIRE_XVFB_DISPLAY(display);
    ChangedContent content("res/xml/globals.xml", GlobalsOutsideTheirRule());
    k3test::GameProgram game(display, content.path() + "/Kelvaro3", kWindowed);
    ASSERT_TRUE(game.Started());
    bool boxShown = false;
    EXPECT_EQ(game.WaitForExitAnswering("FATAL ERROR", k3test::kPatienceSeconds * 1000, boxShown), 1);
    const std::string log = game.Log();
    EXPECT_TRUE(InOrder(log, { "FATAL ERROR: GameApp: res/xml/globals.xml: Integer 'LAVA_ALPHA' value '-90' is not a "
                               "whole number from 0 to 255" }));
    EXPECT_EQ(log.find("resource group INIT loaded"), std::string::npos) << log;
}

// The processes below the given one, children first.
std::vector<pid_t> Descendants(pid_t root)
{
    std::vector<pid_t> found { root };
    for (size_t next = 0; next < found.size(); next++) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::ifstream stat(entry.path() / "stat");
            std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
            const size_t nameEnd = text.rfind(')');
            int parent = 0;
            if (nameEnd != std::string::npos && std::sscanf(text.c_str() + nameEnd + 1, " %*c %d", &parent) == 1
                && parent == found[next])
                found.push_back(std::atoi(name.c_str()));
        }
    }
    found.erase(found.begin());
    return found;
}

// Alive and not yet a zombie waiting for whoever adopted it.
bool Runs(pid_t process)
{
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t nameEnd = text.rfind(')');
    return nameEnd != std::string::npos && nameEnd + 2 < text.size() && text[nameEnd + 2] != 'Z'
        && text[nameEnd + 2] != 'X';
}

// A box shown at start-up ends with the game: when the game is asked to end
// and when it is killed outright, which leaves it no chance to close the box.
TEST(GameStartup, AStartUpBoxEndsWithTheGame)
{
    K3_REQUIRE_XVFB_DISPLAY(display);
    ChangedContent content("res/xml/globals.xml", GlobalsOutsideTheirRule());
    for (const int signal : { SIGTERM, SIGKILL }) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGKILL");
        k3test::GameProgram game(display, content.path() + "/Kelvaro3", kWindowed);
        ASSERT_TRUE(game.Started());
        const pid_t program = game.Pid();
        k3test::waitFor([&] { return findWindowByTitle(display.c_str(), "FATAL ERROR") != 0 || !Runs(program); },
                        std::chrono::milliseconds(20));
        // The display draws the box in its own fonts (xfonts-base, which
        // scripts/test installs): without them no box shows and nothing here
        // would be tested.
        ASSERT_NE(findWindowByTitle(display.c_str(), "FATAL ERROR"), 0u)
            << "no box on the display: are the X server's fonts (xfonts-base) installed?";
        const std::vector<pid_t> boxes = Descendants(program);
        ASSERT_FALSE(boxes.empty()) << "the box runs in a process of its own";
        kill(program, signal);
        EXPECT_GE(game.WaitForExit(k3test::kPatienceSeconds * 1000), 0);
        EXPECT_TRUE(k3test::waitFor([&] { return findWindowByTitle(display.c_str(), "FATAL ERROR") == 0; },
                                    std::chrono::milliseconds(20)));
        EXPECT_TRUE(k3test::waitFor(
            [&] { return std::none_of(boxes.begin(), boxes.end(), Runs); }, std::chrono::milliseconds(20)));
    }
}

} // namespace
