#pragma once

#include "bench/startup/ProbeReport.h"
#include "game/frontend/GameApp.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class TimedResourceManager;

// The game as a player starts it, watched from its own hooks: the moments
// of its start-up up to the main menu fully shown and the work done inside
// its presentation, then loads of one level through the game's own
// level-loading dialog, each up to the first frame of the level, going back
// to the main menu between them. It ends itself when done or when
// something fails; the figures are in Report().
class StartupProbe : public GameApp {
public:
    // contentFolder: where "res/" and "game.rfa" are (made current by the
    // start-up); level: the number of the level to load; loads: how often.
    StartupProbe(const std::string& contentFolder, int level, int loads);

    void InitHook() override;
    void LoadingThreadProc() override;
    void LoadingThreadCompleted() override;
    void UpdateFrames() override;
    void UpdateFTimeAcc(float fraction) override;
    void Draw(Vela::AppGraphics* context) override;
    void FinishFrame(int32_t& lastFrameTime, double& pending) override;

    // Call once the main loop has ended: the loading thread's figures are
    // copied in then.
    const ProbeReport& Report();

private:
    // Where the probe stands after the main menu first shows.
    enum class Stage { Starting, MenuReady, AwaitDialog, AwaitScreen, AwaitFrame, LeaveLevel, AwaitMenu, Done };

    static int64_t Now();
    void MarkOnce(ProbeReport::Mark mark);
    // Runs one update step (of either kind: the screen fades advance in the
    // fractional one) and watches what it changed.
    void Watched(const std::function<void()>& step);
    // The current step's time up to now.
    TimedWork StepSoFar(int64_t stepStart) const;
    void WatchStartUp(int64_t stepStart, bool hadLoadingScreen, ScreenKind kindBefore);
    void DriveLevelLoads(int64_t stepStart, bool screenShownBefore);
    void ContinueLoadedLevel();
    ScreenKind ShownKind() const;
    bool MenuSettled() const;
    void Fail(const std::string& why);

    int level;
    int loadsAsked;
    Stage stage = Stage::Starting;
    ProbeReport report;
    LevelLoadSample current;
    // Steady clock and main-thread processor time at the start of the
    // current update step and frame.
    int64_t stepCpuStart = 0;
    int64_t drawStart = 0;
    int64_t drawCpuStart = 0;
    bool awaitMenuFrame = false;
    // Owned by the framework once made.
    TimedResourceManager* timedResources = nullptr;
    std::atomic<int64_t> loadingStart { 0 };
    std::atomic<int64_t> loadingEnd { 0 };
    // The loading thread's; read once it has been waited for.
    TimedWork loadingWork;
    std::vector<std::pair<std::string, int64_t>> loadedResources;
};
