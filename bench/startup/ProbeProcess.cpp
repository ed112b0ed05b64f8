/*
 * Starts a program as a child process with a private environment and turns what it prints into a
 * ProbeReport. Run prepares the folders, environment and arguments, spawns the child with its
 * standard output on a pipe, and hands the pipe to ReadLines, which feeds the report line by line
 * under a deadline. The child is then reaped, after a kill if the deadline passed, and failures
 * are gathered in the report's error.
 */
#include "bench/startup/ProbeProcess.h"

#include "tests/support/TempDir.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* kSettings = "<Properties>\n"
                                  "\t<Boolean id=\"IsWindowed\">true</Boolean>\n"
                                  "\t<String id=\"UserName\">BENCH</String>\n"
                                  "</Properties>\n";
// The closing '=' makes the prefix comparison match whole variable names. Inherited entries with
// these names are dropped, since a duplicate would leave it to the child's lookup which value
// wins.
constexpr const char* kReplaced[] = { "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=", "XDG_DATA_HOME=", "XDG_RUNTIME_DIR=" };

bool Replaced(const char* entry)
{
    for (const char* name : kReplaced)
        if (std::strncmp(entry, name, std::strlen(name)) == 0)
            return true;
    return false;
}

int64_t SteadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Feeds whole lines to the report until the probe closes its output or the
// deadline passes; false on the deadline.
bool ReadLines(int fd, std::chrono::steady_clock::time_point deadline, ProbeReport& report)
{
    // Holds the unfinished tail between reads: "ab\ncd" delivers "ab" and keeps "cd" until its
    // newline or the end of output.
    std::string pending;
    char buffer[4096];
    for (;;) {
        // Worked out afresh each round, so interrupted waits and a slow trickle of output can't
        // extend the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd watched { fd, POLLIN, 0 };
        const int ready = poll(&watched, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        // Zero means the time ran out. A poll failure is treated the same way, so Run kills the
        // child.
        if (ready <= 0)
            return false;
        const ssize_t got = read(fd, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        pending.append(buffer, static_cast<size_t>(got));
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            report.Read(pending.substr(0, end));
    }
    if (!pending.empty())
        report.Read(pending);
    return true;
}

} // namespace

ProbeProcess::ProbeProcess(std::string program, std::vector<std::string> probeArguments)
    : program(std::move(program)), arguments(std::move(probeArguments))
{
}

std::vector<std::string> ProbeProcess::Environment(const std::string& home, const std::string& runtime) const
{
    std::vector<std::string> variables = { "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + home,
                                           "XDG_RUNTIME_DIR=" + runtime };
    for (char** entry = environ; *entry; entry++)
        if (!Replaced(*entry))
            variables.push_back(*entry);
    return variables;
}

bool ProbeProcess::Run(int timeoutSeconds, ProbeReport& report, int64_t& spawnNs) const
{
    k3test::TempDir home;
    k3test::TempDir runtime;
    std::filesystem::create_directories(home.file("Kelvaro3"));
    k3test::writeTextFile(home.file("Kelvaro3/settings.xml"), kSettings);

    std::vector<std::string> variables = Environment(home.path(), runtime.path());
    std::vector<char*> envp;
    // These pointers reach into the strings of variables, which must stay unchanged until the
    // spawn; the list ends with a null pointer.
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = { program };
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int channel[2];
    // Close-on-exec keeps both pipe ends out of the child, apart from the copy dup2 makes as its
    // standard output.
    if (pipe2(channel, O_CLOEXEC) != 0) {
        report.error = "no pipe";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
    pid_t pid = 0;
    spawnNs = SteadyNs();
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this write end, reading would never reach the end of the output.
    close(channel[1]);
    // posix_spawn returns the error number itself, so strerror takes it rather than errno.
    if (spawned != 0) {
        close(channel[0]);
        report.error = std::string("the probe did not start: ") + std::strerror(spawned);
        return false;
    }
    const bool ended = ReadLines(channel[0], std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds), report);
    close(channel[0]);
    if (!ended)
        kill(pid, SIGKILL);
    int status = 0;
    // Needed after a kill too, or the child would remain a zombie.
    waitpid(pid, &status, 0);
    if (!ended)
        report.error = "the probe did not end within " + std::to_string(timeoutSeconds) + " s";
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        report.error += (report.error.empty() ? "" : "; ") + std::string("the probe ended abnormally");
    return report.error.empty();
}
