#include "bench/game/play/BenchGameApp.h"

#include "bench/support/SoftwareScreen.h"
#include "engine/image/KImage.h"
#include "engine/system/KMiscTools.h"
#include "engine/window/KWindow.h"
#include "game/board/board/Game.h"
#include "game/board/board/LevelBoard.h"
#include "game/board/scene/LevelScene.h"
#include "game/frontend/dialogs/DialogManager.h"
#include "game/frontend/flow/LoadLevelDlg.h"
#include "game/frontend/flow/TutorialDlg.h"
#include "ui/widgets/WidgetManager.h"
#include "tests/support/AutoPlayer.h"
#include "toolkit/hud/ClickWidget.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr double kPhaseSeconds = 300.0; // the longest wait for one screen
constexpr double kReadSeconds = 3.0;    // a tutorial step read before it is closed

double SecondsBetween(BenchGameApp::Clock::time_point from, BenchGameApp::Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

BenchGameApp::Clock::duration Seconds(double seconds)
{
    return std::chrono::duration_cast<BenchGameApp::Clock::duration>(std::chrono::duration<double>(seconds));
}

// The process's resident memory in kB, from /proc; 0 when unreadable.
long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

} // namespace

BenchGameApp::BenchGameApp(const Plan& plan) : plan(plan), phaseStart(Clock::now()) {}

BenchGameApp::~BenchGameApp() = default;

const char* BenchGameApp::PhaseName() const
{
    static const char* const names[] = { "main menu", "level loading", "level start", "level settling",
                                         "timing", "done" };
    return names[static_cast<int>(phase)];
}

double BenchGameApp::WallSeconds() const { return SecondsBetween(timingStart, timingEnd); }

bool BenchGameApp::MainMenuShown()
{
    const counted::ptr<DialogManager> dialogs = GetDialogManagerPtr();
    return IsLoaded() && dialogs.IsValid() && !dialogs->IsFading() && !dialogs->GetKindStack().empty() &&
           dialogs->GetKindStack().front() == ScreenKind::MainMenu;
}

void BenchGameApp::UpdateFrames()
{
    GameApp::UpdateFrames();
    const Clock::time_point now = Clock::now();
    if (phase != Phase::Timing && phase != Phase::Done && SecondsBetween(phaseStart, now) > kPhaseSeconds) {
        std::fprintf(stderr, "the game stayed at the %s for %.0f s\n", PhaseName(), kPhaseSeconds);
        Shutdown();
        return;
    }
    const Phase before = phase;
    const counted::ptr<DialogManager> dialogs = GetDialogManagerPtr();
    Game* screen = GetGameScreen();
    LevelBoard* board = screen && screen->GetBoard().IsValid() ? screen->GetBoard().operator->() : nullptr;
    switch (phase) {
    case Phase::Menu:
        if (MainMenuShown()) {
            dialogs->OpenLoadLevel(plan.level);
            phase = Phase::Loading;
        }
        break;
    case Phase::Loading:
        // Its own click handler, as a click anywhere on it calls: a click
        // pushed as input would have to be placed on a scaled screen.
        if (auto* loading = dynamic_cast<LoadLevelDlg*>(dialogs->GetCurrentScreen());
            loading && !dialogs->IsFading() && loading->GetProgress() >= 1.0f) {
            loading->MouseDown(0, 0, 1);
            phase = Phase::Starting;
        }
        break;
    case Phase::Starting:
        if (auto* scene = board ? dynamic_cast<LevelScene*>(&board->GetScene()) : nullptr;
            scene && scene->GetClickWidget() && board->HasWidget(scene->GetClickWidget()) && !dialogs->IsFading())
            scene->GetClickWidget()->MouseDown(0, 0, 1);
        if (board && board->IsRunning())
            phase = Phase::Settling;
        break;
    case Phase::Settling:
        if (SecondsBetween(phaseStart, now) >= plan.settleSeconds) {
            StartTiming();
            if (plan.clickEverySeconds > 0 && board)
                player = std::make_unique<k3test::AutoPlayer>(
                    *board, k3test::Pace { "bench", uint32_t(plan.clickEverySeconds * 1000), 1, 0 });
        }
        break;
    case Phase::Timing:
        if (const size_t over = dialogs->GetKindStack().size() - 1; over != screensNow) {
            std::printf("at %.0f s: %zu screen%s over the level\n", SecondsBetween(timingStart, now), over,
                        over == 1 ? "" : "s");
            screensNow = over;
            screensOver = std::max(screensOver, over);
            tutorialSince = now;
        }
        CloseTutorial(now);
        if (player && now >= nextClick) {
            player->Look(uint32_t(GetAppTime()));
            clicks = player->Clicks();
            nextClick += Seconds(plan.clickEverySeconds);
        }
        WhileTiming(now);
        break;
    case Phase::Done:
        break;
    }
    if (phase != before)
        phaseStart = now;
}

// A tutorial step holds the level still: a player reads it and closes it
// with Enter, the way its key handler takes it; other popups (the level
// won or lost) stay, and the run says so.
void BenchGameApp::CloseTutorial(Clock::time_point now)
{
    auto* tutorial = dynamic_cast<TutorialDlg*>(GetWidgets()->GetDialog(TutorialDlg::kLayout));
    if (!tutorial || !tutorial->visible || SecondsBetween(tutorialSince, now) < kReadSeconds)
        return;
    std::printf("at %.0f s: a tutorial step closed\n", SecondsBetween(timingStart, now));
    tutorial->OnEvent(nullptr, "keycode", "enter");
    tutorialSince = now;
}

void BenchGameApp::StartTiming()
{
    phase = Phase::Timing;
    timingStart = Clock::now();
    nextClick = timingStart;
    nextResident = timingStart;
    processorStart = k3bench::ProcessMilliseconds() / 1000.0;
    presents.clear();
}

void BenchGameApp::WhileTiming(Clock::time_point now)
{
    if (plan.residentEverySeconds > 0 && now >= nextResident) {
        PrintResident(now);
        nextResident += Seconds(plan.residentEverySeconds);
    }
    if (SecondsBetween(timingStart, now) < plan.seconds)
        return;
    timingEnd = now;
    processorEnd = k3bench::ProcessMilliseconds() / 1000.0;
    if (plan.residentEverySeconds > 0)
        PrintResident(now);
    // With K3_BENCH_SHOT set, the last frame presented is saved there as
    // "level<N>.png" to look at.
    KWindow* window = getGameWindow();
    if (const char* folder = std::getenv("K3_BENCH_SHOT"); folder && window)
        window->saveBackBuffer((std::string(folder) + "/level" + std::to_string(plan.level) + ".png").c_str(),
                               K_IMAGE_PNG, window->getDesktopWidth() > 0 && !IsWindowed() ? window->getDesktopWidth() : 0,
                               window->getDesktopHeight() > 0 && !IsWindowed() ? window->getDesktopHeight() : 0);
    phase = Phase::Done;
    Shutdown();
}

void BenchGameApp::PrintResident(Clock::time_point now)
{
    std::printf("resident at %6.0f s: %.1f MB (clicks %d)\n", SecondsBetween(timingStart, now),
                double(ResidentKilobytes()) / 1024.0, clicks);
    std::fflush(stdout);
}

void BenchGameApp::FinishFrame(int32_t& lastFrameTime, double& pending)
{
    GameApp::FinishFrame(lastFrameTime, pending);
    if (phase == Phase::Timing)
        presents.push_back(Clock::now());
}
