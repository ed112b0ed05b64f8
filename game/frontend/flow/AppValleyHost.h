#pragma once

#include "game/board/board/BoardHost.h"
#include "game/board/valley/ValleyHost.h"

class DialogManager;
class ProfileManager;

// The valley board's front end in the running game: the progress and the
// tutorial flag from the player's profile, the popup and the level screen
// through the dialog manager, sounds through the player, workers through the
// board's units manager. Either manager may be null (nothing is read then,
// and nothing opens).
class AppValleyHost : public ValleyHost, public BoardHost {
public:
    AppValleyHost(ProfileManager* profiles, DialogManager* dialogs) : profiles(profiles), dialogs(dialogs) {}

    ValleyProgress ReadProgress() override;
    bool IsValleyTutorialShown() override;
    void SetValleyTutorialShown() override;
    void OpenValleyTutorial() override;
    bool IsValleyTutorialOpen() override;
    void StopGameScreen() override;
    void SendWorker(LevelBoard& board, const counted::ptr<BoardItem>& item) override;
    counted::ptr<Vela::NControl> CreateRibbons(Vela::NControl* parent) override;

    // BoardHost.
    bool IsTimedMode() override;
    void PlaySound(const std::string& id) override;

private:
    ProfileManager* profiles;
    DialogManager* dialogs;
};
