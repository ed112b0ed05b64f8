// The game program under a real X server, from its logo to the loading
// screen: the log lines of the way, a clean end when the window is closed
// while it loads, and the error box and the end when a picture is broken.

#include "tests/framework/app_object_xvfb/XDesktop.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kWindowClass = "__nuvar_wclass_Kelvaro 3-b51325e0-cfb7-11df__";

// The program started in a folder of its own with a player data folder of
// the test; killed if it still runs when the test ends.
class Game {
public:
    // folder: where the program and its "res/" stand.
    Game(const std::string& display, const std::string& folder)
    {
        // Windowed: the window keeps the size the screens are drawn for.
        std::filesystem::create_directories(dataFolder());
        std::ofstream(dataFolder() + "settings.xml")
            << "<Properties>\n\t<Boolean id=\"IsWindowed\">true</Boolean>\n</Properties>\n";
        k3test::writeTextFile(runtime.file("leaks.supp"), "leak:libdbus-1.so\n");
        std::vector<std::string> variables = { "DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                               "XDG_DATA_HOME=" + home.path(), "XDG_RUNTIME_DIR=" + runtime.path(),
                                               "LSAN_OPTIONS=suppressions=" + runtime.file("leaks.supp") };
        for (char** entry = environ; *entry; entry++) {
            bool replaced = false;
            for (const char* name : { "DISPLAY=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=", "XDG_DATA_HOME=",
                                      "XDG_RUNTIME_DIR=", "LSAN_OPTIONS=" })
                replaced = replaced || std::strncmp(*entry, name, std::strlen(name)) == 0;
            if (!replaced)
                variables.push_back(*entry);
        }
        std::vector<char*> envp;
        for (std::string& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        std::string program = folder + "/Kelvaro3";
        char* argv[] = { program.data(), nullptr };
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
            pid = 0;
    }
    ~Game()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    bool Started() const { return pid > 0; }
    std::string dataFolder() const { return home.path() + "/Kelvaro3/"; }
    std::string Log() const
    {
        return std::filesystem::exists(dataFolder() + "log.txt") ? k3test::readTextFile(dataFolder() + "log.txt")
                                                                  : std::string();
    }
    // True once the log holds the line, waiting up to the time given.
    bool WaitForLine(const std::string& line, int seconds) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (Log().find(line) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    // The exit code; -1 while it still runs after the time given.
    int WaitForExit(int milliseconds)
    {
        for (int waited = 0; pid > 0; waited += 20) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (waited >= milliseconds)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    // Closes the window as the desktop would, until the program has ended.
    int Close(const std::string& display)
    {
        int code = -1;
        for (int attempt = 0; attempt < 10 && code < 0; attempt++) {
            sendDeleteRequest(display.c_str(), findWindowByClass(display.c_str(), kWindowClass, 1000));
            code = WaitForExit(2000);
        }
        return code;
    }

private:
    k3test::TempDir home;
    k3test::TempDir runtime;
    pid_t pid = 0;
};

// Each line found after the one before it.
::testing::AssertionResult InOrder(const std::string& log, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = log.find(line, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "\"" << line << "\" missing or out of order in\n" << log;
        at = found + line.size();
    }
    return ::testing::AssertionSuccess();
}

TEST(GameStartup, GoesFromTheLogosToTheLoadingScreenAndEndsCleanlyWhenClosedWhileLoading)
{
    K3_REQUIRE_XVFB_DISPLAY(display);
    Game game(display, K3_PROGRAM_FOLDER);
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitForLine("GameApp: resource group INGAME_INTERFACE loaded on the loading thread", 60))
        << game.Log();
    EXPECT_EQ(game.Close(display), 0);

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
    Game game(display, content.path());
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitForLine("Starting loading screen", 60)) << game.Log();
    EXPECT_EQ(game.Close(display), 0);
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
        Game game(display, content.path());
        ASSERT_TRUE(game.Started());
        int code = game.WaitForExit(60000);
        EXPECT_EQ(code, 0) << broken.picture;
        const std::string log = game.Log();
        const std::string failure = std::string("Failed to load image: res/images/") + broken.picture;
        EXPECT_TRUE(InOrder(log, { broken.before, "ShowResourceError: " + failure, "ResourceManager Error: " + failure,
                                   "End log" }))
            << broken.picture;
        EXPECT_EQ(log.find(broken.never), std::string::npos) << broken.picture << ":\n" << log;
    }
}

} // namespace
