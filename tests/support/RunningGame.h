#pragma once

// The whole game in the test's process: the game's application object on
// its OpenGL window (headless, through Mesa), started on its own content, with a
// current player and a test clock. Input is pushed as SDL events and takes
// the real path through the application's event queue into the widget
// manager; the game advances one 10 ms update step at a time.

#include "game/board/board/Game.h"
#include "game/board/board/LevelBoard.h"
#include "game/board/scene/LevelScene.h"
#include "toolkit/hud/ClickWidget.h"
#include "game/frontend/GameApp.h"
#include "game/frontend/dialogs/DialogManager.h"
#include "game/frontend/flow/ClickGuard.h"
#include "game/frontend/flow/LoadLevelDlg.h"
#include "platform/system/SystemThread.h"
#include "platform/win32/Win32Api.h"
#include "engine/system/KMiscTools.h"
#include "engine/window/KWindow.h"
#include "tests/support/FrameworkRig.h"
#include "tests/support/AppTestDoubles.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/WaitFor.h"
#include "ui/dialogs/NDialog.h"
#include "ui/widgets/WidgetManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace k3test {

// The clock the running game reads and sleeps by. Shared with the sleeps it
// wakes: a thread that outlives the game may still be in one when the test
// ends. It also knows whether the loading thread works or pauses: while it
// works, an update step does nothing for it, so the test waits instead of
// stepping; while it pauses, the test steps at once to the end of the pause.
struct RunningGameClock {
    std::atomic<uint64_t> now { 1000000 };
    std::mutex lock;
    std::condition_variable moved;
    // The loading thread's side; every change is made under the lock.
    enum class Loading { NotRunning, Works, Pauses };
    Loading loading = Loading::NotRunning;
    uint64_t loadingWakes = 0;
    std::condition_variable loadingChanged;
    static inline thread_local bool onLoadingThread = false;

    void Advance(uint64_t milliseconds)
    {
        now += milliseconds;
        // Taken once so that a sleeper between reading the clock and
        // waiting cannot miss the notice.
        { std::lock_guard<std::mutex> guard(lock); }
        moved.notify_all();
    }
    // Until the clock has moved that far; real time still ends a sleep
    // that no step ends.
    void Sleep(unsigned milliseconds)
    {
        std::unique_lock<std::mutex> held(lock);
        const uint64_t until = now.load() + milliseconds;
        if (onLoadingThread)
            SetLoading(Loading::Pauses, until);
        moved.wait_for(held, std::chrono::milliseconds(milliseconds), [&] { return now.load() >= until; });
        if (onLoadingThread)
            loading = Loading::Works;
    }
    void LoadingRuns(bool runs)
    {
        std::lock_guard<std::mutex> guard(lock);
        onLoadingThread = runs;
        SetLoading(runs ? Loading::Works : Loading::NotRunning, 0);
    }
    // Until a step is of use to the loading thread: it pauses and the clock
    // has not reached the pause's end, or it does not run. Real time ends
    // the wait too, in case the loading work waits for the main thread.
    void WaitWhileLoadingWorks()
    {
        std::unique_lock<std::mutex> held(lock);
        loadingChanged.wait_for(held, std::chrono::milliseconds(20), [&] {
            return loading == Loading::NotRunning || (loading == Loading::Pauses && now.load() < loadingWakes);
        });
    }

private:
    void SetLoading(Loading state, uint64_t wakes)
    {
        loading = state;
        loadingWakes = wakes;
        loadingChanged.notify_all();
    }
};

// The game whose loading thread tells the test's clock when it works.
class ClockedGameApp : public GameApp {
public:
    explicit ClockedGameApp(std::shared_ptr<RunningGameClock> clock) : clock(std::move(clock)) {}
    void LoadingThreadProc() override
    {
        // Ended however the loading work ends: the framework catches what
        // it throws.
        struct Running {
            RunningGameClock& clock;
            explicit Running(RunningGameClock& clock) : clock(clock) { clock.LoadingRuns(true); }
            ~Running() { clock.LoadingRuns(false); }
        } running(*clock);
        GameApp::LoadingThreadProc();
    }

private:
    std::shared_ptr<RunningGameClock> clock;
};

