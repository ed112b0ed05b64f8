#pragma once

#include <string>

namespace Vela {
class WidgetManager;
}

// What the dialog manager needs of the running game: the widget tree, the
// game screen, music and sounds, cursors, the profile and the fatal box.
// GameApp answers in the game; tests give a recording double.
class DialogManagerHost {
public:
    virtual ~DialogManagerHost() = default;

    // The widget tree the screens join; it outlives the dialog manager.
    virtual Vela::WidgetManager& GetWidgetManager() = 0;

    // The game screen object (it exists from the first level start on,
    // shown or not).
    virtual bool HasGameScreen() = 0;
    // Makes the game screen once, shows it and starts the level.
    virtual void CreateGameScreen(int level) = 0;
    // Stops the level (fullClear also forgets its description and frees its
    // groups) and takes the game screen out of the tree; nothing without one.
    virtual void RemoveGameScreen(bool fullClear) = 0;
    // Pauses or resumes the level; on resume the game screen takes the
    // focus. Nothing without a game screen. Sounds are not touched.
    virtual void PauseGame(bool pause) = 0;
    // The sound manager's counted silence of looping samples.
    virtual void MuteLoopingSounds(bool mute) = 0;

    virtual void FadeOutMusic() = 0;
    virtual void StopLoopSound() = 0;
    virtual void StopAllSounds() = 0;
    virtual bool IsMusicPlaying() = 0;
    virtual void PlayMenuMusic() = 0;
    virtual void RestartMenuMusic() = 0;
    virtual void PlaySound(const std::string& id) = 0;

    virtual bool IsCustomCursor() = 0;
    virtual void SetBusyCursor(bool busy) = 0;
    // Reads the current player's profile again (asks for a first name when
    // there is no player yet) and opens what waits for a screen.
    virtual void LoadProfile() = 0;

    virtual void Log(const std::string& line) = 0;
    // The "FATAL ERROR" box, then the end of the process.
    [[noreturn]] virtual void FatalError(const std::string& text) = 0;
};
