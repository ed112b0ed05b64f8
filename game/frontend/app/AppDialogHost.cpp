/*
 * Passes the dialog manager's requests on: screens, cursor setting and profile go to the
 * application, music and sounds to the player or the sound manager. It keeps no state beyond the
 * reference to the application.
 */
#include "game/frontend/app/AppDialogHost.h"

#include "engine/system/KLog.h"
#include "framework/app/FatalError.h"
#include "framework/media/NPlayer.h"
#include "framework/media/SoundManager.h"
#include "game/frontend/GameApp.h"
#include "game/frontend/app/GameLookups.h"
#include "game/frontend/profiles/ProfileManager.h"
#include "ui/widgets/WidgetManager.h"


Vela::WidgetManager& AppDialogHost::GetWidgetManager()
{
    // Not tested for null: set-up makes the dialog manager only after it has found the widget
    // manager.
    return *app.GetWidgets();
}

bool AppDialogHost::HasGameScreen()
{
    // Stays true after a level ends, because the screen is kept for the next one.
    return app.GetGameScreen() != nullptr;
}

void AppDialogHost::CreateGameScreen(int level)
{
    app.CreateGameScreen(level);
}

void AppDialogHost::RemoveGameScreen(bool fullClear)
{
    app.RemoveGameScreen(fullClear);
}

void AppDialogHost::PauseGame(bool pause)
{
    app.PauseGame(pause);
}

void AppDialogHost::MuteLoopingSounds(bool mute)
{
    if (Vela::SoundManager* sounds = app.GetSoundManager())
        sounds->MuteLoopingSamples(mute);
}

void AppDialogHost::FadeOutMusic()
{
    Vela::NPlayer::Instance()->FadeOutMusic();
}

void AppDialogHost::StopLoopSound()
{
    Vela::NPlayer::Instance()->StopLoopSound();
}

void AppDialogHost::StopAllSounds()
{
    Vela::NPlayer::Instance()->StopAllSounds();
}

bool AppDialogHost::IsMusicPlaying()
{
    return Vela::NPlayer::Instance()->IsMusicPlaying();
}

void AppDialogHost::PlayMenuMusic()
{
    Vela::NPlayer::Instance()->PlayMenuMusic();
}

void AppDialogHost::RestartMenuMusic()
{
    Vela::NPlayer::Instance()->RestartMenuMusic();
}

void AppDialogHost::PlaySound(const std::string& id)
{
    PlaySoundByName(id);
}

bool AppDialogHost::IsCustomCursor()
{
    return app.IsCustomCursor();
}

// The leading :: picks the global function; without it the method would call itself without end.
void AppDialogHost::SetBusyCursor(bool busy)
{
    ::SetBusyCursor(busy);
}

void AppDialogHost::LoadProfile()
{
    // ReleaseAll drops the profile manager before the dialog manager, so it can be null here.
    if (ProfileManager* profiles = app.GetProfileManager())
        profiles->ArriveAtScreen();
}

void AppDialogHost::Log(const std::string& line)
{
    // The line goes in as an argument, so a percent sign in it is not read as a format.
    logMessage("%s", line.c_str());
}

void AppDialogHost::FatalError(const std::string& text)
{
    Vela::FatalError(text);
}
