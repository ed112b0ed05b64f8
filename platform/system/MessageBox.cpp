#include "platform/system/MessageBox.h"

#include "platform/system/FileSystem.h"

#include <SDL.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <mutex>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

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

// In the box's process: the window system may show the box from a process
// of its own, so the whole group goes.
void onProgramGone(int)
{
    kill(0, SIGKILL);
}

// The box's own process: it ends when the program does, even one killed
// outright, which leaves no chance to close anything.
[[noreturn]] void runBox(pid_t program, int lifeline, Uint32 flags, const std::string& caption,
                         const std::string& text)
{
    setpgid(0, 0);
    struct sigaction gone {};
    gone.sa_handler = onProgramGone;
    sigaction(SIGTERM, &gone, nullptr);
    signal(SIGINT, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    pthread_sigmask(SIG_SETMASK, &none, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The program may have ended before the line above took effect.
    if (getppid() != program)
        _exit(2);
    const bool shown = SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr) == 0;
    close(lifeline);
    _exit(shown ? 0 : 1);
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

// Shows the box from a process of its own while this one waits, still
// answering the signals that end it.
bool showInChild(Uint32 flags, const std::string& caption, const std::string& text)
{
    int lifeline[2];
    int wake[2];
    if (pipe2(lifeline, O_CLOEXEC) != 0)
        return false;
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        close(lifeline[0]);
        close(lifeline[1]);
        return false;
    }
    gEndSignal.store(0);
    gEndWrite.store(wake[1]);
    struct sigaction handler {};
    handler.sa_handler = onEndSignal;
    struct sigaction previous[std::size(kEndSignals)] {};
    for (size_t i = 0; i < std::size(kEndSignals); i++)
        sigaction(kEndSignals[i], &handler, &previous[i]);

    const pid_t program = getpid();
    const pid_t box = fork();
    if (box == 0)
        runBox(program, lifeline[1], flags, caption, text);
    close(lifeline[1]);
    int status = 0;
    if (box > 0) {
        setpgid(box, box);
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
    return box > 0 && ended == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
    // With the window system's video running, a copy of this process would
    // share its display connection, and the window system's box touches
    // the connection (cursor, keyboard) before it shows: the program's own
    // requests would then be out of step. Such a box shows from here.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr) == 0;
    // One box at a time: the end signals' handler serves one waiting caller.
    static std::mutex showing;
    std::lock_guard<std::mutex> hold(showing);
    return showInChild(flags, caption, text);
}

} // namespace platform
