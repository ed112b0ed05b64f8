#pragma once

#include "game/board/board/BoardHost.h"

class GameApp;

// The board's host in the running game: the dialog manager's popups, the
// music player, the cursor, the cheat flag and the current player's
// profile, which keeps the better of a level's old and new result.
class GameBoardHost : public BoardHost {
public:
    // The application must outlive the host.
    explicit GameBoardHost(GameApp& app) : app(app) {}

    bool IsDeveloperMode() override;
    bool IsTimedMode() override;
    bool IsEasyMode() override;
    bool IsHardMode() override;
    LevelResultFields* BeginLevelResult(int levelIndex) override;
    void CommitLevelResult() override;

    void OpenTimeOut() override;
    void OpenStatistics(int levelIndex) override;
    void OpenGameMenu() override;
    void OpenTutorial(const std::string& imageId, const std::string& textKey, const Vela::Rect& keepClear) override;
    void OpenItemInfo(const std::string& imageId, int32_t frame, const std::string& textKey) override;
    void SetBusyCursor(bool on) override;
    bool IsCustomCursor() override;

    void PlaySound(const std::string& id) override;
    void PlayLoopSound(const std::string& id) override;
    void StopLoopSound() override;
    void PlayCycledSound(const std::string& id) override;
    void StopCycledSound(const std::string& id) override;
    void StopAllSounds() override;
    void PlayNextTrack() override;
    void FadeOutMusic() override;

private:
    GameApp& app;
};