class RunningGame {
public:
    static constexpr int kStepMs = 10;

    RunningGame()
    {
        const std::string data = dataFolder();
        for (const auto& entry : std::filesystem::directory_iterator(data))
            std::filesystem::remove_all(entry.path());
        writeTextFile(data + "settings.xml", "<Properties>\n\t<Boolean id=\"IsWindowed\">true</Boolean>\n"
                                             "\t<String id=\"UserName\">ANNA</String>\n</Properties>\n");
        setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        platform::testing::setMonotonicClock([clock = testClock] { return clock->now.load(); });
        // The loading thread pauses between resources by the clock: on the
        // test clock it wakes after the update steps that make up its pause,
        // not after the same pause in real time, in which the test thread
        // would step on idly (most of a start's processor time).
        platform::testing::setSleep([clock = testClock](unsigned milliseconds) { clock->Sleep(milliseconds); });
        app = std::make_unique<ClockedGameApp>(testClock);
        app->programFolder = K3_SOURCE_DIR;
        app->services = std::make_unique<RecordingServices>();
        app->ParseCommandLine("-opengl");
    }
    ~RunningGame()
    {
        if (started) {
            // The main loop sees the window closed and runs the shut-down.
            app->window->terminate();
            app->Start();
        }
        app.reset();
        platform::testing::setSleep(nullptr);
        platform::testing::setMonotonicClock(nullptr);
        std::filesystem::current_path(previous);
    }
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    // Set-up, the logo, the loading screen and the loading thread, up to
    // the main menu shown in full (with what it opened over itself at once:
    // what the game has to tell of damaged files).
    bool Start()
    {
        if (!app->Init() || !getGameWindow()) {
            ADD_FAILURE() << "the game did not start: " << readTextFile(dataFolder() + "log.txt");
            return false;
        }
        started = true;
        windowId = SDL_GetWindowID(
            static_cast<SDL_Window*>(platform::win32::nativeWindowOf(getGameWindow()->getWindowHandle())));
        // While the loading thread works, no step: stepping on cost a core
        // for the whole load; its pauses between resources need only the
        // steps their length on the clock takes.
        if (windowId != 0 && StepUntil([this] {
                if (!app->IsLoaded())
                    testClock->WaitWhileLoadingWorks();
                return app->IsLoaded() && MainMenuShown();
            }))
            return true;
        closeLogFile();
        ADD_FAILURE() << "no main menu: loaded " << app->IsLoaded() << ", dialogs " << app->GetDialogManagerPtr().IsValid()
                      << " screens\n" << readTextFile(dataFolder() + "log.txt");
        return false;
    }

