#include "game/frontend/dialogs/FrontEnd.h"

#include "framework/app/VelaAppBase.h"
#include "game/frontend/GameApp.h"
#include "game/frontend/dialogs/DialogManager.h"
#include "ui/dialogs/NDialog.h"
#include "ui/widgets/WidgetManager.h"

namespace {

testing::MenuLinks* gLinks = nullptr;

GameApp* RunningGame()
{
    return dynamic_cast<GameApp*>(Vela::gVelaAppBase);
}

} // namespace

Vela::VelaAppBase* MenuApplication(GameApp* given)
{
    return given ? static_cast<Vela::VelaAppBase*>(given) : Vela::gVelaAppBase;
}

DialogManager& Dialogs()
{
    DialogManager* dialogs = DialogManager::Instance();
    if (!dialogs)
        throw new counted::NullPointerException();
    return *dialogs;
}

ProfileManager* CurrentProfiles()
{
    if (gLinks)
        return gLinks->profiles;
    GameApp* game = RunningGame();
    return game ? game->GetProfileManager() : nullptr;
}

void SwitchCheatsOn()
{
    if (gLinks)
        gLinks->cheatsSwitched++;
    else if (GameApp* game = RunningGame())
        game->SetCheatsOn();
}

bool CheatsOn()
{
    if (gLinks)
        return gLinks->cheatsSwitched > 0;
    GameApp* game = RunningGame();
    return game && game->IsCheatsOn();
}

counted::ptr<LevelDescription> GameLevelDescription()
{
    if (gLinks)
        return gLinks->level;
    GameApp* game = RunningGame();
    return game ? game->GetLevelDescriptionPtr() : counted::ptr<LevelDescription>();
}

void UseCustomCursorImages()
{
    if (gLinks)
        gLinks->cursorImagesApplied++;
    else if (GameApp* game = RunningGame())
        game->SetCursorImages();
}

Vela::WidgetManager* WidgetsOf(Vela::VelaAppBase* application)
{
    return application ? dynamic_cast<Vela::WidgetManager*>(application->GetWidgetManager()) : nullptr;
}

void RemoveDialog(Vela::NDialog& dialog)
{
    Vela::WidgetManager* widgets = dialog.manager ? dialog.manager : WidgetsOf(dialog.application);
    if (widgets)
        widgets->KillDialog(&dialog);
}

void CloseDialog(Vela::NDialog& dialog)
{
    RemoveDialog(dialog);
    if (DialogManager* dialogs = DialogManager::Instance())
        dialogs->BackToPrevDialog();
}

namespace testing {
void SetMenuLinks(MenuLinks* links)
{
    gLinks = links;
}
} // namespace testing
