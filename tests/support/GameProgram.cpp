/*
 * Starts a program as a child process with a rebuilt environment, then watches it from outside
 * through its log file, its exit status, its X windows and /proc. The waiting methods poll until a
 * deadline. The process id is the shared state: it drops to 0 once the exit status has been
 * collected, which ends the waits and makes later calls return -1, while the group id is kept so
 * that the destructor can still end what the program left behind.
 */
#include "tests/support/GameProgram.h"

#include "tests/support/XDesktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace k3test {

namespace {

// The equals sign belongs to each prefix, so that only the whole name matches: "DISPLAY=:1" is
// replaced, "DISPLAY_MODE=1" is passed on.
constexpr const char* kReplaced[] = { "DISPLAY=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=", "XDG_DATA_HOME=",
                                      "XDG_RUNTIME_DIR=", "LSAN_OPTIONS=" };

bool Replaced(const char* entry)
{
    for (const char* name : kReplaced)
        if (std::strncmp(entry, name, std::strlen(name)) == 0)
            return true;
    return false;
}

} // namespace

GameProgram::GameProgram(const std::string& display, const std::string& program, const std::string& settings)
    : display(display)
{
    std::filesystem::create_directories(DataFolder());
    if (!settings.empty())
        writeTextFile(DataFolder() + "settings.xml", settings);
    // In sanitizer builds: the session bus library that SDL's X11 driver
    // opens keeps its memory until the end by design, and so does SDL's own
    // message box (the resource error's).
    writeTextFile(runtime.file("leaks.supp"), "leak:libdbus-1.so\nleak:libSDL2-2.0.so\n");
    std::vector<std::string> variables = { "DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                           "XDG_DATA_HOME=" + home.path(), "XDG_RUNTIME_DIR=" + runtime.path(),
                                           "LSAN_OPTIONS=suppressions=" + runtime.file("leaks.supp") };
    // Inherited entries for the names set above are left out, so the program cannot pick up the
    // caller's value from a duplicate.
    for (char** entry = environ; *entry; entry++)
        if (!Replaced(*entry))
            variables.push_back(*entry);
    // The pointers go into the strings' own buffers, so they are taken only after the last
    // push_back; a later one could move the strings.
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = { path.data(), nullptr };
    // A group of its own: whatever the program leaves running goes with it
    // (a message box ends with the program by itself).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group whose id is the child's own process id, which is why the group can
    // be copied from pid below.
    posix_spawnattr_setpgroup(&attributes, 0);
    // After a failed start both ids are 0, and the destructor then signals nothing; kill with a
    // group of 0 would reach the test's own group.
    if (posix_spawn(&pid, path.c_str(), nullptr, &attributes, argv, envp.data()) != 0)
        pid = 0;
    group = pid;
    posix_spawnattr_destroy(&attributes);
}

GameProgram::~GameProgram()
{
    // A program still running when its test failed may be stuck: where
    // each thread waits is what a rerun cannot show.
    if (pid > 0 && ::testing::Test::HasFailure())
        std::fprintf(stderr, "The program still ran; its threads:\n%s", Threads().c_str());
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    // Done even when the program has already ended and pid is 0, since its children may outlive
    // it.
    if (group > 0)
        kill(-group, SIGKILL);
}

std::string GameProgram::Log() const
{
    const std::string path = DataFolder() + "log.txt";
    return std::filesystem::exists(path) ? readTextFile(path) : std::string();
}

bool GameProgram::WaitForLine(const std::string& line, int seconds) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // The log is read before the clock is checked, so a wait of 0 seconds still looks once.
    while (Log().find(line) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

int GameProgram::WaitForExit(int milliseconds)
{
    bool answered = false;
    return WaitForExitAnswering("", milliseconds, answered);
}

int GameProgram::WaitForExitAnswering(const std::string& caption, int milliseconds, bool& answered)
{
    answered = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (pid > 0) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = 0;
            // A death by signal is told apart from an ordinary exit by adding 128: SIGKILL, number
            // 9, gives 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (!caption.empty())
            if (unsigned long box = findWindowByTitle(display.c_str(), caption)) {
                // Sent again on each pass for as long as the box is still found.
                sendDeleteRequest(display.c_str(), box);
                answered = true;
            }
        if (std::chrono::steady_clock::now() > deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

int GameProgram::Close()
{
    // A request that comes before the program reads its window's events,
    // or lands on a window that full screen replaced, is lost: sent again
    // until the program has ended.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kPatienceSeconds);
    int code = -1;
    // One round can take about three seconds, one to find the window and two for the exit, so the
    // last may run past the deadline.
    while (code < 0 && pid > 0 && std::chrono::steady_clock::now() < deadline) {
        sendDeleteRequest(display.c_str(), Window(1000));
        code = WaitForExit(2000);
    }
    return code;
}

std::string GameProgram::Threads() const
{
    std::string report;
    if (pid <= 0)
        return report;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    // With the error code, a task folder that cannot be opened gives an empty range instead of an
    // exception.
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        auto read = [&](const char* name) {
            std::ifstream file(task.path() / name);
            std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            while (!text.empty() && text.back() == '\n')
                text.pop_back();
            return text;
        };
        const std::string stat = read("stat");
        // The thread's name stands in parentheses and may hold one itself, so the last is searched
        // for: in "12 (a) b) S 1" it is at 8, and the state S at 10.
        const size_t nameEnd = stat.rfind(')');
        const std::string state = nameEnd == std::string::npos ? "?" : stat.substr(nameEnd + 2, 1);
        report += task.path().filename().string() + " " + read("comm") + " state " + state + " wchan "
                  + read("wchan") + " syscall " + read("syscall") + "\n";
    }
    return report;
}

unsigned long GameProgram::Window(int waitMilliseconds) const
{
    return findWindowByClass(display.c_str(), kWindowClass, waitMilliseconds);
}

bool LinesInOrder(const std::string& log, const std::vector<std::string>& lines, std::string& missing)
{
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = log.find(line, at);
        if (found == std::string::npos) {
            missing = line;
            return false;
        }
        // The next search starts behind this match, so a line listed twice must occur twice in the
        // log.
        at = found + line.size();
    }
    return true;
}

} // namespace k3test
