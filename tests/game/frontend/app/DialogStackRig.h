#pragma once

// A dialog manager over a real widget manager without a window: a host that
// records what the manager asks of the game (with the sound manager's pause
// count as the real one counts it), dialogs that log their hooks, and
// update steps of 10 ms as the application runs them.

#include "framework/app/VelaAppBase.h"
#include "game/frontend/dialogs/DialogMakerTable.h"
#include "game/frontend/dialogs/DialogManager.h"
#include "game/frontend/dialogs/DialogManagerHost.h"
#include "game/frontend/dialogs/GreetingScreen.h"
#include "ui/dialogs/NDialog.h"
#include "ui/widgets/WidgetManager.h"

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace k3test {

// What the fatal box would say; the manager never goes on after it.
struct FatalRaised : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class RecordingDialogHost : public DialogManagerHost {
public:
    explicit RecordingDialogHost(Vela::WidgetManager& widgets) : widgets(widgets) {}

    Vela::WidgetManager& GetWidgetManager() override { return widgets; }
    bool HasGameScreen() override { return gameScreen; }
    void CreateGameScreen(int level) override
    {
        gameScreen = true;
        shown = true;
        paused = false;
        calls.push_back("create game " + std::to_string(level));
    }
    void RemoveGameScreen(bool fullClear) override
    {
        if (!gameScreen)
            return;
        shown = false;
        calls.push_back(std::string("remove game ") + (fullClear ? "full" : "keep"));
    }
    void PauseGame(bool pause) override
    {
        if (gameScreen)
            paused = pause;
    }
    // Counted as the sound manager counts: never below 0.
    void MuteLoopingSounds(bool mute) override { muteCount = mute ? muteCount + 1 : std::max(0, muteCount - 1); }
    void FadeOutMusic() override { calls.push_back("fade out music"); }
    void StopLoopSound() override {}
    void StopAllSounds() override {}
    bool IsMusicPlaying() override { return musicPlaying; }
    void PlayMenuMusic() override
    {
        musicPlaying = true;
        calls.push_back("menu music");
    }
    void RestartMenuMusic() override { calls.push_back("restart menu music"); }
    void PlaySound(const std::string& id) override { sounds.push_back(id); }
    bool IsCustomCursor() override { return true; }
    void SetBusyCursor(bool busy) override { calls.push_back(busy ? "busy cursor" : "plain cursor"); }
    void LoadProfile() override { profileLoads++; }
    void Log(const std::string& line) override { log.push_back(line); }
    [[noreturn]] void FatalError(const std::string& text) override { throw FatalRaised(text); }

    Vela::WidgetManager& widgets;
    bool gameScreen = false;
    bool shown = false;
    bool paused = false;
    bool musicPlaying = false;
    int muteCount = 0;
    int profileLoads = 0;
    std::vector<std::string> calls;
    std::vector<std::string> sounds;
    std::vector<std::string> log;
};

// A screen or popup that records its hooks and when it is deleted.
class StackDialog : public Vela::NDialog, public GreetingScreen {
public:
    StackDialog(Vela::VelaAppBase* application, const std::string& dialogName, std::set<std::string>& deleted)
        : NDialog(application, dialogName, nullptr), deleted(deleted)
    {
        name = dialogName;
        Resize(100, 100, 200, 100);
    }
    ~StackDialog() override { deleted.insert(name); }

    void OnBeforeShow() override { hooks.push_back("before show"); }
    void OnShow() override { hooks.push_back("show"); }
    void OnHide() override { hooks.push_back("hide"); }
    void UpdateGreeting() override { greetings++; }

    std::set<std::string>& deleted;
    std::vector<std::string> hooks;
    int greetings = 0;
};

// The application as dialogs reach it: NDialog::Close finds the manager here.
class StackApp : public Vela::VelaAppBase {
public:
    void* GetIDialogManager() override { return dialogs ? static_cast<Vela::IDialogManager*>(dialogs) : nullptr; }
    DialogManager* dialogs = nullptr;
};

class DialogStackRig {
public:
    DialogStackRig() : widgets(&app), host(widgets)
    {
        // Dialogs close themselves through the application's widget manager.
        app.widgetManager = &widgets;
        for (int id = 0; id < static_cast<int>(DialogId::Count); id++)
            DialogMakerTable::Register(static_cast<DialogId>(id), [this, id](const DialogArgs& args) {
                made.push_back(args);
                return new StackDialog(&app, NameOf(static_cast<DialogId>(id)), deleted);
            });
        manager = std::make_unique<DialogManager>(host, nullptr);
        app.dialogs = manager.get();
    }
    ~DialogStackRig()
    {
        app.dialogs = nullptr;
        manager.reset();
        widgets.RemoveAllWidgets();
        app.ProcessDeleteQueue();
        app.widgetManager = nullptr; // not the application's to delete
        DialogMakerTable::Clear();
    }
    DialogStackRig(const DialogStackRig&) = delete;
    DialogStackRig& operator=(const DialogStackRig&) = delete;

    // The widget names the screens have in the layout file.
    static std::string NameOf(DialogId id)
    {
        switch (id) {
        case DialogId::MainMenu: return "MainMenu";
        case DialogId::Map: return "MapMenu";
        case DialogId::Valleys: return "ValleysMenu";
        default: return DialogMakerTable::Name(id);
        }
    }

    // Update steps of 10 ms with the frame's end (the delete queue).
    void Step(int milliseconds)
    {
        for (int done = 0; done < milliseconds; done += 10) {
            widgets.UpdateFrame();
            widgets.UpdateFrameF(1.0f);
            app.ProcessDeleteQueue();
        }
    }
    // A whole screen change: black, switch, and back.
    void Settle() { Step(2 * DialogManager::kFadeMs + 20); }

    StackDialog* Dialog(const std::string& dialogName)
    {
        return dynamic_cast<StackDialog*>(widgets.GetDialog(dialogName));
    }
    std::vector<ScreenKind> Kinds() const { return manager->GetKindStack(); }

    StackApp app;
    Vela::WidgetManager widgets;
    RecordingDialogHost host;
    std::unique_ptr<DialogManager> manager;
    std::set<std::string> deleted;
    std::vector<DialogArgs> made;
};

} // namespace k3test
