#pragma once

#include "tests/support/TempDir.h"
#include "tests/support/XvfbDisplay.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace k3test {

// The game program started on a real X server with a player data folder of
// its own (XDG_DATA_HOME) and no sound card; killed if it still runs when
// the object goes. The tests of the whole program all start it this way.
class GameProgram {
public:
    static constexpr const char* kWindowClass = "__nuvar_wclass_Kelvaro 3-b51325e0-cfb7-11df__";

    // program: the executable; settings: the text of the player's
    // settings.xml, written before the start (none when empty).
    GameProgram(const std::string& display, const std::string& program, const std::string& settings);
    ~GameProgram();
    GameProgram(const GameProgram&) = delete;
    GameProgram& operator=(const GameProgram&) = delete;

    bool Started() const { return pid > 0; }
    // The running program's process; 0 once it has ended.
    pid_t Pid() const { return pid; }
    std::string DataFolder() const { return home.path() + "/Kelvaro3/"; }
    // The program's log as it stands; empty before it has one.
    std::string Log() const;
    // True once the log holds the line, waiting up to the time given.
    bool WaitForLine(const std::string& line, int seconds) const;
    // The exit code; -1 while it still runs after the time given.
    int WaitForExit(int milliseconds);
    // The same, answering a message box with the caption given as a player
    // would (its close box) if one comes up; `answered` says whether one did.
    // Whether the box can show at all depends on the desktop's fonts: where
    // it cannot, the program logs its text instead.
    int WaitForExitAnswering(const std::string& caption, int milliseconds, bool& answered);
    // Closes the window as the desktop would, until the program has ended;
    // its exit code, or -1 when it still runs after kPatienceSeconds.
    int Close();
    // The program's window, waiting up to the time given; 0 when none.
    unsigned long Window(int waitMilliseconds) const;
    // Each thread of the running program: its name, state, kernel wait
    // point and system call, one line each; empty once it has ended.
    std::string Threads() const;

private:
    std::string display;
    TempDir home;
    TempDir runtime;
    pid_t pid = 0;
    pid_t group = 0;
};

// Each line found after the one before it.
bool LinesInOrder(const std::string& log, const std::vector<std::string>& lines, std::string& missing);

} // namespace k3test
