#include "platform/system/MessageBox.h"

#include "platform/system/FileSystem.h"

#include <SDL.h>
#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// The signals that end the program from outside. While a box shows, the
// program's own handlers (the window system's turns them into a quit event
// that nobody reads until the box is closed) give way to one that wakes the
// waiting caller through this pipe.
constexpr int kEndSignals[] = { SIGTERM, SIGINT };
std::atomic<int> gEndWrite { -1 };
std::atomic<int> gEndSignal { 0 };

void onEndSignal(int signal)
{
    gEndSignal.store(signal);
    const int pipe = gEndWrite.load();
    if (pipe >= 0) {
        const char byte = 1;
        (void)!write(pipe, &byte, 1);
    }
}

// The variables that make a start of this program a box and nothing else:
// "<lifeline> <program> <flags>" (the pipe end to hold while the box shows,
// the process that waits for it, the window system's box flags), the
// caption and the text.
constexpr const char* kBoxRequest = "K3_MESSAGE_BOX";
constexpr const char* kBoxCaption = "K3_MESSAGE_BOX_CAPTION";
constexpr const char* kBoxText = "K3_MESSAGE_BOX_TEXT";
// The box process's exit codes besides 0 (shown and closed by the user).
constexpr int kBoxNotShown = 1;
constexpr int kBoxNoProgram = 2;

// In the box's process: the window system shows the box from a process of
// its own, so the whole group goes.
void onProgramGone(int)
{
    kill(0, SIGKILL);
}

// A start of this program asked to show a box shows it and ends here,
// before any other constructor of the program runs: nothing of the game
// (its log, its lock, its window) starts in this copy. Being part of the
// code that starts such copies, this is in every program that can show a
// box, test programs too.
[[gnu::constructor(101)]] void showBoxIfAsked()
{
    const char* request = std::getenv(kBoxRequest);
    if (request == nullptr)
        return;
    const char* caption = std::getenv(kBoxCaption);
    const char* text = std::getenv(kBoxText);
    int lifeline = -1;
    long program = 0;
    Uint32 flags = 0;
    if (std::sscanf(request, "%d %ld %" SCNu32, &lifeline, &program, &flags) != 3 || caption == nullptr
        || text == nullptr)
        _exit(kBoxNoProgram);
    struct sigaction gone {};
    gone.sa_handler = onProgramGone;
    sigaction(SIGTERM, &gone, nullptr);
    // It ends when the program does, even one killed outright, which leaves
    // no chance to close anything.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The program may have ended before the line above took effect.
    if (getppid() != program)
        _exit(kBoxNoProgram);
    const bool shown = SDL_ShowSimpleMessageBox(flags, caption, text, nullptr) == 0;
    close(lifeline);
    _exit(shown ? 0 : kBoxNotShown);
}

// Starts this program again to show the box, in a process group of its own
// holding the lifeline's write end; -1 when it cannot be started. A copy
// forked without a fresh start would share the display connection of the
// program's window, and the window system's box touches it (cursor,
// keyboard) before it shows: the program's own requests would be out of
// step.
pid_t startBox(int lifeline, Uint32 flags, const std::string& caption, const std::string& text)
{
    std::string added[] = { std::string(kBoxRequest) + "=" + std::to_string(lifeline) + " "
                                + std::to_string(getpid()) + " " + std::to_string(flags),
                            std::string(kBoxCaption) + "=" + caption, std::string(kBoxText) + "=" + text };
    std::vector<char*> environment;
    for (char** variable = environ; *variable != nullptr; variable++)
        environment.push_back(*variable);
    for (std::string& variable : added)
        environment.push_back(variable.data());
    environment.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Onto itself: the only way to keep a close-on-exec descriptor open in
    // the new program alone.
    posix_spawn_file_actions_adddup2(&files, lifeline, lifeline);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    for (const int signal : kEndSignals)
        sigaddset(&signals, signal);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    char name[] = "message box";
    char* arguments[] = { name, nullptr };
    pid_t box = -1;
    if (posix_spawn(&box, "/proc/self/exe", &files, &attributes, arguments, environment.data()) != 0)
        box = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    return box;
}

// Waits until the box's processes have all ended (the lifeline's write ends
// are all closed) or an end signal came; the signal, else 0.
int waitForBox(int lifeline, int wake)
{
    pollfd waits[2] = { { lifeline, POLLIN, 0 }, { wake, POLLIN, 0 } };
    for (;;) {
        if (poll(waits, 2, -1) < 0 && errno != EINTR)
            return 0;
        if (waits[1].revents != 0 || gEndSignal.load() != 0)
            return gEndSignal.load();
        if (waits[0].revents != 0)
            return 0;
    }
}

enum class BoxEnd { Shown, NotShown, NotStarted };

// Shows the box from a process of its own while this one waits, still
// answering the signals that end it.
BoxEnd showInBoxProgram(Uint32 flags, const std::string& caption, const std::string& text)
{
    int lifeline[2];
    int wake[2];
    if (pipe2(lifeline, O_CLOEXEC) != 0)
        return BoxEnd::NotStarted;
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        close(lifeline[0]);
        close(lifeline[1]);
        return BoxEnd::NotStarted;
    }
    gEndSignal.store(0);
    gEndWrite.store(wake[1]);
    struct sigaction handler {};
    handler.sa_handler = onEndSignal;
    struct sigaction previous[std::size(kEndSignals)] {};
    for (size_t i = 0; i < std::size(kEndSignals); i++)
        sigaction(kEndSignals[i], &handler, &previous[i]);

    const pid_t box = startBox(lifeline[1], flags, caption, text);
    close(lifeline[1]);
    int status = 0;
    if (box > 0) {
        if (waitForBox(lifeline[0], wake[0]) != 0)
            kill(-box, SIGKILL);
        while (waitpid(box, &status, 0) < 0 && errno == EINTR) {
        }
    }
    for (size_t i = 0; i < std::size(kEndSignals); i++)
        sigaction(kEndSignals[i], &previous[i], nullptr);
    gEndWrite.store(-1);
    // Also one that came as the box closed.
    const int ended = gEndSignal.exchange(0);
    close(lifeline[0]);
    close(wake[0]);
    close(wake[1]);
    // The signal goes on to what the program does with it: usually its end.
    if (ended != 0)
        raise(ended);
    if (box <= 0)
        return BoxEnd::NotStarted;
    return ended == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? BoxEnd::Shown : BoxEnd::NotShown;
}

} // namespace

bool MessageBox::displayAvailable()
{
    std::string driver = FileSystem::environment("SDL_VIDEODRIVER");
    if (driver == "offscreen" || driver == "dummy" || driver == "evdev")
        return false;
    return !FileSystem::environment("DISPLAY").empty() || !FileSystem::environment("WAYLAND_DISPLAY").empty();
}

bool MessageBox::show(Kind kind, const std::string& caption, const std::string& text)
{
    if (!displayAvailable())
        return false;
    Uint32 flags = kind == Kind::Error     ? SDL_MESSAGEBOX_ERROR
                   : kind == Kind::Warning ? SDL_MESSAGEBOX_WARNING
                                           : SDL_MESSAGEBOX_INFORMATION;
    // One box at a time: the end signals' handler serves one waiting caller.
    static std::mutex showing;
    std::lock_guard<std::mutex> hold(showing);
    const BoxEnd end = showInBoxProgram(flags, caption, text);
    // Without a process of its own the box still shows, though then it
    // neither ends with the program nor on its end signals.
    if (end == BoxEnd::NotStarted)
        return SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr) == 0;
    return end == BoxEnd::Shown;
}

} // namespace platform
