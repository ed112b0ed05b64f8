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
#include "platform/win32/Win32Api.h"
#include "tests/support/SdlEvents.h"
#include "toolkit/hud/ClickWidget.h"
#include "ui/dialogs/NDialog.h"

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
    static const char* const names[] = { "main menu", "level start", "level settling", "timing", "done" };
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
        if (StartLevel(*dialogs, board))
            phase = Phase::Settling;
        break;
    case Phase::Settling:
        if (SecondsBetween(phaseStart, now) >= plan.settleSeconds)
            StartTiming();
        break;
    case Phase::Timing:
        if (const size_t over = dialogs->GetKindStack().size() - 1; over != screensNow) {
            std::printf("at %.0f s: %zu screen%s over the level\n", SecondsBetween(timingStart, now), over,
                        over == 1 ? "" : "s");
            screensNow = over;
            screensOver = std::max(screensOver, over);
            popupSince = now;
        }
        CloseTutorial(now);
        ReplayWhenTimedOut(now);
        StartLevel(*dialogs, board);
        PlayOn(board, now);
        WhileTiming(now);
        break;
    case Phase::Done:
        break;
    }
    if (phase != before)
        phaseStart = now;
}

// The level's loading screen, once ready, and then its click-to-start
// layer take their own click handlers, as a click anywhere on them calls (a
// click pushed as input would have to be placed on a scaled screen); true
// once the board runs.
bool BenchGameApp::StartLevel(DialogManager& dialogs, LevelBoard* board)
{
    if (auto* loading = dynamic_cast<LoadLevelDlg*>(dialogs.GetCurrentScreen());
        loading && !dialogs.IsFading() && loading->GetProgress() >= 1.0f && loading != continued) {
        loading->MouseDown(0, 0, 1);
        continued = loading;
    }
    if (auto* scene = board ? dynamic_cast<LevelScene*>(&board->GetScene()) : nullptr;
        scene && scene->GetClickWidget() && board->HasWidget(scene->GetClickWidget()) && !dialogs.IsFading())
        scene->GetClickWidget()->MouseDown(0, 0, 1);
    return board && board->IsRunning();
}

// A click now and then on the board that runs, by a player made anew for
// each board (a replay brings a new one).
void BenchGameApp::PlayOn(LevelBoard* board, Clock::time_point now)
{
    if (plan.clickEverySeconds <= 0 || !board || !board->IsRunning() || now < nextClick)
        return;
    if (!player || board != playedBoard) {
        clicks += player ? player->Clicks() : 0;
        player = std::make_unique<k3test::AutoPlayer>(
            *board, k3test::Pace { "bench", uint32_t(plan.clickEverySeconds * 1000), 1, 0 });
        playedBoard = board;
    }
    player->Look(uint32_t(GetAppTime()));
    nextClick = now + Seconds(plan.clickEverySeconds);
}

int BenchGameApp::Clicks() const { return clicks + (player ? player->Clicks() : 0); }

// A level whose clock ran out is played again, with the time-out
// dialog's replay button clicked through the window's input queue (the
// window shows the game 1:1 in a window; the memory runs use one).
void BenchGameApp::ReplayWhenTimedOut(Clock::time_point now)
{
    auto* timeOut = dynamic_cast<Vela::NDialog*>(GetWidgets()->GetDialog("TimeOutMenu"));
    if (!timeOut || !timeOut->visible) {
        timeOutGone = true;
        return;
    }
    // Once clicked, the dialog fades out: it is not clicked again.
    if (!timeOutGone || SecondsBetween(popupSince, now) < kReadSeconds)
        return;
    counted::ptr<Vela::NControl> control = timeOut->FindControl("idReplayBtn");
    Vela::Widget* button = control.IsValid() ? control->AsWidget() : nullptr;
    if (!button || !button->visible)
        return;
    const Vela::Point at = button->GetAbsolutePosition();
    const int x = at.x + button->width / 2, y = at.y + button->height / 2;
    const Uint32 window = SDL_GetWindowID(
        static_cast<SDL_Window*>(platform::win32::nativeWindowOf(getGameWindow()->getWindowHandle())));
    SDL_Event events[] = { k3test::motionEvent(window, x, y), k3test::buttonEvent(window, SDL_BUTTON_LEFT, true, x, y),
                           k3test::buttonEvent(window, SDL_BUTTON_LEFT, false, x, y) };
    for (SDL_Event& event : events)
        SDL_PushEvent(&event);
    // The board the player knew goes with the level.
    clicks += player ? player->Clicks() : 0;
    player.reset();
    playedBoard = nullptr;
    replays++;
    timeOutGone = false;
    std::printf("at %.0f s: the level's time ran out, replayed (%d)\n", SecondsBetween(timingStart, now), replays);
    popupSince = now;
}

// A tutorial step holds the level still: a player reads it and closes it
// with Enter, the way its key handler takes it; other popups (the level
// won or lost) stay, and the run says so.
void BenchGameApp::CloseTutorial(Clock::time_point now)
{
    auto* tutorial = dynamic_cast<TutorialDlg*>(GetWidgets()->GetDialog(TutorialDlg::kLayout));
    if (!tutorial || !tutorial->visible || SecondsBetween(popupSince, now) < kReadSeconds)
        return;
    std::printf("at %.0f s: a tutorial step closed\n", SecondsBetween(timingStart, now));
    tutorial->OnEvent(nullptr, "keycode", "enter");
    popupSince = now;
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
                double(ResidentKilobytes()) / 1024.0, Clicks());
    std::fflush(stdout);
}

void BenchGameApp::FinishFrame(int32_t& lastFrameTime, double& pending)
{
    GameApp::FinishFrame(lastFrameTime, pending);
    if (phase == Phase::Timing)
        presents.push_back(Clock::now());
}
