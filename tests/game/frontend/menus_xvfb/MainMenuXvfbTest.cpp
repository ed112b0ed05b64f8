// The game program run on its own content under a real X server up to the
// main menu, with a current player: the menu's layout, pictures and fonts
// load and show without a resource error, and the program ends cleanly.

#include "tests/framework/app_object_xvfb/XDesktop.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kWindowClass = "__nuvar_wclass_Kelvaro 3-b51325e0-cfb7-11df__";

// The program in its build folder with a data folder of the test holding a
// windowed setting and a current player; killed if it still runs at the end.
class Game {
public:
    explicit Game(const std::string& display)
    {
        std::filesystem::create_directories(DataFolder());
        k3test::writeTextFile(DataFolder() + "settings.xml",
                              "<Properties>\n\t<Boolean id=\"IsWindowed\">true</Boolean>\n"
                              "\t<String id=\"UserName\">ANNA</String>\n</Properties>\n");
        k3test::writeTextFile(runtime.file("leaks.supp"), "leak:libdbus-1.so\n");
        std::vector<std::string> variables = { "DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                               "XDG_DATA_HOME=" + home.path(), "XDG_RUNTIME_DIR=" + runtime.path(),
                                               "LSAN_OPTIONS=suppressions=" + runtime.file("leaks.supp") };
        for (char** entry = environ; *entry; entry++)
            if (!Replaced(*entry))
                variables.push_back(*entry);
        std::vector<char*> envp;
        for (std::string& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        std::string program = std::string(K3_PROGRAM_FOLDER) + "/Kelvaro3";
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
    std::string DataFolder() const { return home.path() + "/Kelvaro3/"; }
    std::string Log() const
    {
        const std::string path = DataFolder() + "log.txt";
        return std::filesystem::exists(path) ? k3test::readTextFile(path) : std::string();
    }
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
    // Asks the window to close until the program has ended; its exit code.
    int Close(const std::string& display)
    {
        for (int attempt = 0; attempt < 10 && pid > 0; attempt++) {
            sendDeleteRequest(display.c_str(), findWindowByClass(display.c_str(), kWindowClass, 1000));
            for (int waited = 0; waited < 2000 && pid > 0; waited += 20) {
                int status = 0;
                if (waitpid(pid, &status, WNOHANG) == pid) {
                    pid = 0;
                    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        return -1;
    }

private:
    static bool Replaced(const char* entry)
    {
        for (const char* name : { "DISPLAY=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=", "XDG_DATA_HOME=",
                                  "XDG_RUNTIME_DIR=", "LSAN_OPTIONS=" })
            if (std::strncmp(entry, name, std::strlen(name)) == 0)
                return true;
        return false;
    }

    k3test::TempDir home;
    k3test::TempDir runtime;
    pid_t pid = 0;
};

TEST(MainMenuOnScreen, TheGameReachesItsMainMenuOnItsOwnContent)
{
    K3_REQUIRE_XVFB_DISPLAY(display);
    Game game(display);
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitForLine("Open MainMenu", 120)) << game.Log();
    // Both fades (250 ms each) and some frames of the menu with its
    // pictures, ribbons and buttons.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(game.Close(display), 0);

    const std::string log = game.Log();
    for (const char* line : { "Starting loading screen", "GameApp: resource group MAIN_MENU loaded", "Open MainMenu",
                              "End log" })
        EXPECT_NE(log.find(line), std::string::npos) << line << " missing in\n" << log;
    // The menu's layout, pictures and fonts were all found.
    for (const char* absent : { "FATAL ERROR", "ShowResourceError", "not found", "Failed to load" })
        EXPECT_EQ(log.find(absent), std::string::npos) << absent << " in\n" << log;
}

} // namespace
