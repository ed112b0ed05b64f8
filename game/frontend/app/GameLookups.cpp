/*
 * Free functions that reach resources, sounds, dialogs and the cursor through process-wide
 * objects, so that callers need no reference to the application.
 */
#include "game/frontend/app/GameLookups.h"

#include "framework/media/NPlayer.h"
#include "framework/resources/ResourceAccess.h"
#include "game/frontend/GameApp.h"
#include "game/frontend/dialogs/DialogManager.h"

namespace {

GameApp* Application()
{
    // Null when no application exists and also when the one that does is not a GameApp;
    // GetDialogManagerPtr turns both into an empty pointer.
    return dynamic_cast<GameApp*>(Vela::gVelaAppBase);
}

} // namespace

Vela::VelaImage* GetImageByName(const std::string& id)
{
    return Vela::GetImageById(id, true);
}

Vela::VelaFont* GetFontByName(const std::string& id)
{
    return Vela::GetFontById(id);
}

std::wstring GetTextByName(const std::string& key)
{
    return Vela::GetStringById(key);
}

void PlaySoundByName(const std::string& id)
{
    Vela::NPlayer::Instance()->PlaySound(id, false, 0);
}

counted::ptr<DialogManager> GetDialogManagerPtr()
{
    GameApp* application = Application();
    return application ? application->GetDialogManagerPtr() : counted::ptr<DialogManager>();
}

void SetBusyCursor(bool busy)
{
    // The base class is enough here, so the cursor also changes under an application that is not a
    // GameApp.
    Vela::VelaAppBase* application = Vela::gVelaAppBase;
    if (!application)
        return;
    Vela::VelaImage* image = Vela::GetImageById(busy ? "IMAGE_CURSOR_BUSY" : "IMAGE_CURSOR", false);
    for (int kind = 0; kind < Vela::VelaAppBase::kCursorKinds; kind++)
        application->SetCursorImage(kind, image);
}
