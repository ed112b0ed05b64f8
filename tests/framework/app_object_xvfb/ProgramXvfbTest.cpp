// The program on its own content under a real X server: it shows its
// window, and when the desktop closes that window it shuts down cleanly,
// leaving a complete log and the player's settings in the data folder.

#include "tests/support/XvfbDisplay.h"
#include "tests/framework/app_object_xvfb/XDesktop.h"
#include "tests/support/TempDir.h"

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

// The started program; killed if it is still running when the test ends.
class Program {
public:
    explicit Program(pid_t pid) : pid(pid) {}
    ~Program()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The exit code; -1 while it still runs after the given time.
    int waitForExit(int milliseconds)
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

private:
    pid_t pid;
};

constexpr const char* kWindowClass = "__nuvar_wclass_Kelvaro 3-b51325e0-cfb7-11df__";

TEST(ProgramXvfb, ShowsItsWindowAndEndsCleanlyWhenItIsClosed)
{
    K3_REQUIRE_XVFB_DISPLAY(display);
    k3test::TempDir home;
    k3test::TempDir runtime;
    // In sanitizer builds: the session bus library that SDL's X11 driver
    // opens keeps its memory until the end by design.
    k3test::writeTextFile(runtime.file("leaks.supp"), "leak:libdbus-1.so\n");

    std::vector<std::string> variables = { std::string("DISPLAY=") + display, "SDL_VIDEODRIVER=x11",
                                           "SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + home.path(),
                                           "XDG_RUNTIME_DIR=" + runtime.path(),
                                           "LSAN_OPTIONS=suppressions=" + runtime.file("leaks.supp") };
    for (char** entry = environ; *entry; entry++) {
        bool replaced = false;
        for (const char* name :
             { "DISPLAY=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=", "XDG_DATA_HOME=", "XDG_RUNTIME_DIR=", "LSAN_OPTIONS=" })
            replaced = replaced || std::strncmp(*entry, name, std::strlen(name)) == 0;
        if (!replaced)
            variables.push_back(*entry);
    }
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = K3_PROGRAM;
    char* argv[] = { program.data(), nullptr };
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    Program running(child);

    // The window class is made from the title and the program's tag. Going
    // full screen may replace the first window: the one that stays viewable
    // is the one to close.
    std::string folder = home.path() + "/Kelvaro3/";
    // By the clock, not by attempts: an attempt that cannot reach the server
    // at all returns at once.
    bool viewable = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!viewable && std::chrono::steady_clock::now() < deadline) {
        unsigned long window = findWindowByClass(display.c_str(), kWindowClass, 200);
        viewable = window && isWindowViewable(display.c_str(), window);
        if (!window)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(viewable) << "the program showed no window; its log:\n"
                          << (std::filesystem::exists(folder + "log.txt") ? k3test::readTextFile(folder + "log.txt") : "");
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // let it run a while
    int code = -1;
    for (int attempt = 0; attempt < 10 && code < 0; attempt++) {
        sendDeleteRequest(display.c_str(), findWindowByClass(display.c_str(), kWindowClass, 1000));
        code = running.waitForExit(2000);
    }
    EXPECT_EQ(code, 0);

    std::string log = k3test::readTextFile(folder + "log.txt");
    EXPECT_EQ(log.find("Start log: Kelvaro 3 1.0"), 10u);
    EXPECT_NE(log.find("Z -> App init complete"), std::string::npos);
    EXPECT_NE(log.find("Seconds       = "), std::string::npos);
    EXPECT_EQ(log.substr(log.size() - 8), "End log\n");
    EXPECT_TRUE(std::filesystem::exists(folder + "settings.xml"));
}

} // namespace
