#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// Wall-clock and processor time of one piece of work, in nanoseconds. The
// processor time is the one the bars are set against: on a shared machine
// waiting for a core is no one's cost.
struct TimedWork {
    int64_t wallNs = 0;
    int64_t cpuNs = 0;
};

// One load of a level: what the player waits for between asking for the
// level and seeing it, less the fixed presentation (fades, the loading
// dialog's 3.5 s bar). Processor times are the main thread's.
struct LevelLoadSample {
    enum Phase : int {
        Dialog, // the loading dialog's build: level file, groups, texts
        Screen, // the update that makes the game screen and sets up the board
        Frame,  // the game screen's first frame, drawn and presented
        PhaseCount
    };
    TimedWork phases[PhaseCount];
    TimedWork Total() const;

    // The calling thread's processor time so far, in nanoseconds.
    static int64_t ThreadCpuNs();
    // The whole process's (every thread's) processor time so far.
    static int64_t ProcessCpuNs();
};

// What one probe process measured: the moments of its start-up on the
// steady clock (CLOCK_MONOTONIC, the same in every process, so the
// benchmark can set them against the moment it started the probe), the
// resources the loading thread loaded, and the level loads. The probe
// writes it on its standard output, one figure a line, and the benchmark
// reads it back.
class ProbeReport {
public:
    enum Mark : int {
        Window,        // the window is open: the game's set-up begins
        SetUp,         // first groups, profiles, cursors, logo screen made
        LoadingScreen, // the last logo is done and the loading screen replaces it
        LoadingStart,  // the loading thread starts (the loading screen has faded in)
        LoadingEnd,    // the loading thread has loaded everything
        LoadingDone,   // the main thread has taken the end of loading
        MenuOpen,      // the main menu is on the screen, still under the fade
        MenuShown,     // the first frame with the main menu fully faded in
        MarkCount
    };
    static const char* MarkName(int mark);
    // Work done inside the start's presentation.
    enum Span : int {
        Launch,      // process start to the window open (processor time of every thread)
        SetUpWork,   // the game's set-up up to the logo screen
        LoadingWork, // the loading thread's own work: tables, layouts, music, resources (pauses left out)
        MenuMade,    // the update that leaves the loading screen and makes the main menu
        MenuPush,    // the update that shows the main menu (its build)
        MenuFrame,   // the first frame drawn with the main menu
        SpanCount
    };
    static const char* SpanName(int span);

    void Write(std::FILE* out) const;
    // Takes one line of the probe's output; false for a line that is not
    // the report's (the program may print others).
    bool Read(const std::string& line);
    // Every moment and span seen, every level load asked for made, and no
    // failure.
    bool Complete(size_t loadsAsked) const;

    int64_t marks[MarkCount] = {};
    TimedWork spans[SpanCount];
    int resources = 0;
    // The loading thread's processor time for each resource, by id.
    std::vector<std::pair<std::string, int64_t>> resourceCpuNs;
    std::vector<LevelLoadSample> loads;
    std::string error;
};