    // One update step: the clock moves on, the queued input is delivered,
    // the widgets and their tweens advance and the killed dialogs go.
    void Step(int count = 1)
    {
        for (int i = 0; i < count; i++) {
            testClock->Advance(static_cast<uint64_t>(stepMs));
            app->window->processEvents();
            app->ProcessEvents(0);
            app->UpdateFrames();
            app->UpdateFTimeAcc(1.0f);
            app->ProcessDeleteQueue();
        }
    }
    // Steps until the state holds; false when it still does not after the
    // tests' safety net of time (the loading thread runs on its own).
    bool StepUntil(const std::function<bool()>& state)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kPatienceSeconds);
        while (!state()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Step();
        }
        return true;
    }

    DialogManager& Dialogs() { return *app->GetDialogManagerPtr().operator->(); }
    Vela::WidgetManager& Widgets() { return *app->GetWidgets(); }
    ScreenKind Shown() { return Dialogs().GetKindStack().empty() ? ScreenKind::None : Dialogs().GetKindStack().back(); }
    // The main menu is the screen shown, no fade running; popups may stand over it.
    bool MainMenuShown()
    {
        const std::vector<ScreenKind>& kinds = Dialogs().GetKindStack();
        return !Dialogs().IsFading() && !kinds.empty() && kinds.front() == ScreenKind::MainMenu;
    }
    // The screen of that kind shows alone, no fade running.
    bool Settled(ScreenKind kind)
    {
        return !Dialogs().IsFading() && Dialogs().GetKindStack() == std::vector<ScreenKind> { kind };
    }
    LevelBoard* Board()
    {
        Game* screen = app->GetGameScreen();
        return screen && screen->GetBoard().IsValid() ? screen->GetBoard().operator->() : nullptr;
    }
    // The board's click-to-start layer, while it waits for its click.
    ClickWidget* ClickLayer()
    {
        auto* scene = Board() ? dynamic_cast<LevelScene*>(&Board()->GetScene()) : nullptr;
        ClickWidget* layer = scene ? scene->GetClickWidget() : nullptr;
        return layer && Board()->HasWidget(layer) ? layer : nullptr;
    }
    // The dialog registered under that layout name, when it shows.
    Vela::NDialog* Dialog(const std::string& layout)
    {
        auto* dialog = dynamic_cast<Vela::NDialog*>(Widgets().GetDialog(layout));
        return dialog && dialog->visible ? dialog : nullptr;
    }

    // The level from its loading screen (asked for directly), started with
    // a click once it is ready and running once its start ribbon is
    // clicked away.
    bool PlayLevel(int level)
    {
        if (!ReachStart(level))
            return false;
        ClickAt(512, 384);
        return StepUntil([&] { return Board()->IsRunning(); });
    }
    // The level from its loading screen up to its click-to-start layer.
    bool ReachStart(int level)
    {
        Dialogs().OpenLoadLevel(level);
        if (!StepUntil([&] {
                auto* loading = dynamic_cast<LoadLevelDlg*>(Dialogs().GetCurrentScreen());
                return Settled(ScreenKind::LoadLevel) && loading && loading->GetProgress() >= 1.0f;
            }))
            return false;
        ClickAt(512, 384);
        return StepUntil([&] { return Settled(ScreenKind::GameScreen) && Board() && ClickLayer(); });
    }

    void Press(SDL_Scancode key)
    {
        Push(keyEvent(windowId, key, true));
        Push(keyEvent(windowId, key, false));
        Step();
    }
    void Type(const char* utf8)
    {
        Push(textEvent(windowId, utf8));
        Step();
    }
    void MoveTo(int x, int y)
    {
        Push(motionEvent(windowId, x, y));
        Step();
    }
    void ClickAt(int x, int y)
    {
        Push(motionEvent(windowId, x, y));
        Push(buttonEvent(windowId, SDL_BUTTON_LEFT, true, x, y));
        Push(buttonEvent(windowId, SDL_BUTTON_LEFT, false, x, y));
        Step();
    }
    // The control of a shown dialog, when it shows.
    Vela::Widget* ControlShown(const std::string& layout, const std::string& control)
    {
        Vela::NDialog* dialog = Dialog(layout);
        counted::ptr<Vela::NControl> found = dialog ? dialog->FindControl(control) : counted::ptr<Vela::NControl>();
        Vela::Widget* widget = found.IsValid() ? found->AsWidget() : nullptr;
        return widget && widget->visible ? widget : nullptr;
    }
    // The middle of a control of a shown dialog.
    ::testing::AssertionResult Click(const std::string& layout, const std::string& control)
    {
        Vela::Widget* widget = ControlShown(layout, control);
        if (!widget)
            return ::testing::AssertionFailure() << layout << "." << control << " does not show";
        const Vela::Point at = widget->GetAbsolutePosition();
        ClickAt(at.x + widget->width / 2, at.y + widget->height / 2);
        return ::testing::AssertionSuccess();
    }
    // As Click, on a popup over the level, once it has shown long enough
    // for a click on it to be meant for it.
    ::testing::AssertionResult ClickPopup(const std::string& layout, const std::string& control)
    {
        Step(ClickGuard::kGuardMs / kStepMs);
        return Click(layout, control);
    }

    // Update steps are this long on the clock (a level's time runs out
    // sooner with longer ones; the board takes at most 200 ms a step).
    int stepMs = kStepMs;
    std::unique_ptr<GameApp> app;

private:
    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    std::filesystem::path previous = std::filesystem::current_path();
    TempDir runtime;
    std::shared_ptr<RunningGameClock> testClock = std::make_shared<RunningGameClock>();
    Uint32 windowId = 0;
    bool started = false;
};

} // namespace k3test
