#pragma once

// The game itself, its main loop untouched, steered the way the game's own
// tests steer it: from the main menu straight to a level's loading screen,
// on once the level is ready, the board started; then left to run (a
// player's click now and then, when asked) while every present is timed.

#include "game/frontend/GameApp.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

class DialogManager;
class LevelBoard;
namespace k3test {
class AutoPlayer;
}

class BenchGameApp : public GameApp {
public:
    struct Plan {
        int level = 40;
        double settleSeconds = 2.0; // running before the timing starts
        double seconds = 20.0;      // timed
        double clickEverySeconds = 0.0; // 0: no clicks
        double residentEverySeconds = 0.0; // 0: no resident-memory lines
    };
    using Clock = std::chrono::steady_clock;

    explicit BenchGameApp(const Plan& plan);
    ~BenchGameApp() override;

    void UpdateFrames() override;
    void FinishFrame(int32_t& lastFrameTime, double& pending) override;

    // Whether the level ran and the timing ended.
    bool Measured() const { return phase == Phase::Done; }
    // Where the run stopped, for a run that never reached its level.
    const char* PhaseName() const;
    const std::vector<Clock::time_point>& Presents() const { return presents; }
    double WallSeconds() const;
    double ProcessorSeconds() const { return processorEnd - processorStart; }
    int Clicks() const;
    int Replays() const { return replays; }
    // The largest number of screens stacked over the level while timed: a
    // popup over the level stops its clock.
    size_t MostScreensOver() const { return screensOver; }

private:
    enum class Phase { Menu, Loading, Settling, Timing, Done };

    bool MainMenuShown();
    void StartTiming();
    void WhileTiming(Clock::time_point now);
    void PrintResident(Clock::time_point now);
    void CloseTutorial(Clock::time_point now);
    bool StartLevel(DialogManager& dialogs, LevelBoard* board);
    void PlayOn(LevelBoard* board, Clock::time_point now);
    void ReplayWhenTimedOut(Clock::time_point now);

    Plan plan;
    Phase phase = Phase::Menu;
    Clock::time_point phaseStart;
    Clock::time_point timingStart, timingEnd, nextClick, nextResident, popupSince;
    double processorStart = 0, processorEnd = 0;
    std::vector<Clock::time_point> presents;
    std::unique_ptr<k3test::AutoPlayer> player;
    int clicks = 0; // of the players before the current one
    int replays = 0;
    bool timeOutGone = true;
    LevelBoard* playedBoard = nullptr;
    const void* continued = nullptr; // the loading screen last clicked on
    size_t screensOver = 0;
    size_t screensNow = 0;
};
