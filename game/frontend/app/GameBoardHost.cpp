/*
 * Each call is handed to the application, its profile or dialog manager, or the music player. The
 * managers are fetched anew for every request that needs one, and when one is absent the call
 * gives a fixed answer or does nothing. A level's result takes two steps: BeginLevelResult hands
 * out the fields to fill, then CommitLevelResult tells the profile manager that they are complete.
 */
#include "game/frontend/app/GameBoardHost.h"

#include "framework/media/NPlayer.h"
#include "framework/resources/ResourceAccess.h"
#include "game/frontend/GameApp.h"
#include "game/frontend/app/GameLookups.h"
#include "game/frontend/dialogs/DialogManager.h"
#include "game/frontend/hud/MainWidget.h"
#include "game/frontend/profiles/ProfileManager.h"

bool GameBoardHost::IsDeveloperMode()
{
    return app.IsCheatsOn();
}

bool GameBoardHost::IsTimedMode()
{
    ProfileManager* profiles = app.GetProfileManager();
    // Without a profile manager the game counts as timed, yet neither easy nor hard, because those
    // two need a record to say so.
    return !profiles || profiles->GetRecord().timed;
}

// The clock's variants count only in the timed mode; hard wins over easy.
bool GameBoardHost::IsEasyMode()
{
    ProfileManager* profiles = app.GetProfileManager();
    return profiles && profiles->GetRecord().timed && !profiles->GetRecord().hard && profiles->GetRecord().easy;
}

bool GameBoardHost::IsHardMode()
{
    ProfileManager* profiles = app.GetProfileManager();
    return profiles && profiles->GetRecord().timed && profiles->GetRecord().hard;
}

LevelResultFields* GameBoardHost::BeginLevelResult(int levelIndex)
{
    ProfileManager* profiles = app.GetProfileManager();
    // The address is that of the profile manager's own fields, so the caller writes straight into
    // them; null means there is nowhere to write.
    return profiles ? &profiles->BeginLevelResult(levelIndex) : nullptr;
}

void GameBoardHost::CommitLevelResult()
{
    if (ProfileManager* profiles = app.GetProfileManager())
        profiles->CommitLevelResult();
}

void GameBoardHost::OpenTimeOut()
{
    counted::ptr<DialogManager> dialogs = app.GetDialogManagerPtr();
    if (dialogs.IsValid())
        dialogs->OpenTimeOut();
}

void GameBoardHost::OpenStatistics(int levelIndex)
{
    counted::ptr<DialogManager> dialogs = app.GetDialogManagerPtr();
    if (dialogs.IsValid())
        dialogs->OpenStatistics(levelIndex);
}

void GameBoardHost::OpenGameMenu()
{
    counted::ptr<DialogManager> dialogs = app.GetDialogManagerPtr();
    if (dialogs.IsValid())
        dialogs->OpenGameMenu();
}

void GameBoardHost::OpenTutorial(const std::string& imageId, const std::string& textKey, const Vela::Rect& keepClear)
{
    counted::ptr<DialogManager> dialogs = app.GetDialogManagerPtr();
    if (!dialogs.IsValid())
        return;
    Vela::Rect onScreen = keepClear;
    // The board counts y from its own top, the dialog from the screen's, so y 100 becomes 100 +
    // kBoardTop. A rectangle without width or height marks no area and goes on unshifted.
    if (onScreen.width > 0 && onScreen.height > 0)
        onScreen.y += MainWidget::kBoardTop;
    dialogs->OpenTutorial(imageId, textKey, onScreen);
}

void GameBoardHost::OpenItemInfo(const std::string& imageId, int32_t frame, const std::string& textKey)
{
    counted::ptr<DialogManager> dialogs = app.GetDialogManagerPtr();
    if (!dialogs.IsValid())
        return;
    Vela::VelaImage* picture = imageId.empty() ? nullptr : Vela::GetImageById(imageId, false);
    // The popup takes finished text, so the key is resolved here, unlike OpenTutorial, which
    // passes its key on.
    dialogs->OpenItemInfo(picture, frame, textKey.empty() ? std::wstring() : GetText(textKey));
}

// The leading :: picks the free function from GameLookups; without it the method would call itself
// without end.
void GameBoardHost::SetBusyCursor(bool on)
{
    ::SetBusyCursor(on);
}

bool GameBoardHost::IsCustomCursor()
{
    return app.IsCustomCursor();
}

void GameBoardHost::PlaySound(const std::string& id)
{
    PlaySoundByName(id);
}

void GameBoardHost::PlayLoopSound(const std::string& id)
{
    Vela::NPlayer::Instance()->PlayLoopSound(id);
}

void GameBoardHost::StopLoopSound()
{
    Vela::NPlayer::Instance()->StopLoopSound();
}

void GameBoardHost::PlayCycledSound(const std::string& id)
{
    Vela::NPlayer::Instance()->PlaySoundCycled(id);
}

void GameBoardHost::StopCycledSound(const std::string& id)
{
    Vela::NPlayer::Instance()->StopSoundCycled(id);
}

void GameBoardHost::StopAllSounds()
{
    Vela::NPlayer::Instance()->StopAllSounds();
}

void GameBoardHost::PlayNextTrack()
{
    Vela::NPlayer::Instance()->PlayNextTrack();
}

void GameBoardHost::FadeOutMusic()
{
    Vela::NPlayer::Instance()->FadeOutMusic();
}
