/*
 * Drives one window by starting a separate xdotool process for each action and waiting for it to
 * end. The public methods only choose the argument words, and Run launches them and judges the
 * exit status. Moves, text and keys focus the window first; a click does not, so it relies on an
 * earlier MoveTo.
 */
#include "tests/support/DesktopInput.h"

#include "tests/support/XDesktop.h"

#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace k3test {

DesktopInput::DesktopInput(const std::string& display, unsigned long window) : display(display), window(window) {}

bool DesktopInput::MoveTo(int x, int y) const
{
    focusWindow(display.c_str(), window);
    return Run({ "mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y) });
}

bool DesktopInput::Press() const
{
    return Run({ "click", "1" });
}

bool DesktopInput::Type(const std::string& text) const
{
    focusWindow(display.c_str(), window);
    return Run({ "type", "--delay", "60", text });
}

bool DesktopInput::Key(const std::string& keyName) const
{
    focusWindow(display.c_str(), window);
    return Run({ "key", keyName });
}

// Started without a shell: the arguments reach xdotool as they are.
bool DesktopInput::Run(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> words = { "xdotool" };
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    // The arrays point into the strings of words, so that vector is finished before its addresses
    // are taken and outlives the spawn.
    argv.push_back(nullptr);
    std::vector<std::string> variables = { "DISPLAY=" + display };
    // The inherited DISPLAY is left out so that the child finds one entry only, this object's.
    for (char** entry = environ; *entry; entry++)
        if (std::strncmp(*entry, "DISPLAY=", 8) != 0)
            variables.push_back(*entry);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), envp.data()) != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    // Ending by a signal counts as failure, as does a nonzero exit code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace k3test
