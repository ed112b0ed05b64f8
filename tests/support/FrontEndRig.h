#pragma once

// What the menu and flow rigs share: an application object on the
// device-less window with a widget manager, driven by real input, the
// dialog manager over a recording host, a profile manager on an empty data
// folder, and the update steps of the game. A rig adds its content between
// starting the application and starting the dialogs.

#include "game/frontend/dialogs/DialogManager.h"
#include "game/frontend/dialogs/DialogManagerHost.h"
#include "game/frontend/dialogs/FrontEnd.h"
#include "game/frontend/dialogs/MenuDialogMakers.h"
#include "game/frontend/dialogs/TypedKeysBuffer.h"
#include "game/frontend/profiles/ProfileManager.h"
#include "tests/support/MenuLinks.h"
#include "tests/support/ProfileRig.h"
#include "tests/support/ControlRig.h"
#include "toolkit/machines/DialogSignalsGenerator.h"
#include "ui/dialogs/NDialog.h"
#include "ui/dialogs/XmlDialogManager.h"
#include "ui/widgets/WidgetManager.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace k3test {

// What the dialog manager asks of the game, recorded. The level screen is
// only a flag: a started level is the number it was asked for.
class FrontEndHost : public DialogManagerHost {
public:
    explicit FrontEndHost(Vela::WidgetManager& widgets) : widgets(widgets) {}

    Vela::WidgetManager& GetWidgetManager() override { return widgets; }
    bool HasGameScreen() override { return gameScreen; }
    void CreateGameScreen(int level) override
    {
        gameScreen = true;
        startedLevels.push_back(level);
    }
    void RemoveGameScreen(bool) override { gameScreen = false; }
    void PauseGame(bool pause) override { paused = pause; }
    void MuteLoopingSounds(bool) override {}
    void FadeOutMusic() override { musicFades++; }
    void StopLoopSound() override {}
    void StopAllSounds() override {}
    bool IsMusicPlaying() override { return true; }
    void PlayMenuMusic() override {}
    void RestartMenuMusic() override {}
    void PlaySound(const std::string&) override {}
    bool IsCustomCursor() override { return false; }
    void SetBusyCursor(bool) override {}
    void LoadProfile() override { profileLoads++; }
    void Log(const std::string& line) override { lines.push_back(line); }
    [[noreturn]] void FatalError(const std::string& text) override { throw std::runtime_error(text); }

    std::vector<int> startedLevels;
    std::vector<std::string> lines;
    int musicFades = 0;
    int profileLoads = 0;
    bool gameScreen = false;
    bool paused = false;

private:
    Vela::WidgetManager& widgets;
};

class FrontEndRig {
public:
    FrontEndRig(const FrontEndRig&) = delete;
    FrontEndRig& operator=(const FrontEndRig&) = delete;

    Vela::WidgetManager& Manager() { return controls.Manager(); }
    Vela::VelaAppBase* App() { return &controls.input.rig.app; }

    // One update step of 10 ms, tweens included.
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; i++) {
            Manager().UpdateFrame();
            Manager().UpdateFrameF(1.0f);
        }
        App()->ProcessDeleteQueue();
    }

    // Null when the dialog has no control of that id and type.
    template <typename Control>
    static Control* FindIn(Vela::NDialog& dialog, const std::string& id)
    {
        counted::ptr<Vela::NControl> control = dialog.FindControl(id);
        return control.IsValid() ? dynamic_cast<Control*>(control.operator->()) : nullptr;
    }

    void ClickAt(int x, int y, Uint8 clicks = 1)
    {
        controls.ClickAt(x, y, clicks);
        Tick();
    }
    void Type(const char* utf8)
    {
        controls.Type(utf8);
        Tick();
    }
    void Press(SDL_Scancode key)
    {
        controls.Press(key);
        Tick();
    }

    ControlRig controls;
    std::unique_ptr<Vela::XmlDialogManager> layouts;
    std::unique_ptr<FrontEndHost> host;
    std::unique_ptr<DialogManager> dialogs;
    RecordingHost profileHost;
    std::unique_ptr<ProfileManager> profiles;
    MenuLinks links;

protected:
    FrontEndRig() = default;
    ~FrontEndRig() { Stop(); }

    // Empties the data folder and starts the application; false when it
    // did not start. Start-up makes the source tree the current folder.
    bool StartApp()
    {
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder()))
            std::filesystem::remove_all(entry.path());
        return controls.Start();
    }
    // The layouts of res/xml/dialogs.xml, the dialog manager with the
    // menus' makers, the dialogs' timed signals as in the game, and the
    // profiles behind the menu links. The content must be in place.
    void StartDialogs()
    {
        layouts = std::make_unique<Vela::XmlDialogManager>(App(), "res/xml/dialogs.xml");
        host = std::make_unique<FrontEndHost>(Manager());
        dialogs = std::make_unique<DialogManager>(*host, nullptr);
        RegisterMenuDialogMakers();
        DialogSignalsGenerator::Install();
        profiles = std::make_unique<ProfileManager>(profileHost);
        links.profiles = profiles.get();
        FrontEndLinks::Install(&links);
        started = true;
    }
    // Dialogs go before the dialog manager and the content they use: a rig
    // calls this first thing in its destructor, before its content goes.
    void Stop()
    {
        if (!started)
            return;
        started = false;
        FrontEndLinks::Install(nullptr);
        TypedKeysBuffer::ReleaseInstance();
        Manager().RemoveAllWidgets();
        App()->ProcessDeleteQueue();
        links = MenuLinks();
        profiles.reset();
        dialogs.reset();
        host.reset();
        layouts.reset();
    }

    bool started = false;
};

} // namespace k3test
