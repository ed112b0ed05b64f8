#pragma once

#include "game/frontend/dialogs/DialogManagerHost.h"

class GameApp;

// The dialog manager's host in the running game: the application's widget
// tree and game screen, the music player, cursors and the profile.
class AppDialogHost : public DialogManagerHost {
public:
    // The application must outlive the host.
    explicit AppDialogHost(GameApp& app) : app(app) {}

    Vela::WidgetManager& GetWidgetManager() override;
    bool HasGameScreen() override;
    void CreateGameScreen(int level) override;
    void RemoveGameScreen(bool fullClear) override;
    void PauseGame(bool pause) override;
    void MuteLoopingSounds(bool mute) override;
    void FadeOutMusic() override;
    void StopLoopSound() override;
    void StopAllSounds() override;
    bool IsMusicPlaying() override;
    void PlayMenuMusic() override;
    void RestartMenuMusic() override;
    void PlaySound(const std::string& id) override;
    bool IsCustomCursor() override;
    void SetBusyCursor(bool busy) override;
    void LoadProfile() override;
    void Log(const std::string& line) override;
    [[noreturn]] void FatalError(const std::string& text) override;

private:
    GameApp& app;
};
